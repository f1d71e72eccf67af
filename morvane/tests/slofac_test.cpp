#include <random>

#include "common/fixfmt.h"
#include "morvane/slofac.h"
#include "morvane/tests/fixture.h"

namespace morvane::testing {
namespace {

// The rounding must agree with writing the share with 3 decimals, exactly.
TEST(MorvaneThousandths, AgreesWithTheFixedFormat) {
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> d(0.001, 1.0);
  std::vector<double> values{0.0625, 0.0005 + 0.001, 0.9995, 0.3335, 0.001, 1.0, 0.1005, 0.4446};
  for (int k = 0; k < 200000; ++k) values.push_back(d(gen));
  for (int k = 1; k < 1000; ++k) {  // neighbours of every tie
    const double tie = (k + 0.5) / 1000.0;
    values.push_back(tie);
    values.push_back(std::nextafter(tie, 0.0));
    values.push_back(std::nextafter(tie, 2.0));
  }
  for (double w : values) {
    std::string text;
    common::fmt_f(text, w, 6, 3);
    int32_t m = 0;
    for (char c : text)
      if (c >= '0' && c <= '9') m = m * 10 + (c - '0');
    ASSERT_EQ(thousandths(w), m) << std::hexfloat << w << " " << text;
  }
}

using Group = std::vector<std::pair<int32_t, std::string>>;

class MorvaneSlofac : public MorvaneTest {
 protected:
  int32_t NDSC = -1;

  // Runs slofac on a whole grid (cell numbers as the reader gives them) and
  // returns each cell's entries, checking that both lists pair up.
  std::vector<Group> run(int32_t NROW, int32_t NCOL, const std::vector<float>& z,
                         const std::vector<int32_t>& next, const std::vector<int32_t>& dir,
                         float EXPNT, double CELSIZ = 1.0) {
    std::vector<int32_t> cel(z.size(), 0);
    int32_t n = 0;
    for (size_t p = 0; p < z.size(); ++p)
      if (z[p] != -9999.0f) cel[p] = ++n;
    const std::string dsc = path("dsc.txt"), wf = path("wf.txt");
    slofac(io, NROW, NCOL, NROW * NCOL, z.data(), CELSIZ, -9999.0, -9999, cel.data(), kUDscList,
           common::pad(dsc, common::kNameLen), EXPNT, next.data(), nullptr, kUWfList,
           common::pad(wf, common::kNameLen), NDSC, dir.data());
    const std::vector<std::string> a = lines_of(dsc), b = lines_of(wf);
    EXPECT_EQ(a.size(), b.size());
    std::vector<Group> groups;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
      if (a[k] == " -9999") {
        EXPECT_EQ(b[k], " -9999");
        ++k;
        EXPECT_EQ(std::stoi(a[k]), static_cast<int32_t>(groups.size()) + 1);
        EXPECT_EQ(a[k], b[k]);
        groups.emplace_back();
      } else {
        groups.back().emplace_back(std::stoi(a[k]), b[k]);
      }
    }
    return groups;
  }
};

TEST_F(MorvaneSlofac, LoneCellTakesItsOwnNumberUnderEveryRule) {
  for (float e : {0.0f, 1.0f, 2.0f, 25.0f, -1.0f}) {
    std::vector<Group> g = run(1, 1, {5}, {1}, {5}, e);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0], (Group{{1, " 1.000"}})) << e;
    EXPECT_EQ(NDSC, 1);
  }
}

// Centre cell 5 of a 3 x 3 grid with cell size 1; every other cell has no flow.
std::vector<float> around(float nw, float n, float ne, float w, float e, float sw, float s,
                          float se) {
  return {nw, n, ne, w, 10, e, sw, s, se};
}

