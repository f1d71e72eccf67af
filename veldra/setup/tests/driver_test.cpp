// Run driver: uniform switches, one-zone header copy, and the cell-by-slot
// stride when the slope grid has fewer data cells than IMAX.
#include "veldra/setup/driver.h"

#include <gtest/gtest.h>

#include "setup_fixture.h"
#include "veldra/setup/rnoff.h"

namespace {

using setup_test::Ini;
using setup_test::write_grid;

class VeldraSetupDriver : public setup_test::SetupDir {};

// Only a switch below 0 reads its grid: minus zero is the uniform value 0.
TEST_F(VeldraSetupDriver, MinusZeroSwitchesTakeTheUniformValue) {
  Ini ini;
  ini.uniform = "-0.0 -0.0 -0.0 1.0";
  ini.zmax = ini.depth = ini.rizero = "missing.asc";
  ini.write();
  write_grid("slope.asc", 3, {"1 2 3"});
  auto r = prepare();
  for (int32_t I = 1; I <= 3; ++I) {
    EXPECT_EQ(r->grids.ZMAX(I), 0.0f);
    EXPECT_EQ(r->grids.DEPTH(I), 0.0f);
    EXPECT_EQ(r->grids.RIZERO(I), 0.0f);
  }
  EXPECT_EQ(r->model.PARAMI, r->model.PARAM);   // one zone: no zone grid, its header copied
  EXPECT_EQ(r->grids.SLO(2), 2.0f * veldra::kDG2RAD);
}

// Each switch below 0 reads its own grid into its own array, in the order
// background rate, water-table depth, lower-boundary depth; a grid with
// another data-cell count is only a log warning, and the last grid read gives
// the whole grid of the result layout.
TEST_F(VeldraSetupDriver, OptionalGridsFillTheirArraysInOrder) {
  Ini ini;
  ini.uniform = "-1.0 -1.0 -1.0 1.0";
  ini.rizero = "rizero.asc";
  ini.depth = "depth.asc";
  ini.zmax = "zmax.asc";
  ini.write();
  write_grid("slope.asc", 3, {"1 2 3"});
  write_grid("rizero.asc", 3, {"0.1 0.2 0.3"});
  write_grid("depth.asc", 3, {"1.5 -9999 2.5"});
  write_grid("zmax.asc", 3, {"4 5 6"});
  auto r = prepare();
  const auto& g = r->grids;
  EXPECT_EQ(g.RIZERO(1), 0.1f);
  EXPECT_EQ(g.RIZERO(3), 0.3f);
  EXPECT_EQ(g.DEPTH(1), 1.5f);
  EXPECT_EQ(g.DEPTH(2), 2.5f);
  EXPECT_EQ(g.DEPTH(3), 0.0f);   // not read: the depth grid has one data cell less
  EXPECT_EQ(g.ZMAX(1), 4.0f);
  EXPECT_EQ(g.ZMAX(3), 6.0f);
  EXPECT_EQ(g.PF1(2), 5.0f);     // whole grid of the lower-boundary depth grid
  const auto l = log(*r);
  const auto first = std::find(l.begin(), l.end(), " Background infiltration rate grid");
  ASSERT_NE(first, l.end());
  EXPECT_EQ(std::vector<std::string>(first, first + 8),
            (std::vector<std::string>{" Background infiltration rate grid",
                                      " rizero.asc  3  data cells",
                                      " Initial water-table depth grid", " depth.asc  2  data cells",
                                      " Grid mismatch depth.asc", " Maximum depth grid",
                                      " zmax.asc  3  data cells",
                                      " Adjusted steady infiltration rate at   0  cells"}));
  const auto c = console(*r);
  EXPECT_EQ(std::find(c.begin(), c.end(), " Grid mismatch depth.asc"), c.end());
}

// IMAX 5 on a grid of 3 data cells: 3 cells are computed, every per-period
// slot still has the stride 5, and cells 4 and 5 keep 0.
TEST_F(VeldraSetupDriver, FewerDataCellsThanImaxKeepTheStride) {
  Ini ini;
  ini.counts = "5 1 3 9 1 100";
  ini.model = "10 100 2 0.0 9810.0 8.0 1";
  ini.cri = "10 2";
  ini.capt = "0 4 8";
  ini.rain = {"none", "none"};
  ini.write();
  write_grid("slope.asc", 3, {"1 2 3"});
  auto r = prepare();
  veldra::rnoff(*r);
  EXPECT_EQ(r->IMX1, 3);
  const auto& RIK = r->grids.RIK;
  ASSERT_EQ(RIK.size(), 10);
  for (int32_t I = 1; I <= 3; ++I) {
    EXPECT_EQ(RIK(veldra::slot_index(5, 1, I)), 1.0f);
    EXPECT_EQ(RIK(veldra::slot_index(5, 2, I)), 0.5f);
  }
  for (int64_t k : {4, 5, 9, 10}) EXPECT_EQ(RIK(k), 0.0f);
  const auto c = console(*r);
  EXPECT_NE(std::find(c.begin(), c.end(), " Value of imax exceeds number of grid cells."), c.end());
}

}  // namespace
