/*
 * Checks the index sort of elevations and the passes that then reorder cells so that each comes
 * before its downslope cell. The sort is compared with a second heapsort, because the order of
 * equal values counts as well as the ascending order. The pass tests send elevations and downslope
 * cell numbers through elevation_order and correct_order and read the number of corrections from
 * the log. Cell numbers and indices count from 1.
 */
#include <algorithm>
#include <numeric>
#include <random>

#include "morvane/order.h"
#include "morvane/tests/fixture.h"

namespace morvane::testing {
namespace {

std::vector<int32_t> sorted_index(const std::vector<float>& ra) {
  std::vector<int32_t> ndx(ra.size());
  sindex(static_cast<int32_t>(ra.size()), ra.data(), ndx.data());
  return ndx;
}

// The order of equal elevations is visible in every output of the run.
TEST(MorvaneSindex, EqualValuesComeInHeapOrder) {
  // Nothing moves while a heap of two equal values is built; then index 1 leaves the root for the
  // last place, giving {2, 1}.
  EXPECT_EQ(sorted_index({5, 5}), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(sorted_index({5, 5, 5}), (std::vector<int32_t>{2, 3, 1}));
  EXPECT_EQ(sorted_index({5, 5, 5, 5}), (std::vector<int32_t>{2, 3, 4, 1}));
  EXPECT_EQ(sorted_index({9.5554f, 10, 9.5554f, 9.8892f}), (std::vector<int32_t>{1, 3, 4, 2}));
}

// The index heapsort step by step, on the index array alone.
std::vector<int32_t> reference_heapsort(const std::vector<float>& values) {
  // Needs at least two values, since the loop ends only when ir comes down to exactly 1.
  const int32_t n = static_cast<int32_t>(values.size());
  std::vector<int32_t> ndx(n + 1);
  // Shifted by one so that ra[1] is the first value, matching the indices in ndx.
  const float* ra = values.data() - 1;
  for (int32_t k = 1; k <= n; ++k) ndx[k] = k;
  int32_t l = n / 2 + 1, ir = n;
  for (;;) {
    int32_t t;
    if (l > 1) {
      // While l is above 1 the heap is still being built, from the last parent back to the root.
      t = ndx[--l];
    } else {
      // The heap stands: its largest entry goes to place ir, and the entry displaced from there is
      // sifted down from the root.
      t = ndx[ir];
      ndx[ir] = ndx[1];
      if (--ir == 1) {
        ndx[1] = t;
        break;
      }
    }
    const float q = ra[t];
    int32_t i = l, j = 2 * l;
    while (j <= ir) {
      // Both comparisons are strict, so a tie takes the left child and an equal child does not
      // move up. Using <= would still sort but would change the order of equal values.
      if (j < ir && ra[ndx[j]] < ra[ndx[j + 1]]) ++j;
      if (!(q < ra[ndx[j]])) break;
      ndx[i] = ndx[j];
      i = j;
      j *= 2;
    }
    ndx[i] = t;
  }
  return std::vector<int32_t>(ndx.begin() + 1, ndx.end());
}

TEST(MorvaneSindex, SortsAnyInputIntoAPermutation) {
  std::mt19937 gen(7);
  for (int n : {2, 3, 17, 1000}) {
    std::vector<float> ra(n);
    // For n = 1000 the values lie in 0 to 334, so ties are certain.
    std::uniform_int_distribution<int> d(0, n / 3 + 1);  // many ties
    for (auto& v : ra) v = static_cast<float>(d(gen));
    std::vector<int32_t> ndx = sorted_index(ra);
    std::vector<int32_t> seen = ndx;
    std::sort(seen.begin(), seen.end());
    std::vector<int32_t> all(n);
    std::iota(all.begin(), all.end(), 1);
    ASSERT_EQ(seen, all) << n;
    for (int k = 1; k < n; ++k) ASSERT_LE(ra[ndx[k - 1] - 1], ra[ndx[k] - 1]) << n;
    // Ascending order alone would let equal values stand in any order; this pins them down.
    ASSERT_EQ(ndx, reference_heapsort(ra)) << n;
  }
}

struct Passes {
  std::vector<int32_t> INDX, LKUP, RNDX, ORDR;
  bool converged;
};

// CELS holds each cell's downslope cell, or its own number when it has none. ITMAX limits the
// passes, the last one without corrections included.
Passes run_passes(common::Io& io, const std::vector<float>& PF, const std::vector<int32_t>& CELS,
                  int32_t ITMAX) {
  const int32_t n = static_cast<int32_t>(PF.size());
  Passes p{std::vector<int32_t>(n), std::vector<int32_t>(n), std::vector<int32_t>(n),
           std::vector<int32_t>(n), false};
  elevation_order(n, PF.data(), p.INDX.data(), p.LKUP.data());
  p.converged = correct_order(io, p.INDX.data(), p.LKUP.data(), CELS.data(), n, n, ITMAX,
                              p.RNDX.data(), p.ORDR.data(), kLog);
  return p;
}

using MorvanePasses = MorvaneTest;

// Equal elevations draining east: the sort puts the cells in an order the
// passes must repair.
TEST_F(MorvanePasses, FlatRowIsRepairedInOnePass) {
  // The sort gives 2, 3, 1, so highest first is 1, 3, 2. Cell 2 drains to cell 3 behind its back,
  // which costs the one correction.
  Passes p = run_passes(io, {10, 10, 10}, {2, 3, 3}, 5);
  EXPECT_TRUE(p.converged);
  EXPECT_EQ(p.RNDX, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(p.ORDR, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(log_lines(), (std::vector<std::string>{" iteration  1",
                                                   " iteration   1  corrections   1",
                                                   " iteration  2",
                                                   " iteration   2  corrections   0"}));
}

TEST_F(MorvanePasses, LowerDownslopeCellsNeedNoCorrection) {
  // Highest first is 1, 3, 2 and already fits the directions, so a single pass is enough.
  Passes p = run_passes(io, {3, 1, 2}, {3, 2, 2}, 1);
  EXPECT_TRUE(p.converged);
  EXPECT_EQ(p.RNDX, (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(p.ORDR, (std::vector<int32_t>{1, 3, 2}));
}

// Directions that climb: each pass moves a cell one step and goes on.
TEST_F(MorvanePasses, ClimbingChainNeedsThreePasses) {
  // Highest first is 3, 2, 1, the reverse of what is needed. The corrections rise from 1 to 2
  // before they reach 0, so a growing count does not mean failure.
  Passes p = run_passes(io, {10, 20, 30}, {2, 3, 3}, 3);
  EXPECT_TRUE(p.converged);
  EXPECT_EQ(p.RNDX, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(p.ORDR, (std::vector<int32_t>{1, 2, 3}));
  std::vector<std::string> log = log_lines();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[1], " iteration   1  corrections   1");
  EXPECT_EQ(log[3], " iteration   2  corrections   2");
  EXPECT_EQ(log[5], " iteration   3  corrections   0");
}

TEST_F(MorvanePasses, CycleNeverConverges) {
  // Each cell drains to the other, so no order suits both and only ITMAX ends the passes.
  Passes p = run_passes(io, {10, 10}, {2, 1}, 4);
  EXPECT_FALSE(p.converged);
  std::vector<std::string> log = log_lines();
  ASSERT_EQ(log.size(), 8u);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(log[2 * k + 1], " iteration   " + std::to_string(k + 1) + "  corrections   1");
}

TEST_F(MorvanePasses, OneCellAndNoCell) {
  Passes one = run_passes(io, {7}, {1}, 2);
  EXPECT_TRUE(one.converged);
  EXPECT_EQ(one.INDX, std::vector<int32_t>{1});
  EXPECT_EQ(one.RNDX, std::vector<int32_t>{1});
  EXPECT_EQ(one.ORDR, std::vector<int32_t>{1});
  // Both runs write to the same log, which log_lines closes, so it is read only after the second.
  Passes none = run_passes(io, {}, {}, 2);
  EXPECT_TRUE(none.converged);
  EXPECT_EQ(log_lines(), (std::vector<std::string>{" iteration  1",
                                                   " iteration   1  corrections   0",
                                                   " iteration  1",
                                                   " iteration   1  corrections   0"}));
}

}  // namespace
}  // namespace morvane::testing
