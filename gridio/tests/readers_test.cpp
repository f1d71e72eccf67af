/*
 * Runs the real and the integer grid reader on small files and checks the arrays, the header
 * values and the way a run ends. A test builds a file text, and srd or ird sizes the buffers to
 * the given capacities, fills them with a marker number and calls the reader on the fixture's
 * channels. The returned Grid holds what a caller would see afterwards, including values the
 * reader left as they were. Fatal paths go through stop_of, which yields the stop code and status,
 * and the console and log texts are then compared. The fixture's ReaderState lives for one whole
 * test, so header bounds pass from one call to the next inside it.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "grid_fixture.h"

namespace gridio::testing {
namespace {

// The integer helper fills its arrays with the same number, 7777, and the five-line cases rely on
// the two being equal.
constexpr float kUntouched = 7777.0f;

// Serves as input as well as output: a test can preset the shape or MND to see whether a header
// without the matching key leaves them alone. NODAT is filled by the real reader, INODAT and MND
// by the integer one.
template <class T>
struct Grid {
  // CTR starts at -1 so that an expected count of 0 proves the reader set it.
  int32_t NCOL = 0, NROW = 0, CTR = -1, INODAT = 0, MND = 0;
  double CELSIZ = 0, NODAT = 0;
  std::vector<T> packed, whole, temp;
  Params PARAM{};
  Header HEADER;
};

// GRD limits the cells of the whole grid, PTH the columns of the row buffer and IMAX the packed
// data cells.
struct Capacity {
  int32_t GRD = 100, PTH = 10, IMAX = 100;
};

class ReaderTest : public GridTest {
 protected:
  // The grid comes in by value, so a caller's preset copy is not changed. The buffers get exactly
  // the capacities handed to the reader, but at least one element, so that data() points at a real
  // element even for a capacity of 0.
  Grid<float> srd(const std::string& file, Capacity c = {}, Grid<float> g = {}) {
    g.packed.assign(std::max(c.IMAX, 1), kUntouched);
    g.whole.assign(std::max(c.GRD, 1), kUntouched);
    g.temp.assign(std::max(c.PTH, 1), 0.0f);
    srdgrd(io, rs, c.GRD, c.PTH, g.NCOL, g.NROW, g.CELSIZ, g.NODAT, g.packed.data(),
           g.whole.data(), g.CTR, c.IMAX, g.temp.data(), kGridChannel, file, g.PARAM, g.HEADER,
           kLogChannel);
    return g;
  }
  Grid<int32_t> ird(const std::string& file, Capacity c = {}, Grid<int32_t> g = {}) {
    g.packed.assign(std::max(c.IMAX, 1), 7777);
    g.whole.assign(std::max(c.GRD, 1), 7777);
    g.temp.assign(std::max(c.PTH, 1), 0);
    irdgrd(io, rs, c.GRD, c.PTH, g.NCOL, g.NROW, g.CELSIZ, g.INODAT, g.MND, g.packed.data(),
           g.whole.data(), g.CTR, c.IMAX, g.temp.data(), kGridChannel, file, g.PARAM, g.HEADER,
           kLogChannel);
    return g;
  }
  // The nodata argument is a complete header line and must bring its own line feed; without it the
  // first row would run on in the same line.
  std::string esri(int ncols, int nrows, const std::string& rows,
                   const std::string& nodata = "NODATA_value -9999\n") {
    return "ncols " + std::to_string(ncols) + "\nnrows " + std::to_string(nrows) +
           "\nxllcorner 0.5\nyllcorner 100\ncellsize 30\n" + nodata + rows;
  }
};

using gridio_readers = ReaderTest;

// Of the nine cells, the second and the sixth equal -9999, which leaves seven packed ones.
TEST_F(gridio_readers, PacksDataCellsInFileOrderAndKeepsTheHeader) {
  auto g = srd(put("g.asc", esri(3, 3, "1 -9999 2.5\n-9999.5 NaN -9999.0\n-0 3e38 4\n")));
  EXPECT_EQ(g.NCOL, 3);
  EXPECT_EQ(g.NROW, 3);
  EXPECT_EQ(g.CELSIZ, 30);
  EXPECT_EQ(g.NODAT, -9999);
  // -9999.5 and NaN are data cells; only values equal to the no-data value are not.
  ASSERT_EQ(g.CTR, 7);
  std::vector<float> packed(g.packed.begin(), g.packed.begin() + 7);
  EXPECT_EQ(packed[0], 1.0f);
  EXPECT_EQ(packed[1], 2.5f);
  EXPECT_EQ(packed[2], -9999.5f);
  EXPECT_TRUE(std::isnan(packed[3]));
  // -0 compares equal to 0, so the sign bit is needed to see that the sign survived the reading.
  EXPECT_TRUE(std::signbit(packed[4]) && packed[4] == 0.0f);
  EXPECT_EQ(packed[5], 3e38f);
  EXPECT_EQ(packed[6], 4.0f);
  EXPECT_EQ(g.packed[7], kUntouched);
  EXPECT_EQ(g.whole[1], -9999.0f);
  EXPECT_EQ(g.whole[5], -9999.0f);
  EXPECT_EQ(g.whole[8], 4.0f);
  EXPECT_EQ(g.whole[9], kUntouched);
  const Header keys{"ncols         ", "nrows         ", "xllcorner     ",
                    "yllcorner     ", "cellsize      ", "NODATA_value  "};
  EXPECT_EQ(g.HEADER, keys);
  EXPECT_EQ(g.PARAM, (Params{3, 3, 0.5, 100, 30, -9999}));
  EXPECT_FALSE(io.ch.in(kGridChannel).is_open());
  // A positive cellsize skips the computation from the bounds, the one step of the header reading
  // that prints a record.
  EXPECT_EQ(console(), "");
}

// Floats near 9999 lie about 0.00098 apart. A difference of 0.0001 is therefore rounded away,
// while -9998.999 lands on the neighbouring float and stays a data cell.
TEST_F(gridio_readers, NoDataComparesInSinglePrecision) {
  // -9999.0001 rounds to the same single value as -9999: a no-data cell.
  auto g = srd(put("g.asc", esri(3, 1, "-9999 -9999.0001 -9998.999\n",
                                 "NODATA_value -9999.0001\n")));
  EXPECT_EQ(g.CTR, 1);
  EXPECT_EQ(g.packed[0], -9998.999f);
}

TEST_F(gridio_readers, NoDataAtTheEdgeOfTheSingleRange) {
  // The usual GIS no-data value, and one beyond the single range that becomes -infinity.
  auto g = srd(put("g.asc", esri(2, 1, "-3.4028235e38 1\n", "NODATA_value -3.4028235e38\n")));
  EXPECT_EQ(g.CTR, 1);
  // The cell -1e39 becomes -infinity as well, and two equal infinities compare equal, so the cell
  // is no-data.
  auto h = srd(put("h.asc", esri(2, 1, "-1e39 1\n", "NODATA_value -1e40\n")));
  EXPECT_EQ(h.CTR, 1);
  EXPECT_EQ(h.whole[0], -std::numeric_limits<float>::infinity());
}

// The first row needs three lines, one of them blank, to collect its three values. The 99 is
// dropped because the next row read begins on a new line.
TEST_F(gridio_readers, RowsSpanLinesAndLeftoverItemsAreSkipped) {
  auto g = srd(put("g.asc", esri(3, 2, "1 2\n\n3\n4 5 6 99\n")));
  EXPECT_EQ(g.CTR, 6);
  EXPECT_EQ(std::vector<float>(g.whole.begin(), g.whole.begin() + 6),
            (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST_F(gridio_readers, FileEndingInsideARowKeepsTheCompleteRowsOnly) {
  // The last row has no line feed and is still read; row 4 is cut short.
  auto g = srd(put("g.asc", esri(2, 4, "1 2\n3 4\n5 6\n7")));
  // The 7 gets no further than the row buffer: a row is copied to the whole grid and packed once
  // all its values are read.
  EXPECT_EQ(g.CTR, 6);
  EXPECT_EQ(g.whole[5], 6.0f);
  EXPECT_EQ(g.whole[6], kUntouched);
  EXPECT_EQ(g.packed[6], kUntouched);
  EXPECT_FALSE(io.ch.in(kGridChannel).is_open());
}

TEST_F(gridio_readers, ALastRowWithoutALineFeedIsRead) {
  auto g = srd(put("g.asc", esri(2, 2, "1 2\n3 4")));
  EXPECT_EQ(g.CTR, 4);
  EXPECT_EQ(g.whole[3], 4.0f);
}

TEST_F(gridio_readers, TheLastOfRepeatedKeysWins) {
  Grid<float> start;
  start.NCOL = 2;
  start.NROW = 1;
  auto g = srd(put("g.asc",
                   "NCOLS 5\nnrows 1\ncols: 10.9\nNODATA_value 1\nrows: 1\nnodata_value\n2\n"
                   "1 1 1 1 1 1 1 1 1 1\n"),
               {}, start);
  // Keys are applied in line order after the whole header has been read, so a later line overrides
  // an earlier one.
  EXPECT_EQ(g.NCOL, 10);     // "cols:" after "NCOLS"; 10.9 truncates
  EXPECT_EQ(g.NODAT, 2);     // the key alone on its line takes the next line's value
  EXPECT_EQ(g.HEADER[0], "NCOLS         ");
  // PARAM keeps the value of its own line, even though NCOL was set by the third one.
  EXPECT_EQ(g.PARAM[0], 5);
  EXPECT_EQ(g.PARAM[5], 2);
}

// Every known key, in the letter cases GIS tools write.
TEST_F(gridio_readers, KeysAreMatchedWithoutRegardToCaseAndKeptAsRead) {
  auto g = srd(put("g.asc", "NCOLS 2\nNrows 1\nXLLCORNER 0.5\nYLLCORNER 1\nCellSize 30\n"
                            "NODATA_VALUE -32768\n-32768 4\n"));
  EXPECT_EQ(g.NCOL, 2);
  EXPECT_EQ(g.NROW, 1);
  EXPECT_EQ(g.CELSIZ, 30);
  EXPECT_EQ(g.NODAT, -32768);
  EXPECT_EQ(g.CTR, 1);
  EXPECT_EQ(g.packed[0], 4);
  EXPECT_EQ(g.HEADER[1], "Nrows         ");
  EXPECT_EQ(g.HEADER[5], "NODATA_VALUE  ");

  // A preset shape of 2 x 1 would give a cell size of 50 from these bounds, so the 10 expected
  // below shows that COLS: and ROWS: were recognised.
  Grid<float> start;
  start.NCOL = 2;
  start.NROW = 1;
  // The file has no rows. The first row read meets the end of the file and ends the loop without a
  // fault, so the header results can still be checked.
  auto b = srd(put("b.asc", "COLS: 10\nROWS: 5\nEAST: 100\nWest: 0\nNORTH: 50\nSOUTH: 0\n"),
               {.GRD = 100, .PTH = 10, .IMAX = 100}, start);
  EXPECT_EQ(b.CELSIZ, 10);
  EXPECT_EQ(console(), "");   // the bounds were read: square cells

  auto i = ird(put("i.asc", "NCOLS 2\nNROWS 1\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\n"
                            "NoData_Value -32768\n-32768 7\n"));
  EXPECT_EQ(i.INODAT, -32768);
  EXPECT_EQ(i.MND, 6);
  EXPECT_EQ(i.CTR, 1);
  EXPECT_EQ(i.packed[0], 7);
}

// A header of five lines: the sixth line begins with a number and is the first row.
struct FiveLineCase {
  const char* name;
  const char* text;
  std::vector<float> whole;   // NCOL x NROW values, file order
  int32_t CTR;
  // False where a row holds a fraction such as -1.5, which the integer reader refuses as a fatal
  // input error.
  bool integral = true;       // also read by the integer reader
};
inline void PrintTo(const FiveLineCase& c, std::ostream* os) { *os << c.name; }

class FiveLineTest : public ReaderTest, public ::testing::WithParamInterface<FiveLineCase> {};

TEST_P(FiveLineTest, TheSixthLineIsTheFirstRow) {
  const FiveLineCase& c = GetParam();
  std::string file = put("g.asc", c.text);
  auto g = srd(file);
  const size_t n = static_cast<size_t>(g.NCOL) * g.NROW;
  // The comparisons below index up to n, so a wrong shape has to end the test here.
  ASSERT_EQ(n, c.whole.size());
  EXPECT_EQ(std::vector<float>(g.whole.begin(), g.whole.begin() + n), c.whole);
  EXPECT_EQ(g.CTR, c.CTR);
  EXPECT_EQ(g.NODAT, -9999);     // no no-data key: the default
  EXPECT_EQ(g.CELSIZ, 30);
  EXPECT_EQ(g.HEADER[5], "");    // no sixth header line
  EXPECT_EQ(g.PARAM[5], 0);

  if (!c.integral) return;
  Grid<int32_t> start;
  // Any number other than 0 and 6 would do; it shows that MND is written for a no-data key and
  // otherwise left alone.
  start.MND = 3;
  auto i = ird(file, {}, start);
  EXPECT_EQ(i.MND, 3);           // no no-data line: the caller's line number stays
  EXPECT_EQ(i.INODAT, -9999);
  EXPECT_EQ(i.CTR, c.CTR);
  EXPECT_EQ(i.whole[0], static_cast<int32_t>(c.whole[0]));
  // In the case with a missing last row this compares the fill values of the two helpers.
  EXPECT_EQ(i.whole[n - 1], static_cast<int32_t>(c.whole[n - 1]));
}

// In RowsOfOneValue the attempt to read a sixth header line takes 5 as the key and -9999 from the
// next line as its value. Both must come back as rows, so the file is opened again and five
// records are skipped. In OneValueOnly the same attempt runs into the end of the file after the 8;
// the read status is ignored once the key turns out to be a number.
INSTANTIATE_TEST_SUITE_P(
    gridio, FiveLineTest,
    ::testing::Values(
        FiveLineCase{"RowsOfOneValue",
                     "ncols 1\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 30\n5\n-9999\n7\n",
                     {5, -9999, 7}, 2},
        FiveLineCase{"OneRowOnly",
                     "NCOLS 3\nNROWS 1\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 30\n1 2 3",
                     {1, 2, 3}, 3},
        FiveLineCase{"OneValueOnly",
                     "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 30\n8\n", {8}, 1},
        FiveLineCase{"NegativeFirstValueAndARowOverTwoLines",
                     "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 30\n-1.5\n2 3\n"
                     "4 5 6\n",
                     {-1.5f, 2, 3, 4, 5, 6}, 6, false},
        FiveLineCase{"PointFirst",
                     "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 30\n.5 +2\n",
                     {0.5f, 2}, 2, false},
        FiveLineCase{"LastRowMissingStillReadsTheFirst",
                     "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 30\n1 2\n",
                     {1, 2, kUntouched, kUntouched}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The key is a word, so its value may come from the seventh line; the row is then the eighth line,
// and its single -1 equals the no-data value.
TEST_F(gridio_readers, ASixthKeyWithItsValueOnTheNextLineIsStillAHeaderLine) {
  auto g = srd(put("g.asc", "ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 30\n"
                            "nodata_value\n-1\n-1\n"));
  EXPECT_EQ(g.NODAT, -1);
  EXPECT_EQ(g.CTR, 0);
  EXPECT_EQ(g.HEADER[5], "nodata_value  ");
}

TEST_F(gridio_readers, AHeaderWithoutCountsKeepsTheCallersShape) {
  Grid<float> start;
  start.NCOL = 2;
  start.NROW = 2;
  auto g = srd(put("g.asc", "a 1\nb 2\nc 3\nd 4\ne 5\nf 6\n1 2\n3 -9999\n"), {}, start);
  EXPECT_EQ(g.NCOL, 2);
  EXPECT_EQ(g.NROW, 2);
  EXPECT_EQ(g.CTR, 3);
  EXPECT_EQ(g.NODAT, -9999);
  // With all bounds zero both side lengths are 0 and therefore equal, so the size becomes 0
  // without a record.
  EXPECT_EQ(g.CELSIZ, 0);    // no size and no bounds on the first grid of the run
  EXPECT_EQ(console(), "");
}

struct CellSizeCase {
  const char* header;
  double CELSIZ;
  const char* message;   // record on console and log, "" for none
};
// Names the case in test listings instead of a byte dump.
inline void PrintTo(const CellSizeCase& c, std::ostream* os) { *os << c.CELSIZ; }

class CellSizeTest : public ReaderTest, public ::testing::WithParamInterface<CellSizeCase> {};

// Each case gets a fresh fixture, so a bound its header does not name is 0.
TEST_P(CellSizeTest, FromTheHeaderOrTheBounds) {
  const CellSizeCase& c = GetParam();
  auto g = srd(put("g.asc", std::string(c.header) + "1 2 3 4\n5 6 7 8\n"));
  EXPECT_DOUBLE_EQ(g.CELSIZ, c.CELSIZ);
  std::string expected = *c.message ? std::string(c.message) + "\n" : "";
  EXPECT_EQ(console(), expected);
  EXPECT_EQ(log(), expected);
}

// In the second case the bounds come before the counts, yet the sides are 40/4 = 10 and 10/2 = 5,
// because the size is computed after all keys are applied. A cellsize of 0 or -3 counts as not
// given. East below west still gives 10, since the absolute difference is used. In the last case
// the sides would be 10 and 45, but the positive cellsize wins and no record is printed.
INSTANTIATE_TEST_SUITE_P(
    gridio, CellSizeTest,
    ::testing::Values(
        CellSizeCase{"ncols 4\nnrows 2\neast: 40\nwest: 0\nnorth: 20\nsouth: 0\n", 10, ""},
        CellSizeCase{"north: 10\nsouth: 0\neast: 40\nwest: 0\nrows: 2\ncols: 4\n",
                     std::sqrt(50.0),
                     " Rectangular cells   10.0000000000000  X   5.00000000000000"},
        CellSizeCase{"ncols 4\nnrows 2\neast: 40\nwest: 0\ncellsize 0\nnorth: 20\n", 10, ""},
        CellSizeCase{"ncols 4\nnrows 2\neast: 0\nwest: 40\ncellsize -3\nnorth: 20\n", 10, ""},
        CellSizeCase{"ncols 4\nnrows 2\neast: 40\nwest: 0\ncellsize 2.5\nnorth: 90\n", 2.5,
                     ""}));

TEST_F(gridio_readers, BoundsCarryOverWithinOneReaderOnly) {
  std::string first = put("a.asc", "ncols 2\nnrows 2\neast: 20\nwest: 0\nnorth: 40\nsouth: 0\n"
                                   "1 2\n3 4\n");
  std::string second = put("b.asc", "ncols 2\nnrows 2\nk 0\nk 0\nk 0\nk 0\n1 2\n3 4\n");
  srd(first);
  EXPECT_NE(console(), "");  // 10 x 20 cells
  // The second header names no bounds, so the real reader uses those of the first file again:
  // sides of 20/2 = 10 and 40/2 = 20.
  EXPECT_DOUBLE_EQ(srd(second).CELSIZ, std::sqrt(200.0));
  // The integer reader has its own bounds, still all zero.
  EXPECT_EQ(ird(second).CELSIZ, 0);
}

TEST_F(gridio_readers, IntegerReaderNoDataAndItsHeaderLine) {
  Grid<int32_t> start;
  start.MND = 9;
  auto g = ird(put("i.asc", esri(3, 1, "5 -9999 -10\n", "NODATA_value -9999.9\n")), {}, start);
  // The header value -9999.9 is truncated toward zero, not rounded to -10000, so the cell -9999
  // matches it.
  EXPECT_EQ(g.INODAT, -9999);
  EXPECT_EQ(g.MND, 6);
  EXPECT_EQ(g.CTR, 2);
  EXPECT_EQ(g.packed[1], -10);

  auto two = ird(put("j.asc", "ncols 3\nnrows 1\nNODATA_value 5\nb 0\nnodata_value -10\nc 0\n"
                              "5 -9999 -10\n"), {}, start);
  EXPECT_EQ(two.INODAT, -10);
  EXPECT_EQ(two.MND, 5);
  EXPECT_EQ(two.CTR, 2);

  auto none = ird(put("k.asc", "ncols 3\nnrows 1\na 0\nb 0\nc 0\nd 0\n5 -9999 -10\n"), {},
                  start);
  EXPECT_EQ(none.INODAT, -9999);
  EXPECT_EQ(none.MND, 9);
}

// ---- the fatal paths ----

std::string report(const std::string& l1, const std::string& l2, const std::string& l3) {
  return " " + l1 + "\n --> " + l2 + "\n " + l3 + "\n";
}
// The pause prompt belongs to the console alone, which is why the log is compared without it.
const std::string kPause = " Press RETURN to exit\n";

TEST_F(gridio_readers, MissingFileStopsWithMinusTen) {
  std::string name = path("none.asc");
  // The name arrives padded with blanks to 255 characters. The real reader trims it for opening
  // and for the message.
  std::string field = name + std::string(255 - name.size(), ' ');
  auto s = stop_of([&] { srd(field); });
  EXPECT_EQ(s.code, "-10");
  EXPECT_EQ(s.status, 1);
  std::string lines = report("*** Error opening input file ***", name,
                             "Check file name and location");
  EXPECT_EQ(console(), lines + kPause);
  EXPECT_EQ(log(), lines);
}

TEST_F(gridio_readers, IntegerReaderShowsTheWholeNameFieldWhenTheOpenFails) {
  std::string name = path("none.asc");
  std::string field = name + std::string(255 - name.size(), ' ');
  auto s = stop_of([&] { ird(field); });
  EXPECT_EQ(s.code, "-10");
  // The integer reader reports the padded field, so the trailing blanks are part of the expected
  // text.
  std::string lines = report("*** Error opening input file ***", field,
                             "Check file name and location");
  EXPECT_EQ(console(), lines + kPause);
  EXPECT_EQ(log(), lines);
}

struct CapacityCase {
  const char* name;
  int ncols, nrows;
  Capacity cap;
  bool integer;
  const char* code;
  const char* first;   // first and third line of the message
  const char* third;
};
// Names the case in test listings instead of a byte dump.
inline void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.name; }

// These texts are compared in full with the console and the log, so a change of wording in the
// messages has to be made here too.
const char* const kGridTooBig = "Grid file exceeds array size";
const char* const kGridHint = "Check intialization file row and column values.";
const char* const kCellsTooMany = "Number of data cells exceeds array size";
const char* const kCellsHint = "Check imax value in intialization file.";

class CapacityTest : public ReaderTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(CapacityTest, RefusedWithTheCapacityMessage) {
  const CapacityCase& c = GetParam();
  std::string rows;
  // At most three rows are written, which keeps the file of the 65536-row case small; its capacity
  // check stops the run before a row is read.
  for (int r = 0; r < std::min(c.nrows, 3); ++r) rows += std::string("1 2 3 4 5\n");
  std::string file = put("g.asc", esri(c.ncols, c.nrows, rows));
  auto s = stop_of([&] {
    if (c.integer)
      ird(file, c.cap);
    else
      srd(file, c.cap);
  });
  EXPECT_EQ(s.code, c.code);
  EXPECT_EQ(s.status, 1);
  std::string lines = report(c.first, file, c.third);
  EXPECT_EQ(console(), lines + kPause);
  EXPECT_EQ(log(), lines);
  // The fault handler is given the channel number and closes the file before the run ends.
  EXPECT_FALSE(io.ch.in(kGridChannel).is_open());
}

// A 5 x 3 grid has 15 cells, one more than the 14 allowed by GRD or IMAX. The row buffer cases
// leave room for the grid but offer 4 places for 5 columns. ProductIn64Bits has a row buffer wide
// enough for 65536 columns, so the product alone can refuse it. The stop code differs between the
// readers for the grid size, but not for the cell count.
INSTANTIATE_TEST_SUITE_P(
    gridio, CapacityTest,
    ::testing::Values(
        CapacityCase{"RealOverGrd", 5, 3, {14, 10, 100}, false, "", kGridTooBig, kGridHint},
        CapacityCase{"IntOverGrd", 5, 3, {14, 10, 100}, true, "-11", kGridTooBig, kGridHint},
        CapacityCase{"RealOverRowBuffer", 5, 3, {100, 4, 100}, false, "", kGridTooBig,
                     kGridHint},
        CapacityCase{"IntOverRowBuffer", 5, 3, {100, 4, 100}, true, "-11", kGridTooBig,
                     kGridHint},
        // 65536 x 65536 wraps to 0 in 32 bits.
        CapacityCase{"ProductIn64Bits", 65536, 65536, {100, 100000, 100}, false, "",
                     kGridTooBig, kGridHint},
        CapacityCase{"RealOverImax", 5, 3, {100, 10, 14}, false, "-12", kCellsTooMany,
                     kCellsHint},
        CapacityCase{"IntOverImax", 5, 3, {100, 10, 14}, true, "-12", kCellsTooMany,
                     kCellsHint}),
    [](const auto& info) { return std::string(info.param.name); });

// 15 cells, 5 columns and 15 data cells fill the three limits completely; the checks refuse only
// larger numbers.
TEST_F(gridio_readers, ExactlyAtEveryCapacityIsAccepted) {
  auto g = srd(put("g.asc", esri(5, 3, "1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5\n")), {15, 5, 15});
  EXPECT_EQ(g.CTR, 15);
  EXPECT_EQ(console(), "");
}

// Both texts become the largest 32-bit count, which with one row is far above the capacity of 100.
TEST_F(gridio_readers, CountsOutsideTheIntegerRangeAreRefused) {
  for (const char* v : {"3e9", "NaN"}) {
    std::string file = put("g.asc", std::string("ncols ") + v + "\nnrows 1\na 0\nb 0\nc 0\nd 0\n1\n");
    // Each round pauses for a key press, so the typed line is supplied anew.
    io.kbd.open_text("\n");
    auto s = stop_of([&] { srd(file); });
    EXPECT_EQ(s.status, 1) << v;
    EXPECT_NE(console().find(kGridTooBig), std::string::npos) << v;
  }
}

// The product 2 x -3 is below any capacity here, and the row loop does not start.
TEST_F(gridio_readers, ANegativeCountReadsNoRows) {
  auto g = srd(put("g.asc", esri(2, -3, "1 2\n")));
  EXPECT_EQ(g.CTR, 0);
  EXPECT_EQ(g.whole[0], kUntouched);
}

struct BadInputCase {
  const char* name;
  const char* text;
  bool integer;
};
// Names the case in test listings instead of a byte dump.
inline void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class BadInputTest : public ReaderTest, public ::testing::WithParamInterface<BadInputCase> {};

// Status 255 tells a fatal input error from the readers' own faults, which end with status 1 and
// also write to the log.
TEST_P(BadInputTest, IsAFatalInputError) {
  const BadInputCase& c = GetParam();
  std::string file = put("g.asc", c.text);
  auto s = stop_of([&] {
    if (c.integer)
      ird(file);
    else
      srd(file);
  });
  EXPECT_EQ(s.status, 255);
  EXPECT_EQ(log(), "");
}

// FiveHeaderLines ends before a sixth line, so there is neither a key nor a first row to take its
// place. In IntegerRowValue the 10.9 is refused, although a header count of 10.9 would be
// truncated.
INSTANTIATE_TEST_SUITE_P(
    gridio, BadInputTest,
    ::testing::Values(
        BadInputCase{"FiveHeaderLines", "ncols 1\nnrows 1\na 0\nb 0\nc 0\n", false},
        BadInputCase{"HeaderValueNotANumber", "ncols x\nnrows 1\na 0\nb 0\nc 0\nd 0\n1\n",
                     false},
        BadInputCase{"RealRowValue", "ncols 2\nnrows 1\na 0\nb 0\nc 0\nd 0\n1 x\n", false},
        BadInputCase{"IntegerRowValue", "ncols 2\nnrows 1\na 0\nb 0\nc 0\nd 0\n1 10.9\n",
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gridio::testing
