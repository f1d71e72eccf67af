/*
 * Tests the cell comparison, the count report, the initialization reader and the grid reader of
 * tessik. The first two work on grids built in memory and compare the log text exactly, so spacing
 * and line order are part of what is checked. The others write small files to a temporary
 * directory and read them through the real functions, with stops captured so that the failure
 * messages can be examined.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "tessik/tessik.h"
#include "tests/support/utility_fixture.h"

namespace {

using common::pad;
using utility_test::Session;
using utility_test::TempDir;

// Sets only what compare_nodata reads: the whole grid, its shape and its no-data value. CTR and
// the packed array PF stay at their defaults.
tessik::Grid make_grid(std::vector<float> v, int32_t ncol, int32_t nrow, float nodats) {
  tessik::Grid g;
  g.PF1.vec() = std::move(v);
  g.NCOL = ncol;
  g.NROW = nrow;
  g.NODATS = nodats;
  return g;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One comparison. ref and test must have equal length, a multiple of ncol, because the row count
// is derived from ref alone and used for both grids.
struct CompareCase {
  const char* what;
  std::vector<float> ref;
  float ref_nodata;
  std::vector<float> test;
  float test_nodata;
  int32_t ncol;
  int32_t count;
  const char* log;
};

// In the second case, position 3 is no-data only in the reference and position 6 only in the test
// grid, which gives one message of each kind. In the third, -9999 in a test grid whose no-data
// value is -1 is an ordinary data cell, so cell 1 differs while cell 2 is no-data in both. In the
// last, NaN counts as data even though the no-data value is NaN, so only the reference's -9999 at
// cell 1 differs.
const CompareCase kCompareCases[] = {
    {"identical layout", {1, -9999, 3, 4}, -9999, {7, -9999, 8, 9}, -9999, 2, 0, ""},
    {"both kinds in the last column",
     {1, 2, -9999, 4, 5, 6}, -9999, {1, 2, 3, 4, 5, -1}, -1, 3, 2,
     " Cell mismatch found! Cell  3\n"
     " at row,   1 column,   3\n"
     " is a nodata cell in the reference grid\n"
     " and a data cell in grid b.asc\n"
     " Cell mismatch found! Cell  6\n"
     " at row,   2 column,   3\n"
     " is a data cell in the reference grid\n"
     " and a nodata cell in grid b.asc\n"},
    {"each grid judged by its own no-data value",
     {-9999, -9999}, -9999, {-9999, -1}, -1, 2, 1,
     " Cell mismatch found! Cell  1\n"
     " at row,   1 column,   1\n"
     " is a nodata cell in the reference grid\n"
     " and a data cell in grid b.asc\n"},
    {"a NaN is never a no-data cell",
     {-9999, 1}, -9999, {kNaN, kNaN}, kNaN, 1, 1,
     " Cell mismatch found! Cell  1\n"
     " at row,   1 column,   1\n"
     " is a nodata cell in the reference grid\n"
     " and a data cell in grid b.asc\n"},
};

TEST(tessik_compare, ListsEveryNodataMismatch) {
  for (const CompareCase& c : kCompareCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Session run(dir, tessik::kULog);
    // Six values in 3 columns give 2 rows, for example.
    int32_t nrow = static_cast<int32_t>(c.ref.size()) / c.ncol;
    tessik::Grid ref = make_grid(c.ref, c.ncol, nrow, c.ref_nodata);
    tessik::Grid test = make_grid(c.test, c.ncol, nrow, c.test_nodata);
    int32_t n = tessik::compare_nodata(run.io.ch.out(tessik::kULog), ref, test,
                                       pad("b.asc", common::kNameLen));
    EXPECT_EQ(n, c.count);
    EXPECT_EQ(run.log(), c.log);
  }
}

// The counts given to the test grid, with the return value and log text expected against a
// reference of 5 data cells, 3 columns and 2 rows.
struct CountsCase {
  const char* what;
  int32_t ctr, ncol, nrow;
  bool shape_differs;
  const char* log;
};

// Each case after the first changes one count, so the warning line must follow exactly that count.
// The data-cell case expects the warning but still false, as the shape is unchanged.
const CountsCase kCountsCases[] = {
    {"all agree", 5, 3, 2, false,
     " contains   5  data cells\n contains   3  columns\n contains   2  rows\n"},
    {"data cells only", 4, 3, 2, false,
     " contains   4  data cells\n **** Does not match test grid! ****\n"
     " contains   3  columns\n contains   2  rows\n"},
    {"columns", 5, 4, 2, true,
     " contains   5  data cells\n contains   4  columns\n"
     " **** Does not match test grid! ****\n contains   2  rows\n"},
    {"rows", 5, 3, 1, true,
     " contains   5  data cells\n contains   3  columns\n contains   1  rows\n"
     " **** Does not match test grid! ****\n"},
};

TEST(tessik_counts, FlagsEachDifferingCount) {
  tessik::Grid ref;
  // No cell values are needed, because log_counts looks only at the three counts.
  ref.CTR = 5;
  ref.NCOL = 3;
  ref.NROW = 2;
  for (const CountsCase& c : kCountsCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Session run(dir, tessik::kULog);
    tessik::Grid test;
    test.CTR = c.ctr;
    test.NCOL = c.ncol;
    test.NROW = c.nrow;
    EXPECT_EQ(tessik::log_counts(run.io.ch.out(tessik::kULog), ref, test), c.shape_differs);
    EXPECT_EQ(run.log(), c.log);
  }
}

// The initialization file of `text` read through read_init in `dir`.
void read_init_text(Session& run, tessik::Tessik& t, const std::string& text) {
  run.dir.write("tk_in.txt", text);
  // The padded name is what the messages print; the file itself is opened through its path in the
  // temporary directory.
  t.init_name = pad("tk_in.txt", common::kNameLen);
  ASSERT_TRUE(run.io.ch.open_in(tessik::kUInit, run.dir.file("tk_in.txt")));
  tessik::read_init(run.io, t);
}

TEST(tessik_init, ReadsAndEchoesNames) {
  TempDir dir;
  Session run(dir, tessik::kULog);
  tessik::Tessik t;
  read_init_text(run, t, "Grids\n2\nRows, columns\n2, 3\nNames\n   a.asc\nb.asc\n");
  EXPECT_EQ(t.N, 2);
  EXPECT_EQ(t.GRD, 6);
  EXPECT_EQ(t.names(1), pad("a.asc", 255));
  EXPECT_EQ(t.names(2), pad("b.asc", 255));
  EXPECT_EQ(run.log(), " Initialization file -->" + pad("tk_in.txt", 255) +
                           "\n -- LISTING OF INITIALIZATION FILE --\n " + pad("Grids", 255) +
                           "\n  2\n " + pad("Rows, columns", 255) + "\n  2  3\n " +
                           pad("Names", 255) + "\n " + pad("a.asc", 255) + "\n " +
                           pad("b.asc", 255) +
                           "\n -- END INITIALIZATION DATA --\n \n");
}

// All cases must stop with status 1, whether the value is unusable, unreadable or absent. The
// count 3 with two names runs into the end of the file, and 65536 x 65536 = 4294967296 would wrap
// to 0 in 32 bits, so that case also expects the line that states the limit.
TEST(tessik_init, RefusesBadFilesThroughTheReadErrorLines) {
  const std::string error_lines = " Error reading initialization file\n --> " +
                                  pad("tk_in.txt", 255) +
                                  "\n Check file contents and organization\n";
  const struct {
    const char* what;
    const char* text;
    std::string detail = "";  // the line after the usual three
  } cases[] = {
      {"no grid named", "Grids\n0\nRows, columns\n2 3\nNames\n"},
      {"negative count", "Grids\n-2\nRows, columns\n2 3\nNames\n"},
      {"names missing", "Grids\n3\nRows, columns\n2 3\nNames\na.asc\nb.asc\n"},
      {"rows not a number", "Grids\n1\nRows, columns\nx 3\nNames\na.asc\n"},
      {"capacity beyond 32 bits", "Grids\n1\nRows, columns\n65536 65536\nNames\na.asc\n",
       " Rows x columns = 4294967296, more than the limit 2147483647\n"},
      {"file ends after the count", "Grids\n1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Session run(dir, tessik::kULog);
    tessik::Tessik t;
    EXPECT_EQ(test_support::stop_of([&] { read_init_text(run, t, c.text); }).status, 1);
    const std::string lines = error_lines + c.detail;
    std::string log = run.log();
    // Keeps the subtraction below from wrapping around when the log is shorter than the expected
    // lines.
    ASSERT_GE(log.size(), lines.size());
    // Only the end of the log is compared, since the records read before the fault may already be
    // echoed there. The console holds nothing but the error lines and the prompt, so it is
    // compared whole.
    EXPECT_EQ(log.substr(log.size() - lines.size()), lines);
    EXPECT_EQ(run.console(), lines + " Press RETURN to exit\n");
  }
}

// Both files are read into the same Grid. The first fills it with 5, the second supplies one row
// of two, and the second row must then be 0, not the 5s left from the first. CTR is 1 because the
// row that was read has one data cell and one no-data cell.
TEST(tessik_grid, TruncatedGridDoesNotKeepThePreviousValues) {
  TempDir dir;
  Session run(dir, tessik::kULog);
  const std::string header = "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n"
                             "NODATA_value -9999\n";
  dir.write("a.asc", header + "5 5\n5 5\n");
  dir.write("b.asc", header + "1 -9999\n");
  tessik::Tessik t;
  // The capacity, column count and arrays are set by hand, as read_init and the allocations in
  // tessik() are not run.
  t.GRD = 4;
  t.cols = 2;
  t.test.PF1.allocate(4);
  t.test.PF.allocate(4);
  t.TEMP.allocate(2);
  tessik::read_grid(run.io, t, t.test, tessik::kUTest, pad(dir.file("a.asc"), 255));
  tessik::read_grid(run.io, t, t.test, tessik::kUTest, pad(dir.file("b.asc"), 255));
  EXPECT_EQ(t.test.CTR, 1);
  EXPECT_EQ(t.test.PF1.vec(), (std::vector<float>{1, -9999, 0, 0}));
  EXPECT_EQ(t.test.NODATS, -9999.0f);
}

}  // namespace
