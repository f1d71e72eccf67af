#include <cmath>
#include <limits>
#include <vector>

#include "grid_fixture.h"

namespace gridio::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The keys are 14 characters wide, the width write_header pads to, so values start in the
// fifteenth column.
const Header kEsriKeys{"ncols         ", "nrows         ", "xllcorner     ",
                       "yllcorner     ", "cellsize      ", "NODATA_value  "};

// Imitates a blank-filled name field of 255 characters; the writers trim it before opening. The
// name must not exceed 255 characters, since the unsigned subtraction would wrap and the string
// constructor throw.
std::string field(const std::string& name) { return name + std::string(255 - name.size(), ' '); }

class WriterTest : public GridTest {
 protected:
  // Z3.size() becomes the capacity the writer checks, so too short a Z3 stops the call. Z2 is
  // passed as a bare pointer and must hold at least NROW * NCOL values.
  std::string ssv(const std::vector<float>& Z3, const std::vector<float>& Z2, int32_t NROW,
                  int32_t NCOL, const Params& PARAM, const Header& HEADER = kEsriKeys,
                  float NODATA = -9999) {
    std::string out = path("out.asc");
    ssvgrd(io, Z3.data(), static_cast<int32_t>(Z3.size()), Z2.data(), NROW, NCOL, kGridChannel,
           NODATA, PARAM, kLogChannel, field(out), TI, HEADER);
    // The writer has to close its channel itself; otherwise the text read back next could lack
    // buffered output.
    EXPECT_FALSE(io.ch.out(kGridChannel).is_open());
    return file_text(out);
  }
  // PARAM is a mutable reference because isvgrd may overwrite entry MND with NODATA. That NODATA
  // reaches the header only: cells are compared with the fixed -9999 passed before it.
  std::string isv(const std::vector<int32_t>& Z3, const std::vector<float>& Z2, int32_t NROW,
                  int32_t NCOL, Params& PARAM, int32_t MND, double NODATA = -9999) {
    std::string out = path("out.asc");
    isvgrd(io, Z3.data(), static_cast<int32_t>(Z3.size()), Z2.data(), NROW, NCOL, kGridChannel,
           -9999, NODATA, MND, PARAM, kLogChannel, field(out), TI, kEsriKeys);
    return file_text(out);
  }
};

using gridio_writers = WriterTest;

TEST_F(gridio_writers, HeaderValuesAreIntegersWhenWholeAndFreeFormatOtherwise) {
  // With no rows, only the header is written. 3e9 is whole but does not fit a 32-bit integer, so
  // it takes the free format like 0.5.
  std::string text = ssv({}, {}, 0, 0, {100, 1, 0.5, 3e9, 10, -9999});
  EXPECT_EQ(text,
            "ncols         100\n"
            "nrows         1\n"
            "xllcorner     0.500000000000000\n"
            "yllcorner     3000000000.00000\n"
            "cellsize      10\n"
            "NODATA_value  -9999\n");
}

TEST_F(gridio_writers, HeaderValueFormsAndLongKeys) {
  // The first key fills all 14 columns, so its value follows without a blank; the short keys are
  // padded.
  const Header keys{"fourteen_chars", "north:", "a", "b", "c", "d"};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // -0.0 passes as the integer 0 and loses its sign, and -2147483648 is the lowest value still
  // printed as an integer. NaN has no integer form and falls through to free format.
  std::string text = ssv({}, {}, 0, 5, {1e-5, -0.0, -32768.5, 1000.5, nan, -2147483648.0}, keys);
  EXPECT_EQ(text,
            "fourteen_chars1.000000000000000E-005\n"
            "north:        0\n"
            "a             -32768.5000000000\n"
            "b             1000.50000000000\n"
            "c             NaN\n"
            "d             -2147483648\n");
}

// The packed flag matters only for zero, which prints as "0." when set and in exponent form
// otherwise.
struct ValueCase {
  float v;
  bool packed;
  const char* text;
};
// Names the case in test listings instead of a byte dump.
inline void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.text; }

class RealValueTextTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RealValueTextTest, FourSignificantDigits) {
  const ValueCase& c = GetParam();
  // Starting from "x" shows that the text is appended and earlier content kept, as the writers
  // need when they build a row in one string.
  std::string out = "x";
  real_value_text(out, c.v, c.packed);
  EXPECT_EQ(out, std::string("x") + c.text) << c.v;
}

INSTANTIATE_TEST_SUITE_P(
    gridio, RealValueTextTest,
    ::testing::Values(
        ValueCase{0.0f, true, "0."}, ValueCase{-0.0f, true, "0."},
        // a zero that is not a packed value is below 0.1: exponent form, no sign
        ValueCase{0.0f, false, "0.0000E+00"}, ValueCase{-0.0f, false, "0.0000E+00"},
        ValueCase{1.5f, true, "1.500"}, ValueCase{0.123456f, true, "0.1235"},
        ValueCase{1.23456f, true, "1.235"}, ValueCase{12.3456f, true, "12.35"},
        ValueCase{123.456f, true, "123.5"}, ValueCase{1234.56f, true, "1235."},
        ValueCase{-9999.0f, false, "-9999."}, ValueCase{-9999.05f, false, "-9999."},
        ValueCase{0.09996f, true, "0.1000"}, ValueCase{-0.09996f, true, "-0.1000"},
        ValueCase{0.0999f, true, "0.9990E-01"}, ValueCase{12345.6f, true, "0.1235E+05"},
        ValueCase{0.05f, true, "0.5000E-01"}, ValueCase{-3.4e38f, true, "-0.3400E+39"},
        // exact ties round away from zero
        ValueCase{1.0625f, true, "1.063"}, ValueCase{0.15625f, true, "0.1563"},
        ValueCase{1234.5f, true, "1235."}, ValueCase{-1234.5f, true, "-1235."},
        // carries into the next decade
        ValueCase{9.9996f, true, "10.00"}, ValueCase{0.99996f, true, "1.000"},
        ValueCase{999.95f, true, "1000."}, ValueCase{0.0001f, true, "0.1000E-03"},
        ValueCase{1e-30f, true, "0.1000E-29"}, ValueCase{1e-45f, true, "0.1401E-44"},
        ValueCase{std::numeric_limits<float>::max(), true, "0.3403E+39"},
        // five whole digits once rounded
        ValueCase{9999.4f, true, "9999."}, ValueCase{9999.5f, true, "0.1000E+05"},
        ValueCase{-9999.7f, false, "-0.1000E+05"}, ValueCase{9999.99f, true, "0.1000E+05"},
        ValueCase{kNaN, true, "NaN"}, ValueCase{kInf, true, "INF"},
        ValueCase{-kInf, false, "-INF"}));

TEST(gridio_values, IntegerTextIsDigitsAndSignOnly) {
  std::string out;
  for (int32_t v : {0, 7, -9999, std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max()}) {
    // The lowest value takes 11 characters, the longest text a 32-bit integer can have.
    int_value_text(out, v);
    out += '|';
  }
  EXPECT_EQ(out, "0|7|-9999|-2147483648|2147483647|");
}

const Params kParams{3, 2, 0, 0, 10, -9999};
// Matches kParams only. Later tests cut off this many characters to reach the rows, so they must
// pass parameters that print to the same header; it is built from PARAM, not from the NROW and
// NCOL of the call.
const std::string kHeader =
    "ncols         3\nnrows         2\nxllcorner     0\nyllcorner     0\n"
    "cellsize      10\nNODATA_value  -9999\n";

// -9999.05 is printed as no-data but still takes its packed value, because the
// readers counted it as a data cell; -9998.8 and NaN are data positions.
const std::vector<float> kLayout{1, -9999, -9999.05f, -9998.8f, kNaN, 2};

