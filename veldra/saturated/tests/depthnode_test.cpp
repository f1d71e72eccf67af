// The depth-node rules: pressure-gradient factor, caps, the upward-flux
// correction, flat and level cells, progress lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "satfixture.h"
#include "veldra/saturated/depthnode.h"
#include "veldra/saturated/saturated.h"
#include "veldra/saturated/series.h"

namespace {

using sattest::SatRun;
using sattest::CellCase;

TEST(veldra_saturated_depthnode, BetaFromLateralFlowKeyword) {
  const double B1 = std::cos(0.5);
  struct Case {
    const char* FLOWDIR;
    float RIKZERO;
    double want;
  };
  const Case cases[] = {
      {"slope", 0.2f, B1 * B1},
      {"hydro", 0.2f, 1.0},
      {"gener", 0.2f, B1 * B1 - 0.2f},
      {"Slope", 0.2f, B1 * B1 - 0.2f},   // case matters
      {" slop", 0.2f, B1 * B1 - 0.2f},
      {"hydro", static_cast<float>(B1), 0.0},  // background raised to cos(slope)
      {"slope", static_cast<float>(B1 + 2e-6), B1 * B1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(veldra::beta_factor(c.FLOWDIR, B1, c.RIKZERO), c.want) << c.FLOWDIR << " " << c.RIKZERO;
}

// The coupled drainage takes the factor in single precision and without the
// cut-off at RIKZERO = cos(slope): float products, not rounded double ones.
TEST(veldra_saturated_depthnode, GradientFactorInSinglePrecision) {
  const float B = std::cos(0.5f);
  const float r = 0.3f;
  EXPECT_EQ(veldra::gradient_factor("slope", B, r), B * B);
  EXPECT_EQ(veldra::gradient_factor("gener", B, r), B * B - r);
  EXPECT_EQ(veldra::gradient_factor("gener", B, B), B * B - B);   // no cut-off
  EXPECT_EQ(veldra::gradient_factor("hydro", B, r), 1.0f);
  const double wide = static_cast<double>(B) * B;
  EXPECT_NE(static_cast<double>(veldra::gradient_factor("slope", B, r)), wide);
}

// A cell is counted once however many of its series fail; a change that is
// not a number neither ends a series nor counts it; the fewest-terms clamp.
TEST(veldra_saturated_depthnode, SeriesTallyCountsACellOnce) {
  int32_t NCC = 4, NV = 0;
  bool LCV = true;
  veldra::SeriesTally t{0, veldra::terms_start(50), &NCC, &LCV, &NV};
  EXPECT_EQ(t.NMN, 51);
  EXPECT_TRUE(t.nonconvergent());
  EXPECT_FALSE(t.nonconvergent());
  EXPECT_EQ(NCC, 5);
  EXPECT_EQ(NV, 1);
  EXPECT_FALSE(LCV);
  t.used(7);
  t.used(3);
  EXPECT_EQ(t.NMX, 7);
  EXPECT_EQ(t.NMN, 3);
  EXPECT_EQ(t.terms, 10);
  const double tol = static_cast<double>(1e-6f);
  EXPECT_TRUE(veldra::SeriesTally::converged(tol));
  EXPECT_FALSE(veldra::SeriesTally::unconverged(tol));
  EXPECT_TRUE(veldra::SeriesTally::unconverged(std::nextafter(tol, 1.0)));
  EXPECT_FALSE(veldra::SeriesTally::converged(std::nan("")));
  EXPECT_FALSE(veldra::SeriesTally::unconverged(std::nan("")));
  EXPECT_EQ(veldra::terms_start(INT32_MAX), INT32_MAX);
  int32_t fewest = 51;
  veldra::SeriesTally::clamp(fewest, 0);   // no series: the most
  EXPECT_EQ(fewest, 0);
  fewest = 3;
  veldra::SeriesTally::clamp(fewest, 7);
  EXPECT_EQ(fewest, 3);
}

// Water table at the surface, hydrostatic: every node capped at P = Z.  On the
// steep cell friction and pore pressure sum below zero, leaving cohesion alone.
TEST(veldra_saturated_depthnode, CapsOfPressureAndFactorOfSafety) {
  CellCase s;
  s.FLOWDIR = "hydro";
  s.DEPTH = 0;
  int32_t NCCS = 0;
  SatRun run(s, "dn1");
  veldra::brenik(run.r, 4, 12, run.path("l.txt"), veldra::kULog, NCCS);
  for (int j = 1; j <= 21; ++j) EXPECT_EQ(run.r.model.P(j), run.r.model.BLINE(j)) << j;
  const double d60 = sattest::rad(60);
  EXPECT_NEAR(run.r.grids.FSMIN(4), s.C / (s.UWS * 2 * std::sin(d60) * std::cos(d60)), 1e-6);
  EXPECT_FLOAT_EQ(run.r.grids.ZFMIN(4), 2.0f);
  EXPECT_NEAR(run.r.grids.PMIN(4), 2.0, 1e-6);

  // Cohesion large enough that every node is capped at 10: the top node wins the tie.
  CellCase strong = s;
  strong.C = 1e6f;
  SatRun run2(strong, "dn2");
  veldra::brenik(run2.r, 4, 12, run2.path("l.txt"), veldra::kULog, NCCS);
  for (int i : {1, 2, 4}) {
    EXPECT_EQ(run2.r.grids.FSMIN(i), 10.0f);
    EXPECT_EQ(run2.r.grids.ZFMIN(i), 0.0f);
    EXPECT_EQ(run2.r.grids.PMIN(i), 0.0f);
  }
  EXPECT_EQ(run2.r.grids.FSMIN(3), 11.0f);
  EXPECT_EQ(run2.r.grids.ZFMIN(3), 2.0f);
}

// A node at 0.01 (single precision) counts as the surface.
TEST(veldra_saturated_depthnode, ShallowNodeRule) {
  CellCase s;
  s.slope_deg = {60};
  s.ZMIN = 0.01f;
  s.ZMAX = 0.03f;
  s.NZS = 2;
  s.FLAG = -1;
  s.C = 0;
  int32_t NCCS = 0;
  SatRun run(s, "dn3");
  veldra::brenik(run.r, 1, 12, run.path("l.txt"), veldra::kULog, NCCS);
  const std::string text = run.text("l.txt");
  const size_t first = text.find("  60.0\n") + 7;
  EXPECT_EQ(text.substr(first + 26, 12), "  10.000    ") << text;
  EXPECT_NE(text.substr(first + 40 + 26, 12), "  10.000    ") << text;
}

struct Column {
  std::vector<double> Z, P;
};

// Steady column with upward background flux: FLOWDIR general, beta = cos^2 + 0.2.
CellCase upward_case() {
  CellCase s;
  s.FLOWDIR = "gener";
  s.RIKZERO = -0.2f;
  s.CAPT = {10000, 20000};
  s.NOUT = 1;
  return s;
}

Column upward_ref(const CellCase& s, float deg, bool corrected) {
  const double c = std::cos(sattest::rad(deg)), beta = c * c + 0.2;
  Column col;
  double newdep = 0;
  for (int j = 0; j <= s.NZS; ++j) {
    const double Z = 0.1 * j;
    col.Z.push_back(Z);
    col.P.push_back(std::min(beta * (Z - s.DEPTH), beta * Z));
    if (col.P.back() < 0) newdep = Z;
  }
  if (corrected)
    for (size_t j = 0; j < col.P.size(); ++j) {
      if (col.Z[j] < newdep - 1e-9 && col.P[j] > 0) col.P[j] = 0;
      if (col.Z[j] >= newdep - 1e-9 && col.P[j] >= 0) col.P[j] = beta * (col.Z[j] - newdep);
    }
  return col;
}

double min_fs(const CellCase& s, float deg, const Column& col, double* zmin) {
  double best = 1e25;
  for (size_t j = 0; j < col.Z.size(); ++j) {
    const double fs = sattest::fs_ref(col.Z[j], col.P[j], sattest::rad(deg), sattest::rad(s.PHI), s.C,
                                      s.UWS, s.UWW);
    if (fs < best - 1e-12) {
      best = fs;
      *zmin = col.Z[j];
    }
  }
  return best;
}

// Every routine forms the factor of safety from the corrected head, so the FS
// recomputed from the reported PMIN at ZFMIN is the reported FSMIN.
TEST(veldra_saturated_depthnode, UpwardFluxCorrection) {
  const CellCase s = upward_case();
  CellCase ms = s;
  ms.NTS = 1;
  ms.JSAV = {0, 1};
  const std::string profil = common::pad("VDlist_z_p_fs_", 18);
  int32_t NCCS = 0;
  SatRun bren(s, "dn4"), pel(s, "dn4p"), fin(ms, "dn5"), inf(ms, "dn5i");
  veldra::brenik(bren.r, 4, 12, bren.path("l.txt"), veldra::kULog, NCCS);
  veldra::pelland(pel.r, 4, 12, pel.path("l.txt"), veldra::kULog);
  veldra::satfin(fin.r, 4, veldra::kULog, 12, NCCS, profil);
  veldra::satinf(inf.r, 4, veldra::kULog, 12, NCCS, profil);
  for (SatRun* run : {&bren, &pel, &fin, &inf}) {
    const veldra::GRIDS& g = run->r.grids;
    for (int i : {1, 2, 4}) {
      const float deg = s.slope_deg[static_cast<size_t>(i - 1)];
      const Column raw = upward_ref(s, deg, false), cor = upward_ref(s, deg, true);
      double z_raw = 0, z = 0;
      const double fs_raw = min_fs(s, deg, raw, &z_raw), fs = min_fs(s, deg, cor, &z);
      ASSERT_GT(std::fabs(fs - fs_raw), 1e-3) << "the correction acts at cell " << i;
      EXPECT_NEAR(g.FSMIN(i), fs, 2e-6 * fs) << i;
      EXPECT_NEAR(g.ZFMIN(i), z, 1e-6) << i;
      EXPECT_NEAR(g.PMIN(i), cor.P[static_cast<size_t>(std::lround(z * 10))], 1e-6) << i;
      const double again = sattest::fs_ref(g.ZFMIN(i), g.PMIN(i), sattest::rad(deg),
                                           sattest::rad(s.PHI), s.C, s.UWS, s.UWW);
      EXPECT_NEAR(again, g.FSMIN(i), 2e-6 * again) << i;
    }
  }
}

// The correction on hand-set heads: without a negative head every node with
// P >= 0 becomes hydrostatic from the surface; otherwise from the deepest
// negative node, with positive heads above it set to 0.
TEST(veldra_saturated_depthnode, UpwardFluxCorrectionRule) {
  struct Case {
    std::vector<double> P, want;
  };
  const double beta = 0.8;
  const Case cases[] = {
      {{0.3, 0.1, 0.2, 0.0}, {0.0, 0.4 * beta, 0.8 * beta, 1.2 * beta}},
      {{0.3, -0.1, 0.2, 0.5}, {0.0, -0.1, 0.4 * beta, 0.8 * beta}},
      {{-0.3, 0.1, -0.2, 0.5}, {-0.3, 0.0, -0.2, 0.4 * beta}},
  };
  for (const Case& c : cases) {
    CellCase s;
    s.slope_deg = {30};
    s.NZS = 3;
    s.ZMAX = 1.2f;
    s.RIKZERO = -0.1f;
    SatRun run(s, "dn6");
    run.r.model.BETA = beta;
    veldra::CellSetup cs;
    cs.ZINC = 0.4;
    for (int j = 1; j <= 4; ++j) run.r.model.P(j) = c.P[static_cast<size_t>(j - 1)];
    veldra::upward_flux_correction(run.r, cs, 1);
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(run.r.model.P(j), c.want[static_cast<size_t>(j - 1)], 1e-12) << j;
    run.r.grids.RIKZERO(1) = 0;  // no upward flux: untouched
    run.r.model.P(2) = 7;
    veldra::upward_flux_correction(run.r, cs, 1);
    EXPECT_EQ(run.r.model.P(2), 7.0);
  }
}

// A level cell analysed (SLOMIN 0): no slope terms, FS 10 at every node; one
// node only with NZS 0.
TEST(veldra_saturated_depthnode, LevelCellAndSingleNode) {
  CellCase s;
  s.slope_deg = {0, 30};
  s.SLOMIN_deg = 0;
  s.NZS = 0;
  s.ZMIN = 1.5f;
  int32_t NCCS = 0;
  SatRun run(s, "dn7");
  veldra::brenik(run.r, 2, 12, run.path("l.txt"), veldra::kULog, NCCS);
  EXPECT_EQ(run.r.grids.FSMIN(1), 10.0f);
  EXPECT_EQ(run.r.grids.ZFMIN(1), 1.5f);
  const double d = sattest::rad(30);
  const double P = std::cos(d) * std::cos(d) * (1.5 - 1.05) + run.r.model.PTRAN(1);
  EXPECT_NEAR(run.r.grids.FSMIN(2),
              sattest::fs_ref(1.5, P, d, sattest::rad(s.PHI), s.C, s.UWS, s.UWW), 1e-6);
}

// Fewer cells computed than IMAX: the rest keep 0; and progress lines.
TEST(veldra_saturated_depthnode, ProgressAndCellCount) {
  CellCase s;
  s.slope_deg.assign(4002, 1.0f);  // all flat
  int32_t NCCS = 0;
  SatRun run(s, "dn8");
  veldra::brenik(run.r, 4001, 12, run.path("l.txt"), veldra::kULog, NCCS);
  EXPECT_EQ(run.r.grids.FSMIN(4001), 11.0f);
  EXPECT_EQ(run.r.grids.FSMIN(4002), 0.0f);
  EXPECT_EQ(run.text("console.txt"),
            " Starting saturated-zone\n computations for finite-depth\n Cells completed: \n"
            "  2000\n  4000\n  4001  cells completed\n");
}

}  // namespace
