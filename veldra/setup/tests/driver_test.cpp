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