TEST_F(gridio_writers, RealRowsTakePackedValuesWhereTheReadersCountedThem) {
  // The cells take 1.5, nothing, 111, 0, -0.0 and 12345.6 in turn. 111 is used up by -9999.05 but
  // not shown; if it were not, it would turn up at the start of the second row and shift the rest.
  std::string text = ssv({1.5f, 111, 0, -0.0f, 12345.6f}, kLayout, 2, 3, kParams);
  EXPECT_EQ(text, kHeader + "1.500 -9999. -9999.\n0. 0. 0.1235E+05\n");
}

TEST_F(gridio_writers, IntegerRowsTakePackedValuesWhereTheReadersCountedThem) {
  Params p = kParams;
  // Here a no-data position prints its Z2 value truncated, so -9999.05 gives -9999.
  std::string text = isv({7, 111, -5, 0, 2147483647}, kLayout, 2, 3, p, 0);
  EXPECT_EQ(text, kHeader + "7 -9999 -9999\n-5 0 2147483647\n");
}

TEST_F(gridio_writers, NoDataPositionsShowTheirOwnWholeGridValue) {
  // Both are within 0.1 of the no-data value, and both were packed by the readers.
  std::string text = ssv({111, 222, 5}, {-9999.1f, -9998.9f, 5}, 1, 3, kParams);
  // 111 and 222 are consumed unseen, which leaves 5 for the last cell. Both no-data texts come
  // from Z2, where four digits round -9999.1 and -9998.9 alike to -9999.
  EXPECT_EQ(text.substr(kHeader.size()), "-9999. -9999. 5.000\n");
}

// A no-data position must read back as no-data, or as its own value.
struct NodataCase {
  float NODATA, z;
  const char* text;
};
inline void PrintTo(const NodataCase& c, std::ostream* os) { *os << c.text; }

class NodataTextTest : public WriterTest, public ::testing::WithParamInterface<NodataCase> {};

