/*
 * Checks the flow-direction code conversion on plain vectors, then the elevation and
 * flow-direction readers on small grid files written for each test. The two fixtures stand in for
 * the caller: they own the arrays and the values that the readers fill in by reference. The
 * direction fixture extends the elevation one, so both readers share NCOL, NROW and MND, and a
 * second read in the same test starts from what the first one left there.
 */
#include "morvane/inputgrids.h"
#include "morvane/tests/fixture.h"

namespace morvane::testing {
namespace {

// Powers of two from 1 to 128 become keypad codes, other values from 3 to 255 become 5 (no flow),
// and values outside 1..255 stay as they are.
TEST(MorvaneMpfldr, ConvertsPowerOfTwoCodesOnly) {
  struct Case {
    int32_t in, out;
  };
  const Case cases[] = {{1, 6},   {2, 9},   {4, 8},   {8, 7},     {16, 4}, {32, 1},
                        {64, 2},  {128, 3}, {3, 5},   {255, 5},   {100, 5}, {-9999, -9999},
                        {0, 0},   {-3, -3}, {256, 256}, {1000, 1000}};
  std::vector<int32_t> DIR;
  for (const Case& c : cases) DIR.push_back(c.in);
  DIR.push_back(1);  // beyond the positions handed over: untouched
  mpfldr(static_cast<int32_t>(DIR.size()) - 1, DIR.data(), -9999);
  for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(DIR[k], cases[k].out) << cases[k].in;
  EXPECT_EQ(DIR.back(), 1);
}

// With 8 as the no-data code the first element stays 8 instead of becoming 7, while 16 still turns
// into 4.
TEST(MorvaneMpfldr, NoDataCodeIsKeptEvenWhenItIsAPowerOfTwo) {
  std::vector<int32_t> DIR{8, 16};
  mpfldr(2, DIR.data(), 8);
  EXPECT_EQ(DIR, (std::vector<int32_t>{8, 4}));
}

class MorvaneInputGrids : public MorvaneTest {
 protected:
  // Capacity in cells of the grid arrays; TEMP holds one row of at most 4 values.
  static constexpr int32_t GRD = 12;
  std::vector<float> PF = std::vector<float>(GRD), PF1 = std::vector<float>(GRD),
                     TEMP = std::vector<float>(4);
  // Starts at -1, so a 0 found later was written by the reader.
  std::vector<int32_t> cel = std::vector<int32_t>(GRD, -1);
  int32_t NCOL = 0, NROW = 0, CTR = 0, IMAX = GRD, MND = 0;
  double CELSIZ = 0, NODAT = 0;
  gridio::Params PARAM{};
  gridio::Header HEADER{};
  gridio::Bounds b;

