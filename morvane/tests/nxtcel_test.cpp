#include "morvane/nxtcel.h"
#include "morvane/tests/fixture.h"

namespace morvane::testing {
namespace {

class MorvaneNxtcel : public MorvaneTest {
 protected:
  std::vector<int32_t> CELL, CELS, LIST = std::vector<int32_t>(2);

  // Downslope cells of a grid; codes are keypad codes.
  std::vector<int32_t> run(int32_t NROW, int32_t NCOL, const std::vector<float>& Z,
                           const std::vector<int32_t>& DIR, int U = -1) {
    const int32_t n = NROW * NCOL;
    CELL.assign(n, 0);
    CELS.assign(n, 0);
    nxtcel(io, NROW, NCOL, n, 2, U, -9999.0, -9999, Z.data(), DIR.data(), CELL.data(),
           LIST.data(), CELS.data(), kLog);
    return CELS;
  }
};

// A 3 x 3 grid of data cells 1..9; one cell's code at a time.
TEST_F(MorvaneNxtcel, EdgesAndCodeFiveKeepTheCell) {
  struct Case {
    int32_t cell, code, target;
  };
  const Case cases[] = {
      {1, 1, 1}, {2, 2, 2}, {3, 3, 3},   // top row pointing north
      {7, 7, 7}, {8, 8, 8}, {9, 9, 9},   // bottom row pointing south
      {1, 4, 1}, {4, 7, 4}, {7, 1, 7},   // first column pointing west
      {3, 6, 3}, {6, 9, 6}, {9, 3, 9},   // last column pointing east
      {5, 5, 5},                         // no flow
      {5, 1, 1}, {5, 2, 2}, {5, 3, 3}, {5, 4, 4}, {5, 6, 6}, {5, 7, 7}, {5, 8, 8}, {5, 9, 9},
      {1, 6, 2}, {1, 8, 4}, {1, 9, 5}, {9, 1, 5}, {3, 7, 5},
  };
  const std::vector<float> Z(9, 10.0f);
  for (const Case& c : cases) {
    std::vector<int32_t> DIR(9, 5);
    DIR[c.cell - 1] = c.code;
    EXPECT_EQ(run(3, 3, Z, DIR)[c.cell - 1], c.target) << "cell " << c.cell << " code " << c.code;
  }
}

TEST_F(MorvaneNxtcel, PointerIntoNoDataKeepsTheCell) {
  // Centre no-data; a value within 0.1 of the no-data value is no data cell either.
  const std::vector<float> Z{10, 10, 10, 10, -9999, 10, 10, -9999.05f, 10};
  std::vector<int32_t> DIR{9, 5, 5, 5, 3, 5, 5, 5, 5};
  std::vector<int32_t> cels = run(3, 3, Z, DIR);
  EXPECT_EQ(cels[0], 1);   // cell 1 points SE into the centre
  DIR = {5, 5, 5, 5, 5, 5, 6, 5, 5};
  cels = run(3, 3, Z, DIR);
  EXPECT_EQ(std::vector<int32_t>(CELL.begin(), CELL.end()),
            (std::vector<int32_t>{1, 2, 3, 4, 0, 5, 6, 0, 7}));
  EXPECT_EQ(cels[5], 6);   // cell 6 (row 3, column 1) points east onto -9999.05
}

// Exactly 0.1 from the no-data value is no data cell, as the grid writers
// print it: the two never part at the boundary.
TEST_F(MorvaneNxtcel, ValueExactlyAtTheNoDataDistanceIsNoDataCell) {
  const std::vector<float> Z{0.1f, 0, -0.1f, std::nextafter(0.1f, 1.0f)};
  CELL.assign(4, 0);
  CELS.assign(4, 0);
  const std::vector<int32_t> DIR{-9999, -9999, -9999, 5};
  nxtcel(io, 1, 4, 4, 2, -1, 0.0, -9999, Z.data(), DIR.data(), CELL.data(), LIST.data(),
         CELS.data(), kLog);
  EXPECT_EQ(CELL, (std::vector<int32_t>{0, 0, 0, 1}));
}

TEST_F(MorvaneNxtcel, NeighbourListSkipsNoDataPositions) {
  ASSERT_TRUE(io.ch.open_out(kUNeiList, path("nei.txt")));
  // The no-data position carries a code that would otherwise be refused.
  run(1, 3, {10, -9999, 10}, {6, 77, 4}, kUNeiList);
  io.ch.close(kUNeiList);
  EXPECT_EQ(lines_of(path("nei.txt")),
            (std::vector<std::string>{" -9999", "  1", "  1", " -9999", "  2", "  2"}));
  const std::vector<std::string> log = log_lines();
  EXPECT_EQ(log.at(3), "  0 ,  --,   --,  --");
}

TEST_F(MorvaneNxtcel, MismatchesAreListedThenTheRunStops) {
  EXPECT_THROW(run(2, 2, {1, 2, 3, 4}, {-9999, 5, 5, -9999}), common::StopRun);
  const std::vector<std::string> log = log_lines();
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[3], "  1  1  1 -9999");
  EXPECT_EQ(log[4], "  2  2  2 -9999");
  EXPECT_EQ(log[5], "  2  mismatched cells");
  EXPECT_EQ(console_lines().back(), " Press <enter> to exit");
}

TEST_F(MorvaneNxtcel, CodeOutsideTheKeypadIsRefused) {
  for (int32_t code : {0, 10, 16, -1}) {
    EXPECT_THROW(run(1, 2, {1, 2}, {5, code}), common::StopRun) << code;
  }
  EXPECT_EQ(console_lines().at(2), " Invalid flow-direction code at row 1, column 2: 0");
}

TEST_F(MorvaneNxtcel, GridWithoutDataCells) {
  std::vector<int32_t> cels = run(1, 2, {-9999, -9999}, {5, 5});
  EXPECT_EQ(cels, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(log_lines().back(), " Subroutine nxtcel completed normally");
}

}  // namespace
}  // namespace morvane::testing