TEST_P(NodataTextTest, FewestDigitsThatReadBack) {
  const NodataCase& c = GetParam();
  Params p = kParams;
  p[5] = c.NODATA;
  // a position near the no-data value but not equal to it still takes a packed value
  std::string text = ssv({1.5f, 1.5f, 1.5f}, {c.z, 7, c.z}, 1, 3, p, kEsriKeys, c.NODATA);
  EXPECT_EQ(text.substr(text.rfind("\n", text.size() - 2) + 1),
            std::string(c.text) + " 1.500 " + c.text + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    gridio, NodataTextTest,
    ::testing::Values(
        // four digits that are exact, or that read back as the no-data value: as ever
        NodataCase{-9999, -9999, "-9999."}, NodataCase{-9999, -9999.05f, "-9999."},
        NodataCase{0, 0, "0.0000E+00"}, NodataCase{255, 255, "255.0"},
        NodataCase{-kInf, -kInf, "-INF"},
        // four digits would give another value
        NodataCase{-32768, -32768, "-32768."}, NodataCase{-32768, -32768.05f, "-32768."},
        NodataCase{-99999, -99999, "-99999."}, NodataCase{65535, 65535, "65535."},
        NodataCase{-123456.789f, -123456.789f, "-123456.79"},
        NodataCase{-1.23456789e-7f, -1.23456789e-7f, "-0.12345679E-06"},
        NodataCase{-3.4028234663852885981e+38f, -3.4028234663852885981e+38f,
                   "-0.34028235E+39"},
        NodataCase{3.4028234663852885981e+38f, 3.4028234663852885981e+38f, "0.34028235E+39"}));

TEST_F(gridio_writers, AFiveLineHeaderIsWrittenAsFiveLines) {
  const Header keys{"NCOLS         ", "NROWS         ", "XLLCORNER     ",
                    "YLLCORNER     ", "CELLSIZE      ", ""};
  const std::string five = "NCOLS         2\nNROWS         1\nXLLCORNER     0\n"
                           "YLLCORNER     0\nCELLSIZE      10\n";
  const Params p{2, 1, 0, 0, 10, 0};
  EXPECT_EQ(ssv({1, 2}, {1, 2}, 1, 2, p, keys), five + "1.000 2.000\n");
  std::string out = path("out.asc");
  Params q = p;
  isvgrd(io, std::vector<int32_t>{3, 4}.data(), 2, std::vector<float>{1, 2}.data(), 1, 2,
         kGridChannel, -9999, -9999, 0, q, kLogChannel, out, TI, keys);
  EXPECT_EQ(file_text(out), five + "3 4\n");
}

TEST_F(gridio_writers, AnInfiniteNoDataValueIsNoDataAtItsOwnPositions) {
  // The readers do not pack cells equal to an infinite no-data value, yet such a
  // cell is not within 0.1 of it (the difference is NaN): it must still print as
  // no-data and take no packed value.  The element before Z3 shows a read before it.
  const float before_and_packed[] = {42, 1.5f};
  // The count of packed values is still 0 at the first cell, so a wrong lookup there would read
  // index -1, which is 42 and would show in the output.
  const float* Z3 = before_and_packed + 1;
  const std::vector<float> Z2{-kInf, 3};
  std::string out = path("out.asc");
  ssvgrd(io, Z3, 1, Z2.data(), 1, 2, kGridChannel, -kInf, kParams, kLogChannel, out, TI,
         kEsriKeys);
  EXPECT_EQ(file_text(out).substr(kHeader.size()), "-INF 1.500\n");

  const int32_t int_before_and_packed[] = {42, 7};
  Params p = kParams;
  // -1e39 is beyond single range and has to become minus infinity to match the first cell.
  // Truncating that cell to an integer gives the lowest 32-bit value.
  isvgrd(io, int_before_and_packed + 1, 1, Z2.data(), 1, 2, kGridChannel, -1e39, -9999, 0, p,
         kLogChannel, out, TI, kEsriKeys);
  EXPECT_EQ(file_text(out).substr(kHeader.size()), "-2147483648 7\n");
}

// Each row drops its trailing blank, so a single column leaves the bare value.
TEST_F(gridio_writers, OneColumnIsOneValuePerLine) {
  std::string text = ssv({1, 2, 3}, {1, 2, 3}, 3, 1, kParams);
  EXPECT_EQ(text.substr(kHeader.size()), "1.000\n2.000\n3.000\n");
}

// A negative row count acts like zero: the capacity check returns early and the row loop never
// starts.
TEST_F(gridio_writers, NoRowsWritesTheHeaderAlone) {
  EXPECT_EQ(ssv({1}, {1}, -1, 3, kParams), kHeader);
}

// MND counts header entries from 1, so 3 replaces xllcorner at index 2, both in the file and in
// the caller's array.
TEST_F(gridio_writers, IntegerWriterReplacesTheNoDataEntryInTheCallersHeader) {
  Params p{3, 1, 0, 0, 10, -1};
  std::string text = isv({1, 2, 3}, {1, 2, 3}, 1, 3, p, 3, -5);
  EXPECT_EQ(text,
            "ncols         3\nnrows         1\nxllcorner     -5\nyllcorner     0\n"
            "cellsize      10\nNODATA_value  -1\n1 2 3\n");
  EXPECT_EQ(p[2], -5);
  // Values outside 1 to 6 must leave the parameters untouched, including those just past either
  // end.
  for (int32_t MND : {0, 7, -1}) {
    Params q{3, 1, 0, 0, 10, -1};
    isv({1, 2, 3}, {1, 2, 3}, 1, 3, q, MND, -5);
    EXPECT_EQ(q, (Params{3, 1, 0, 0, 10, -1})) << MND;
  }
}

TEST_F(gridio_writers, IntegerWriterTestsNoDataInSinglePrecision) {
  // -9998.89992 is farther than 0.1 from -9999, but not once rounded to single;
  // -9999 still differs from it, so it takes a packed value.
  Params p = kParams;
  std::string out = path("out.asc");
  std::vector<float> Z2{-9999.0f, 4};
  std::vector<int32_t> Z3{111, 4};
  // In single precision the no-data value becomes -9998.900390625, which is 0.099609375 from -9999
  // and so within tolerance. The first cell uses up 111 but prints its own value.
  isvgrd(io, Z3.data(), 2, Z2.data(), 1, 2, kGridChannel, -9998.89992, -9999, 6, p,
         kLogChannel, out, TI, kEsriKeys);
  EXPECT_EQ(file_text(out).substr(kHeader.size()), "-9999 4\n");
}

TEST_F(gridio_writers, FolderThatDoesNotExistStopsWithABlankCode) {
  std::string name = field(path("missing/out.asc"));
  auto s = stop_of([&] {
    ssvgrd(io, nullptr, 0, nullptr, 0, 0, kGridChannel, -9999, kParams, kLogChannel, name, TI,
           kEsriKeys);
  });
  EXPECT_EQ(s.code, "");
  EXPECT_EQ(s.status, 1);
  std::string lines =
      " Error opening output file\n --> " + name + "\n Check file name and status\n";
  EXPECT_EQ(console(), lines + " Press RETURN to exit\n");
  EXPECT_EQ(log(), lines);
}

TEST_F(gridio_writers, MoreDataPositionsThanPackedValuesIsRefusedBeforeWriting) {
  std::vector<float> Z2{1, 2, -9999.05f};
  std::vector<float> Z3{1, 2};
  std::vector<int32_t> I3{1, 2};
  Params p = kParams;
  std::string out = path("out.asc");
  std::string lines = " Number of data cells exceeds array size\n --> " + out +
                      "\n Check imax value in intialization file.\n";
  auto s = stop_of([&] {
    ssvgrd(io, Z3.data(), 2, Z2.data(), 1, 3, kGridChannel, -9999, p, kLogChannel, out, TI,
           kEsriKeys);
  });
  EXPECT_EQ(s.code, "");
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(console(), lines + " Press RETURN to exit\n");
  EXPECT_EQ(log(), lines);
  EXPECT_FALSE(std::filesystem::exists(out));

  io.kbd.open_text("\n");
  auto t = stop_of([&] {
    isvgrd(io, I3.data(), 2, Z2.data(), 1, 3, kGridChannel, -9999, -9999, 6, p, kLogChannel,
           out, TI, kEsriKeys);
  });
  EXPECT_EQ(t.status, 1);
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(gridio_writers, ReadThenWrittenGridKeepsEveryValueInItsCell) {
  std::string in = put("in.asc", "ncols 4\nnrows 2\nxllcorner 0.5\nyllcorner 0\ncellsize 30\n"
                                 "NODATA_value -9999\n1 -9999.05 3 4\n-9999 0 -0 7.25\n");
  int32_t NCOL = 0, NROW = 0, CTR = 0;
  double CELSIZ = 0, NODAT = 0;
  std::vector<float> PF(8), PF1(8), TEMP(4);
  Params PARAM;
  Header HEADER;
  // Only the exact -9999 is left unpacked, giving seven packed values. Reader and writer must
  // agree on that test: if -9999.05 were counted by one alone, 3 and 4 would land in the wrong
  // cells.
  srdgrd(io, rs, 8, 4, NCOL, NROW, CELSIZ, NODAT, PF.data(), PF1.data(), CTR, 8, TEMP.data(),
         kGridChannel, in, PARAM, HEADER, kLogChannel);
  std::string out = path("out.asc");
  ssvgrd(io, PF.data(), 8, PF1.data(), NROW, NCOL, kGridChannel, -9999, PARAM, kLogChannel, out,
         TI, HEADER);
  EXPECT_EQ(file_text(out),
            "ncols         4\nnrows         2\nxllcorner     0.500000000000000\n"
            "yllcorner     0\ncellsize      30\nNODATA_value  -9999\n"
            "1.000 -9999. 3.000 4.000\n-9999. 0. 0. 7.250\n");
}


// The no-data tests of the readers, the writers and the flow routing.  The
// writers and the flow routing share one rule: a distance of 0.1 or less,
// taken in single precision, is no-data, so they never part at the boundary.
struct NodataRuleCase {
  const char* what;
  float z, NODATA;
  bool equal, printed, data;
};
inline void PrintTo(const NodataRuleCase& c, std::ostream* os) { *os << c.what; }

class NodataRuleTest : public ::testing::TestWithParam<NodataRuleCase> {};

TEST_P(NodataRuleTest, ExactPrintedAndDataValue) {
  const NodataRuleCase& c = GetParam();
  EXPECT_EQ(equals_nodata(c.z, c.NODATA), c.equal);
  EXPECT_EQ(prints_as_nodata(c.z, c.NODATA), c.printed);
  EXPECT_EQ(is_data_value(c.z, c.NODATA), c.data);
}

INSTANTIATE_TEST_SUITE_P(
    gridio, NodataRuleTest,
    ::testing::Values(
        NodataRuleCase{"equal", -9999, -9999, true, true, false},
        NodataRuleCase{"exactly 0.1 above", 0.1f, 0, false, true, false},
        NodataRuleCase{"exactly 0.1 below", -0.1f, 0, false, true, false},
        NodataRuleCase{"one ulp inside", std::nextafter(0.1f, 0.0f), 0, false, true, false},
        NodataRuleCase{"one ulp outside", std::nextafter(0.1f, 1.0f), 0, false, false, true},
        // 0.1f + 1e-10 exactly, but the single-precision difference rounds onto 0.1f
        NodataRuleCase{"rounds onto 0.1", 0.1f, -1e-10f, false, true, false},
        // near -9999 floats are 2^-10 apart: no value lies exactly 0.1 away
        NodataRuleCase{"-9998.9 just inside", -9998.9f, -9999, false, true, false},
        NodataRuleCase{"next float outside", std::nextafter(-9998.9f, 0.0f), -9999, false, false,
                       true},
        NodataRuleCase{"NaN", kNaN, -9999, false, false, false},
        NodataRuleCase{"infinite no-data value", -kInf, -kInf, true, true, false},
        NodataRuleCase{"finite value, infinite no-data", 1e30f, -kInf, false, false, true}));

TEST(gridio_nodata, RuleRoundingOntoTheBoundaryIsSinglePrecision) {
  // The same pair in double precision lies beyond 0.1: the rule is not that.
  ASSERT_GT(static_cast<double>(0.1f) - static_cast<double>(-1e-10f),
            static_cast<double>(kNodataDistance));
  EXPECT_TRUE(prints_as_nodata(0.1f, -1e-10f));
}

TEST(gridio_nodata, SingleNodataIsTheNearestFloat) {
  EXPECT_EQ(single_nodata(-9999.0001), -9999.0f);
  EXPECT_EQ(single_nodata(-3.4028235e38), -std::numeric_limits<float>::max());
  EXPECT_EQ(single_nodata(-1e40), -kInf);
  EXPECT_TRUE(equals_nodata(int32_t{-9999}, int32_t{-9999}));
  EXPECT_FALSE(equals_nodata(int32_t{-9998}, int32_t{-9999}));
}

// The writer prints a value exactly 0.1 from the no-data value as no-data (its
// own text) yet gives it its packed value, as for every unequal value.
TEST_F(gridio_writers, ValueExactlyAtTheNoDataDistanceIsPrintedAsNoData) {
  const float outside = std::nextafter(0.1f, 1.0f);
  std::string text = ssv({7, 8, 9}, {0.1f, outside, 5}, 1, 3, {3, 1, 0, 0, 1, 0}, kEsriKeys, 0);
  EXPECT_EQ(text.substr(text.rfind("NODATA_value")), "NODATA_value  0\n0.1000 8.000 9.000\n");
}

}  // namespace
}  // namespace gridio::testing
