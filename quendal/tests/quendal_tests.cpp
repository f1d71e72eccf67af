/*
 * Checks scaling, grid reading and initialization reading separately, without running the whole
 * program. Grid and initialization texts are written to a temporary directory and read back
 * through the real functions, with a Session supplying the Io object and the captured log and
 * console. Since quendal() is not called, each test sets by hand the fields and arrays that the
 * earlier steps of a run would have filled.
 */
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "quendal/quendal.h"
#include "tests/support/utility_fixture.h"

namespace {

using common::pad;
using utility_test::Session;
using utility_test::TempDir;

// Besides rounding, the cases cover a sign change and overflow: 3e38 x 10 is finite as a double
// but beyond the float range, so it must become an infinity that keeps its sign.
TEST(quendal_scale, ProductInDoubleRoundedToSingle) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float x;
    double factor;
    float expected;
  } cases[] = {
      // 3.22 x 0.3048 formed in single precision would give 0.98145604.
      {3.22f, 0.3048, std::bit_cast<float>(0x3F7B40B3u)},
      {1.5f, -1.0, -1.5f},
      {3e38f, 10.0, inf},
      {-3e38f, 10.0, -inf},
  };
  for (size_t i = 0; i < 4; ++i) {
    common::Array1<float> one;
    // Two elements, both 7, with CTR passed as 1: the second shows whether scale runs past the
    // count.
    one.allocate(2, 7.0f);
    one(1) = cases[i].x;
    quendal::scale(one, 1, cases[i].factor);
    EXPECT_EQ(one(1), cases[i].expected) << "case " << i;
    EXPECT_EQ(one(2), 7.0f) << "a value beyond CTR was touched";
  }
}

// Two columns by three rows, which fills the capacity of 6 set in read_grid_text exactly.
const std::string kHeader =
    "ncols 2\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n";

// Reads `text` as the input grid of a run whose capacity is 2 x 3.
int32_t read_grid_text(Session& s, quendal::Quendal& q, const std::string& text) {
  s.dir.write("in.asc", text);
  q.INFIL = pad(s.dir.file("in.asc"), common::kNameLen);
  // GRD, cols and the arrays stand in for what read_init and the allocations in quendal() provide
  // before read_input is called.
  q.GRD = 6;
  q.cols = 2;
  q.X.allocate(6);
  q.PF1.allocate(6);
  q.TEMP.allocate(2);
  return quendal::read_input(s.io, q);
}

int32_t read_rows(Session& s, quendal::Quendal& q, const std::string& rows) {
  return read_grid_text(s, q, kHeader + rows);
}

// The third row holds only one of its two values, so it does not count as read and its 5 does not
// reach PF1. CTR is 3 for the values 1, 2 and 3; the -9999 cell is not packed.
TEST(quendal_input, CountsTheRowsOfAGridThatEndsEarly) {
  TempDir dir;
  Session s(dir, quendal::kULog);
  quendal::Quendal q;
  EXPECT_EQ(read_rows(s, q, "1 2\n3 -9999\n5\n"), 2);
  EXPECT_EQ(q.CTR, 3);
  // The missing row is 0 as the reader left it, not the reader's mark.
  EXPECT_EQ(q.PF1.vec(), (std::vector<float>{1, 2, 3, -9999, 0, 0}));
}

// Counterpart of the early-ending grid: with the 6 present the third row is whole, so the count
// equals nrows and both of its values are kept.
TEST(quendal_input, CompleteGridReadsAllRows) {
  TempDir dir;
  Session s(dir, quendal::kULog);
  quendal::Quendal q;
  EXPECT_EQ(read_rows(s, q, "1 2\n3 -9999\n5 6\n"), 3);
  EXPECT_EQ(q.PF1.vec(), (std::vector<float>{1, 2, 3, -9999, 5, 6}));
  EXPECT_EQ(q.NODATS, -9999.0f);
}

