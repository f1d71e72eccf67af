// brenik and pelland on small runs against independent reference formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "satfixture.h"
#include "veldra/saturated/saturated.h"

namespace {

using sattest::SatRun;
using sattest::CellCase;

struct Expect {
  double fsmin, zfmin, pmin;
};

// Minimum over the column of one cell, from reference transient heads.
template <class Ptran>
Expect column_ref(const CellCase& s, float slope_deg, Ptran&& ptran) {
  const double slope = sattest::rad(slope_deg);
  const double beta = std::cos(slope) * std::cos(slope);
  Expect e{1e25, 0, 0};
  for (int j = 0; j <= s.NZS; ++j) {
    const double Z = s.ZMIN + j * (s.ZMAX - s.ZMIN) / s.NZS;
    double P = beta * (Z - s.DEPTH) + ptran(Z, std::cos(slope));
    if (P > beta * Z) P = beta * Z;
    const double fs = sattest::fs_ref(Z, P, slope, sattest::rad(s.PHI), s.C, s.UWS, s.UWW);
    if (fs < e.fsmin - 1e-12) e = {fs, Z, P};
  }
  return e;
}

void expect_cells(SatRun& run, const CellCase& s, const std::vector<Expect>& want) {
  for (int32_t i = 1; i <= run.cells(); ++i) {
    const Expect& e = want[static_cast<size_t>(i - 1)];
    EXPECT_NEAR(run.r.grids.FSMIN(i), e.fsmin, 2e-6 * e.fsmin) << "cell " << i;
    EXPECT_NEAR(run.r.grids.ZFMIN(i), e.zfmin, 1e-6) << "cell " << i;
    EXPECT_NEAR(run.r.grids.PMIN(i), e.pmin, 2e-6 + 2e-6 * std::fabs(e.pmin)) << "cell " << i;
  }
  (void)s;
}

// Reference results of every cell for a given transient head.
template <class Ptran>
std::vector<Expect> cells_ref(const CellCase& s, Ptran&& ptran) {
  std::vector<Expect> out;
  for (float deg : s.slope_deg) {
    if (sattest::rad(deg) < sattest::rad(s.SLOMIN_deg))
      out.push_back({11, s.ZMAX, 0});
    else
      out.push_back(column_ref(s, deg, ptran));
  }
  return out;
}

TEST(veldra_saturated_brenik, FiniteDepthAfterRainMatchesImageSeries) {
  CellCase s;
  s.CAPT = {0, 3600};
  int32_t NCCS = 0;
  SatRun run(s, "bren1");
  veldra::brenik(run.r, run.cells(), 12, run.path("list.txt"), veldra::kULog, NCCS);
  expect_cells(run, s, cells_ref(s, [&](double Z, double cosd) {
                 const double D1 = s.DIF / (cosd * cosd);
                 return 0.5 * (sattest::finite_ref(7200, Z, s.ZMAX, D1) -
                               sattest::finite_ref(3600, Z, s.ZMAX, D1));
               }));
  EXPECT_EQ(NCCS, 0);
  EXPECT_EQ(run.r.grids.NV(1), 0);
}

// An independent form of the finite-layer solution (Fourier series) at long
// times, where many images count and the base holds the water.
TEST(veldra_saturated_brenik, LongTimeMatchesFourierSolution) {
  for (float deg : {30.0f, 60.0f}) {
    CellCase s;
    s.slope_deg = {deg};
    s.ZMAX = 1.2f;
    s.NZS = 12;
    s.DEPTH = 0.6f;
    s.CAPT = {0, 36000};
    s.T = 36000;
    int32_t NCCS = 0;
    SatRun run(s, "bren2");
    veldra::brenik(run.r, 1, 12, run.path("list.txt"), veldra::kULog, NCCS);
    const double c = std::cos(sattest::rad(deg));
    const double D1 = s.DIF / (c * c), L = 1.2, t = 36000;
    for (int j = 0; j <= 12; ++j) {
      const double Z = 0.1 * j;
      const double want = 0.5 * sattest::slab_ref(t, Z, L, D1);
      EXPECT_NEAR(run.r.model.PTRAN(j + 1), want, 2e-5 * want) << deg << " deg, Z " << Z;
    }
  }
}

TEST(veldra_saturated_brenik, TermCountsAndNonconvergence) {
  struct Case {
    int32_t MMAX;
    std::vector<float> CAPT;
    int32_t nccs, nmx, nmn;
  };
  const Case cases[] = {
      {1, {0, 7200}, 3, 1, 1},          // one pair never meets the test: every cell counts once
      {0, {0, 7200}, 0, 0, 0},          // empty series
      {100, {10000, 20000}, 0, 0, 101}, // rain after T: no series evaluated
  };
  for (const Case& c : cases) {
    CellCase s;
    s.MMAX = c.MMAX;
    s.CAPT = c.CAPT;
    int32_t NCCS = 0;
    SatRun run(s, "bren3");
    veldra::brenik(run.r, run.cells(), 12, run.path("list.txt"), veldra::kULog, NCCS);
    EXPECT_EQ(NCCS, c.nccs) << c.MMAX;
    EXPECT_EQ(run.r.grids.NV(1), c.nccs ? 1 : 0);
    EXPECT_EQ(run.r.grids.NV(3), 0);  // flat
    const std::string log = run.text("log.txt");
    EXPECT_NE(log.find(" Max. terms used by error-function series  " + std::to_string(c.nmx) + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" Min. terms used by error-function series  " + std::to_string(c.nmn) + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" Saturated-zone nonconvergent cells: \n  " + std::to_string(c.nccs) + "\n"),
              std::string::npos)
        << log;
    if (c.MMAX != 1) {  // no transient head: the steady profile
      CellCase st = s;
      expect_cells(run, st, cells_ref(st, [](double, double) { return 0.0; }));
    }
  }
}

// A negative diffusivity makes every term not a number: each series stops
// after its first term, nothing counts as nonconvergent, and no NaN becomes
// the minimum.
TEST(veldra_saturated_brenik, NotANumberEndsSeries) {
  CellCase s;
  s.slope_deg = {30};
  s.DIF = -5e-5f;
  int32_t NCCS = 0;
  SatRun run(s, "bren5");
  veldra::brenik(run.r, 1, 12, run.path("list.txt"), veldra::kULog, NCCS);
  EXPECT_EQ(NCCS, 0);
  EXPECT_TRUE(std::isnan(run.r.model.PTRAN(5)));
  EXPECT_EQ(run.r.grids.FSMIN(1), 10.0f);  // only the surface node has a number
  EXPECT_EQ(run.r.grids.ZFMIN(1), 0.0f);
  const std::string log = run.text("log.txt");
  EXPECT_NE(log.find(" Max. terms used by error-function series  1\n"), std::string::npos) << log;
}

// One pair of images with MMAX 1 is what the routine sums.
TEST(veldra_saturated_brenik, TruncatedSeriesUsesPartialSum) {
  CellCase s;
  s.MMAX = 1;
  int32_t NCCS = 0;
  SatRun run(s, "bren4");
  veldra::brenik(run.r, run.cells(), 12, run.path("list.txt"), veldra::kULog, NCCS);
  expect_cells(run, s, cells_ref(s, [&](double Z, double cosd) {
                 const double D1 = s.DIF / (cosd * cosd), q = std::sqrt(D1 * 7200);
                 return 0.5 * 2 * q * (sattest::ierfc(Z / (2 * q)) + sattest::ierfc((2 * 2 - Z) / (2 * q)));
               }));
}

TEST(veldra_saturated_pelland, InfiniteDepthDuringAndAfterRain) {
  for (const std::vector<float>& capt : {std::vector<float>{0, 7200}, std::vector<float>{0, 3600}}) {
    CellCase s;
    s.CAPT = capt;
    SatRun run(s, "pel1");
    veldra::pelland(run.r, run.cells(), 12, run.path("list.txt"), veldra::kULog);
    expect_cells(run, s, cells_ref(s, [&](double Z, double cosd) {
                   const double D1 = s.DIF / (cosd * cosd);
                   return 0.5 * (sattest::infinite_ref(7200, Z, D1) -
                                 sattest::infinite_ref(7200 - capt[1], Z, D1));
                 }));
  }
}

// Same dimensionless time at twice the depth: twice the transient head.
TEST(veldra_saturated_pelland, ScalingOfDepthAndTime) {
  auto heads = [](float zmax, float t) {
    CellCase s;
    s.slope_deg = {35};
    s.ZMAX = zmax;
    s.T = t;
    s.CAPT = {0, 1e6f};
    SatRun run(s, "pel2");
    veldra::pelland(run.r, 1, 12, run.path("list.txt"), veldra::kULog);
    std::vector<double> p;
    for (int j = 1; j <= s.NZS + 1; ++j) p.push_back(run.r.model.PTRAN(j));
    return p;
  };
  const std::vector<double> a = heads(2, 1800), b = heads(4, 7200);
  EXPECT_GT(a[0], 0.0);   // the surface too: 2 r sqrt(D1 t / pi)
  for (size_t j = 0; j < a.size(); ++j) EXPECT_NEAR(b[j], 2 * a[j], 1e-12 * a[j]) << j;
}

// A base far below the nodes makes the finite layer behave as an unbounded one.
TEST(veldra_saturated_brenik, DeepBaseApproachesInfiniteDepth) {
  CellCase deep;
  deep.slope_deg = {30};
  deep.ZMAX = 20;
  deep.NZS = 200;
  CellCase shallow = deep;
  shallow.ZMAX = 2;
  shallow.NZS = 20;
  int32_t NCCS = 0;
  SatRun fin(deep, "deep1"), inf(shallow, "deep2");
  veldra::brenik(fin.r, 1, 12, fin.path("l.txt"), veldra::kULog, NCCS);
  veldra::pelland(inf.r, 1, 12, inf.path("l.txt"), veldra::kULog);
  for (int j = 2; j <= 21; ++j)
    EXPECT_NEAR(fin.r.model.PTRAN(j), inf.r.model.PTRAN(j), 1e-9 * inf.r.model.PTRAN(j)) << j;
  // At the surface the finite series keeps the true value 2 r sqrt(D1 t / pi).
  const double c = std::cos(sattest::rad(30)), D1 = deep.DIF / (c * c);
  EXPECT_NEAR(fin.r.model.PTRAN(1), 2 * 0.5 * std::sqrt(D1 * 7200 / M_PI), 1e-7);
}

}  // namespace
