// Background infiltration: the adjustment against the slope and the exfiltration total.
#include "veldra/setup/steady.h"

#include <gtest/gtest.h>

#include <cmath>

#include "setup_fixture.h"

namespace {

using setup_test::Ini;
using setup_test::write_grid;

class VeldraSetupSteady : public setup_test::SetupDir {
 protected:
  // One row of cells with the given slopes (degrees) and background rates.
  void write_inputs(const std::string& slopes, const std::string& rates, int n, Ini& ini) {
    ini.counts = std::to_string(n) + " 1 " + std::to_string(n) + " 9 1 100";
    ini.uniform = "2.0 1.0 -1.0 1.0";
    ini.rizero = "rizero.asc";
    ini.write();
    write_grid("slope.asc", n, {slopes});
    write_grid("rizero.asc", n, {rates});
  }
  static std::vector<std::string> block(int cell, const char* corrected, const char* original) {
    return {" Adjusted steady infiltration rate, cell   " + std::to_string(cell),
            std::string(" Corrected rizero/Ks =   ") + corrected,
            std::string(" Original rizero, ks  ") + original, " Set pore presssures to zero"};
  }
  static std::vector<std::string> adjustments(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    bool in_block = false;
    for (const auto& l : log) {
      if (l.rfind(" Adjusted steady infiltration rate, cell", 0) == 0) in_block = true;
      if (in_block) out.push_back(l);
      if (l == " Set pore presssures to zero") in_block = false;
    }
    return out;
  }
};

// A ratio at or above cos^2 of the slope becomes the cosine.  The slope in
// single-precision radians puts cos^2(30 deg) just below 0.75, so 0.75 itself
// is adjusted and the float just below it is not.
TEST_F(VeldraSetupSteady, AdjustsRatesAtOrAboveTheSlopeLimit) {
  Ini ini;
  ini.zones[0].second = "0 30 2e4 5e-5 1.0 .45 .05 -1";
  write_inputs("30 30 0 45 30 30", "0.8 0.7 1.0 0.5 0.75 0.74999994", 6, ini);
  auto r = prepare();
  std::vector<std::string> expected;
  for (const auto& b : {block(1, "0.866025", "0.800000  1.00000"),
                        block(3, "1.00000", "1.00000  1.00000"),
                        block(4, "0.707107", "0.500000  1.00000"),
                        block(5, "0.866025", "0.750000  1.00000")})
    expected.insert(expected.end(), b.begin(), b.end());
  const auto l = log(*r);
  EXPECT_EQ(adjustments(l), expected);
  EXPECT_EQ(l.back(), " Adjusted steady infiltration rate at   4  cells");
  const auto c = console(*r);
  EXPECT_EQ(c.at(c.size() - 2), " Testing and adjusting steady infiltration rates");
  EXPECT_EQ(c.back(), " Adjusted steady infiltration rate at   4  cells");
  const auto& g = r->grids;
  EXPECT_EQ(g.RIKZERO(1), static_cast<float>(std::cos(static_cast<double>(g.SLO(1)))));
  EXPECT_EQ(g.RIKZERO(2), 0.7f);
  EXPECT_EQ(g.RIKZERO(6), 0.74999994f);
  EXPECT_EQ(r->model.SUMEX, 0.0);   // no water table at the surface
}

// A zone without conductivity gets the ratio 1, which is always adjusted.
TEST_F(VeldraSetupSteady, ZeroConductivityIsAlwaysAdjusted) {
  Ini ini;
  ini.model = "10 100 1 0.0 9810.0 8.0 2";
  ini.zone = "zones.asc";
  ini.zones = {{"zone 1", "0 30 2e4 5e-5 1.0 .45 .05 -1"}, {"zone 2", "0 30 2e4 5e-5 0 .45 .05 -1"}};
  write_inputs("30 30", "0.1 0.7", 2, ini);
  write_grid("zones.asc", 2, {"1 2"});
  auto r = prepare();
  EXPECT_EQ(adjustments(log(*r)), block(2, "0.866025", "0.700000  0.000000"));
  EXPECT_EQ(log(*r).back(), " Adjusted steady infiltration rate at   1  cells");
}

// Upward flux counts only where the water table is exactly at the surface.
TEST_F(VeldraSetupSteady, SumsExfiltrationOfCellsWithTheWaterTableAtTheSurface) {
  Ini ini;
  ini.uniform = "2.0 -1.0 -1.0 1.0";
  ini.depth = "depth.asc";
  ini.rizero = "rizero.asc";
  ini.counts = "4 1 4 9 1 100";
  ini.write();
  write_grid("slope.asc", 4, {"10 10 10 10"});
  write_grid("rizero.asc", 4, {"-2 -0.5 -1 0.5"});
  write_grid("depth.asc", 4, {"0 0 1 0"});
  auto r = prepare();
  EXPECT_EQ(r->model.SUMEX, 2.5);
  EXPECT_EQ(log(*r).back(), " Adjusted steady infiltration rate at   0  cells");
}

}  // namespace