// Rows that begin with a value read from "NaN" text, and a header with fewer rows
// than the capacity, must not be taken for rows the file never reached.
TEST(quendal_input, RowCountIsNotFooledByNaNsOrASmallerGrid) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    // Replaces the nrows line of the header, so a case can declare fewer rows than the capacity of
    // three.
    std::string header_rows;  // nrows line
    std::string rows;
    int32_t rows_read;
    // Expected PF1 over all six positions, including those the file or the header leaves unfilled.
    std::vector<float> whole;
  } cases[] = {
      {"NaN at every row start", "nrows 3\n", "NaN 2\n-nan -9999\nNAN 6\n", 3,
       {nan, 2, nan, -9999, nan, 6}},
      {"NaN rows, then the end of the file", "nrows 3\n", "nan 1\nNaN 2\n", 2,
       {nan, 1, nan, 2, 0, 0}},
      {"two rows in a capacity of three", "nrows 2\n", "1 2\n3 4\n", 2, {1, 2, 3, 4, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Session s(dir, quendal::kULog);
    quendal::Quendal q;
    EXPECT_EQ(read_grid_text(s, q,
                             "ncols 2\n" + c.header_rows +
                                 "xllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n" +
                                 c.rows),
              c.rows_read);
    for (size_t p = 0; p < c.whole.size(); ++p) {
      float got = q.PF1.vec()[p];
      // NaN compares unequal even to itself, so EXPECT_EQ would fail on a correct NaN; those
      // positions are tested with isnan instead.
      if (std::isnan(c.whole[p]))
        EXPECT_TRUE(std::isnan(got)) << "position " << p + 1;
      else
        EXPECT_EQ(got, c.whole[p]) << "position " << p + 1;
    }
  }
}

// Rows 3 and columns 2 give the capacity 6. The blank before elev_ft.asc must survive in INFIL and
// in the echo, because this program keeps the name line as written and only pads it.
TEST(quendal_init, EchoesEveryRecordAndKeepsTheNames) {
  TempDir dir;
  Session s(dir, quendal::kULog);
  dir.write("qd_in.txt",
            "Title\nFeet to metres\nRows, columns\n3 2\nInput grid\n elev_ft.asc\n"
            "Output grid\nelev_m.asc\nFactor\n0.3048\n");
  quendal::Quendal q;
  // open_init is not run here, so the name shown in the log and the opened channel are both set up
  // by the test.
  q.init_name = "qd_in.txt";
  ASSERT_TRUE(s.io.ch.open_in(quendal::kUInit, dir.file("qd_in.txt")));
  quendal::read_init(s.io, q);
  EXPECT_EQ(q.GRD, 6);
  EXPECT_EQ(q.INFIL, pad(" elev_ft.asc", 255));
  EXPECT_EQ(q.OUTFIL, pad("elev_m.asc", 255));
  EXPECT_EQ(q.factor, 0.3048);
  EXPECT_EQ(s.log(), " Initialization file -->qd_in.txt\n"
                     " -- LISTING OF INITIALIZATION FILE --\n " +
                         pad("Title", 255) + "\n " + pad("Feet to metres", 255) + "\n " +
                         pad("Rows, columns", 255) + "\n  3  2\n " + pad("Input grid", 255) +
                         "\n " + pad(" elev_ft.asc", 255) + "\n " + pad("Output grid", 255) +
                         "\n " + pad("elev_m.asc", 255) + "\n " + pad("Factor", 255) +
                         "\n  0.304800000000000\n -- END INITIALIZATION DATA --\n \n");
}

// The label Factor is the last line, so reading its value meets the end of the file. stop_of
// captures the stop, which lets the test check status 1 and the console lines.
TEST(quendal_init, FileEndingBeforeTheFactorStops) {
  TempDir dir;
  Session s(dir, quendal::kULog);
  dir.write("qd_in.txt", "Title\nT\nRows, columns\n3 2\nInput\na\nOutput\nb\nFactor\n");
  quendal::Quendal q;
  q.init_name = "qd_in.txt";
  ASSERT_TRUE(s.io.ch.open_in(quendal::kUInit, dir.file("qd_in.txt")));
  EXPECT_EQ(test_support::stop_of([&] { quendal::read_init(s.io, q); }).status, 1);
  EXPECT_EQ(s.console(),
            " Error reading initialization file\n --> qd_in.txt\n"
            " Check file contents and organization\n Press RETURN to exit\n");
}

}  // namespace