  // The literal 4 must match the size of TEMP. Returns the reader's result, false when the file
  // ends early.
  bool read_elevation(const std::string& text) {
    const std::string name = common::pad(put("elev.txt", text), common::kNameLen);
    return srdgrd1(io, b, GRD, 4, NCOL, NROW, CELSIZ, NODAT, PF.data(), PF1.data(), CTR, IMAX,
                   TEMP.data(), kUElev, name, PARAM, HEADER, cel.data(), kLog, MND);
  }
};

constexpr const char* kHeader3x3 =
    "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n";

// PF is packed and PF1 keeps grid positions: at index 4, PF holds the fifth data value, 6, and PF1
// the no-data centre.
TEST_F(MorvaneInputGrids, ElevationCellMapSkipsNoData) {
  ASSERT_TRUE(read_elevation(std::string(kHeader3x3) + "1 2 3\n4 -9999 6\n7 8 9\n"));
  EXPECT_EQ(std::vector<int32_t>(cel.begin(), cel.begin() + 9),
            (std::vector<int32_t>{1, 2, 3, 4, 0, 5, 6, 7, 8}));
  EXPECT_EQ(CTR, 8);
  EXPECT_EQ(IMAX, 8);
  EXPECT_EQ(MND, 6);
  EXPECT_EQ(PF[4], 6.0f);
  EXPECT_EQ(PF1[4], -9999.0f);
}

// The last row is one value short, so CTR counts the two whole rows (6) and IMAX stays at 12
// instead of dropping to CTR.
TEST_F(MorvaneInputGrids, ElevationEndingEarlyKeepsCapacity) {
  EXPECT_FALSE(read_elevation(std::string(kHeader3x3) + "1 2 3\n4 5 6\n7 8\n"));
  EXPECT_EQ(CTR, 6);
  EXPECT_EQ(IMAX, GRD);
}

// Five cells fit the capacity of 12, so it is the row length of 5 against 4 that stops the run.
TEST_F(MorvaneInputGrids, ElevationWiderThanRowBufferIsRefused) {
  EXPECT_THROW(read_elevation("ncols 5\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
                              "NODATA_value -9999\n1 2 3 4 5\n"),
               common::StopRun);
  EXPECT_EQ(console_lines().at(0), " Grid file exceeds array size");
}

TEST_F(MorvaneInputGrids, MissingElevationShowsWholeFieldOnConsoleOnly) {
  const common::StopRun s = test_support::stop_of([&] {
    srdgrd1(io, b, GRD, 4, NCOL, NROW, CELSIZ, NODAT, PF.data(), PF1.data(), CTR, IMAX, TEMP.data(),
            kUElev, common::pad("none.txt", common::kNameLen), PARAM, HEADER, cel.data(), kLog,
            MND);
  });
  EXPECT_EQ(s.code, "-10");
  EXPECT_EQ(console_lines().at(1), " --> " + common::pad("none.txt", common::kNameLen));
  EXPECT_EQ(log_lines().at(1), " --> none.txt");
}

class MorvaneRdflodir : public MorvaneInputGrids {
 protected:
  std::vector<int32_t> DIR = std::vector<int32_t>(GRD);
  double DIRNOD = 0;
  // rdflodir takes NROW before NCOL, the reverse of srdgrd1; both are int32_t, so a swap would
  // still compile.
  void read(const std::string& text) {
    rdflodir(io, b, GRD, NROW, NCOL, DIR.data(),
             common::pad(put("dir.txt", text), common::kNameLen), kUDir, DIRNOD, MND, kLog);
  }
};

TEST_F(MorvaneRdflodir, NoDataValueIsReturnedUntruncated) {
  read("ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999.5\n"
       "-9999 64\n");
  EXPECT_EQ(DIRNOD, -9999.5);
  EXPECT_EQ(MND, 6);
  EXPECT_EQ(NCOL, 2);
  EXPECT_EQ(NROW, 1);
  EXPECT_EQ(DIR[0], -9999);
  EXPECT_EQ(DIR[1], 64);
}

// The key "nodata" is not taken as the no-data key, so DIRNOD is -9999 rather than -5. The header
// gives no shape either, hence the NCOL and NROW set beforehand.
TEST_F(MorvaneRdflodir, WithoutNoDataKeyTheCallersLineIsKept) {
  MND = 0;
  NCOL = 2;
  NROW = 1;
  read("cellsize 1\nxllcorner 0\nyllcorner 0\nnodata -5\nfoo 1\nbar 2\n1 2\n");
  EXPECT_EQ(DIRNOD, -9999);
  EXPECT_EQ(MND, 0);
  EXPECT_EQ(DIR[1], 2);
}

// GIS exports: capital keys, and a five-line header whose sixth line is the first row.
TEST_F(MorvaneRdflodir, ExportedHeadersAreReadAsMeant) {
  read("NCOLS 2\nNROWS 2\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 1\n1 2\n4 8\n");
  EXPECT_EQ(NCOL, 2);
  EXPECT_EQ(NROW, 2);
  EXPECT_EQ(DIRNOD, -9999);
  EXPECT_EQ(std::vector<int32_t>(DIR.begin(), DIR.begin() + 4),
            (std::vector<int32_t>{1, 2, 4, 8}));

  // The elevation reader treats a five-line header alike: -9999 still marks no data, and the
  // unused sixth header entry stays empty.
  ASSERT_TRUE(read_elevation("ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
                             "5 -9999\n7 8\n"));
  EXPECT_EQ(std::vector<int32_t>(cel.begin(), cel.begin() + 4),
            (std::vector<int32_t>{1, 0, 2, 3}));
  EXPECT_EQ(HEADER[5], "");
  EXPECT_EQ(MND, 0);
}

// Unlike the elevation reader, which returns false on missing rows, this one ends the run.
TEST_F(MorvaneRdflodir, FewerRowsThanHeaderStops) {
  EXPECT_THROW(read(std::string(kHeader3x3) + "1 2 3\n4 5 6\n"), common::StopRun);
  EXPECT_EQ(console_lines(), (std::vector<std::string>{" Error reading direction grid file.",
                                                       " Press return/enter to quit program"}));
}

TEST_F(MorvaneRdflodir, MissingFileNamesItInOneLine) {
  EXPECT_THROW(rdflodir(io, b, GRD, NROW, NCOL, DIR.data(), common::pad("nodir", common::kNameLen),
                        kUDir, DIRNOD, MND, kLog),
               common::StopRun);
  EXPECT_EQ(console_lines(),
            (std::vector<std::string>{
                " Error opening file < " + common::pad("nodir", common::kNameLen) + " >",
                " Check file name and location", " Press RETURN to continue"}));
}

}  // namespace
}  // namespace morvane::testing