TEST_F(MorvaneSlofac, EqualSharesGiveTheResidualToTheD8Cell) {
  const std::vector<float> z = around(11, 11, 11, 9, 9, 11, 9, 11);   // W, E, S downhill
  const std::vector<int32_t> dir{5, 5, 5, 5, 6, 5, 5, 5, 5};
  std::vector<int32_t> next{1, 2, 3, 4, 6, 6, 7, 8, 9};
  EXPECT_EQ(run(3, 3, z, next, dir, 0)[4], (Group{{4, " 0.333"}, {6, " 0.334"}, {8, " 0.333"}}));
  // The D8 cell uphill of the cell: the residual alone becomes its share.
  const std::vector<float> z2 = around(11, 11, 11, 9, 11, 11, 9, 9);  // W, S, SE downhill
  next[4] = 2;
  EXPECT_EQ(run(3, 3, z2, next, dir, 0)[4],
            (Group{{2, " 0.001"}, {4, " 0.333"}, {8, " 0.333"}, {9, " 0.333"}}));
  // ... and nothing when the shares already add up to one.
  const std::vector<float> z3 = around(11, 11, 11, 9, 9, 9, 9, 11);   // W, E, SW, S downhill
  EXPECT_EQ(run(3, 3, z3, next, dir, 0)[4],
            (Group{{4, " 0.250"}, {6, " 0.250"}, {7, " 0.250"}, {8, " 0.250"}}));
}

// 0.1 + 0.7 + 0.2 is not 1 in binary: no spurious zero share for the cell itself.
TEST_F(MorvaneSlofac, BinaryNoiseAddsNoEntry) {
  const std::vector<float> z = around(11, 11, 11, 9.9f, 9.3f, 11, 9.8f, 11);
  const std::vector<int32_t> dir(9, 5);
  const std::vector<int32_t> next{1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(run(3, 3, z, next, dir, 1)[4], (Group{{4, " 0.100"}, {6, " 0.700"}, {8, " 0.200"}}));
}

TEST_F(MorvaneSlofac, RoundedSharesAboveOneLowerTheD8Share) {
  const std::vector<float> z = around(11, 11, 11, 9.5554f, 9.5554f, 11, 9.8892f, 11);
  const std::vector<int32_t> dir{5, 5, 5, 5, 6, 5, 5, 5, 5};
  const std::vector<int32_t> next{1, 2, 3, 4, 6, 6, 7, 8, 9};
  EXPECT_EQ(run(3, 3, z, next, dir, 1)[4], (Group{{4, " 0.445"}, {6, " 0.444"}, {8, " 0.111"}}));
}

TEST_F(MorvaneSlofac, OutsideAndNoDataNeighboursNeverReceive) {
  // Cell 1 of a 2 x 2 grid: its only lower neighbours are off the grid or no data.
  const std::vector<float> z{10, 11, 11, -9999};
  const std::vector<int32_t> next{1, 2, 3};
  for (float e : {0.0f, 1.0f, 0.5f}) {
    std::vector<Group> g = run(2, 2, z, next, {5, 5, 5, 5}, e);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0], (Group{{1, " 1.000"}})) << e;
  }
}

TEST_F(MorvaneSlofac, FacetSplitFavoursTheFlowDirection) {
  std::vector<int32_t> next{1, 2, 3, 4, 6, 6, 7, 8, 9};
  std::vector<int32_t> dir{5, 5, 5, 5, 6, 5, 5, 5, 5};
  // Steepest descent at pi/6 from east, towards south-east.
  EXPECT_EQ(run(3, 3, around(11, 11, 9.5f, 11, 9, 11, 11, 8.42265f), next, dir, -1)[4],
            (Group{{6, " 0.667"}, {9, " 0.333"}}));
  // Steepest descent exactly along the flow direction: all of it there.
  EXPECT_EQ(run(3, 3, around(11, 11, 9.5f, 11, 9, 11, 11, 9), next, dir, -1)[4],
            (Group{{6, " 1.000"}}));
  // A side neighbour uphill, or no flow: the single entry.
  EXPECT_EQ(run(3, 3, around(11, 11, 11, 11, 9, 11, 11, 8.4f), next, dir, -1)[4],
            (Group{{6, " 1.000"}}));
  dir[4] = 5;
  next[4] = 5;
  EXPECT_EQ(run(3, 3, around(11, 11, 9.5f, 11, 9, 11, 11, 8.4f), next, dir, -1)[4],
            (Group{{5, " 1.000"}}));
}

TEST_F(MorvaneSlofac, LargeExponentSendsAllFlowToTheD8Cell) {
  const std::vector<float> z = around(9, 9, 9, 9, 9, 9, 9, 9);
  const std::vector<int32_t> next{1, 2, 3, 4, 7, 6, 7, 8, 9};
  std::vector<Group> g = run(3, 3, z, next, std::vector<int32_t>(9, 5), 25, 0.0);
  EXPECT_EQ(g[4], (Group{{7, " 1.000"}}));
  EXPECT_EQ(NDSC, 9);
}

}  // namespace
}  // namespace morvane::testing
