// Eigenvalues, basal flux and cumulative volumes.
#include <gtest/gtest.h>

#include <cmath>

#include "veldra/unsaturated/flux.h"
#include "veldra/unsaturated/roots.h"
#include "veldra/unsaturated/tests/probes.h"

namespace {

using coupled_test::CoupledRun;
using coupled_test::FluxProbe;
using coupled_test::Params;

double eigen(double A, double x) { return std::sin(A * x) + 2 * x * std::cos(A * x); }

// Plain bisection on the half interval where tan(A x) = -2x has its root.
double reference_root(double A, int N) {
  const double pi = std::acos(-1.0);
  double lo = (N - 0.5) * pi / A, hi = N * pi / A;
  const double flo = eigen(A, lo);
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    if ((eigen(A, mid) > 0) == (flo > 0)) lo = mid; else hi = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(veldra_unsaturated_roots, MatchIndependentBisection) {
  struct Case { double D, AL; int32_t NMAX; };
  for (const Case c : {Case{1.0, 2.0, 20}, Case{0.5, 0.3, 30}, Case{3.0, 10.0, 25}, Case{1.2, 1.5, 2}}) {
    common::Array1<double> R;
    R.allocate(c.NMAX);
    veldra::roots(c.NMAX, R, c.D, c.AL, veldra::kEPS, veldra::kPI);
    const double A = c.AL * c.D;
    for (int N = 1; N <= c.NMAX; ++N) {
      const double want = reference_root(A, N);
      EXPECT_NEAR(R(N), want, 1e-13 * want) << "D " << c.D << " AL " << c.AL << " root " << N;
      if (N > 1) {
        EXPECT_GT(R(N), R(N - 1));
      }
    }
  }
}

TEST(veldra_unsaturated_roots, BisectionStepLimits) {
  // No halving allowed: nothing moves.
  double RTB = 1.0, DX = 0.5, X0 = 7.0;
  int32_t IMAX = 9;
  veldra::dbsct(0, 1e-18, 1.0, 2.0, RTB, DX, X0, IMAX);
  EXPECT_EQ(IMAX, 0);
  EXPECT_EQ(RTB, 1.0);
  EXPECT_EQ(DX, 0.5);
  EXPECT_EQ(X0, 7.0);
  // With B = 0, f = sin(x): the first midpoint 0 is an exact zero.
  RTB = -1.0;
  DX = 2.0;
  veldra::dbsct(50, 1e-18, 1.0, 0.0, RTB, DX, X0, IMAX);
  EXPECT_EQ(IMAX, 1);
  EXPECT_EQ(X0, 0.0);
  EXPECT_EQ(RTB, 0.0);
}

TEST(veldra_unsaturated_dsimps, SimpsonCumulative) {
  common::Array1<double> F, INTF;
  const int32_t N = 4;
  const double H = 0.5;
  F.allocate(2 * N + 1);
  INTF.allocate(N + 1);
  for (int64_t k = 1; k <= 2 * N + 1; ++k) F(k) = 3.0;
  veldra::dsimps(N, H, F, INTF);
  for (int64_t I = 0; I <= N; ++I) EXPECT_DOUBLE_EQ(INTF(I + 1), 2 * I * H * 3.0);
  // Simpson's rule integrates a cubic exactly.
  for (int64_t k = 1; k <= 2 * N + 1; ++k) {
    const double t = (k - 1) * H;
    F(k) = t * t * t - t;
  }
  veldra::dsimps(N, H, F, INTF);
  for (int64_t I = 1; I <= N; ++I) {
    const double t = 2 * I * H;
    EXPECT_NEAR(INTF(I + 1), t * t * t * t / 4 - t * t / 2, 1e-12);
  }
}

TEST(veldra_unsaturated_flux, NothingBeforeTheRainAndFullFluxLongAfter) {
  Params p;
  p.CAPT = {0.0f, 1e9f};
  p.T = 1e9f;
  FluxProbe f(p, 1.0);
  EXPECT_EQ(f.at(0.0), 0.0);
  EXPECT_EQ(f.run.r.model.NMAX1, 0);
  EXPECT_EQ(f.run.r.model.NMN, p.NMAX + 1);
  EXPECT_NEAR(f.at(5e6), p.KS * p.RIK, 1e-9 * p.KS);
  EXPECT_EQ(f.NCC, 0);
}

TEST(veldra_unsaturated_flux, MassBalanceOfOneRainfallPeriod) {
  // Everything that enters during the rain leaves through the base in the end.
  Params p;
  p.CAPT = {0.0f, 3600.0f};
  p.T = 3600.0f;
  FluxProbe f(p, 1.0);
  const double h = 200.0;
  const int steps = 4000;   // to about 60 in dimensionless time
  double sum = f.at(0.0) + f.at(2 * steps * h);
  for (int k = 1; k < 2 * steps; ++k) sum += (k % 2 ? 4 : 2) * f.at(k * h);
  const double out = sum * h / 3;
  const double in = static_cast<double>(p.KS * p.RIK) * 3600.0;
  EXPECT_NEAR(out, in, 1e-6 * in) << "relative " << (out - in) / in;
  EXPECT_EQ(f.NCC, 0);
  EXPECT_NE(f.run.console().find("using ETS for basal flux"), std::string::npos);
}

TEST(veldra_unsaturated_flux, NonconvergenceCountedOncePerCell) {
  Params p;
  p.NMAX = 3;
  p.CAPT = {0.0f, 1e9f};
  p.T = 1e9f;
  FluxProbe f(p, 1.0);
  // Just past the early-time limit the three terms cannot meet the tolerance.
  const veldra::MODEL_VARS& m = f.run.r.model;
  const double TF = p.ALP * std::pow(std::cos(f.run.r.grids.SLO(1)), 2) * p.KS /
                    static_cast<double>(p.THS - p.THR);
  f.at(0.06 / TF);
  EXPECT_EQ(m.NMAX1, 3);
  EXPECT_EQ(f.NCC, 1);
  EXPECT_FALSE(f.LCV);
  EXPECT_EQ(f.run.r.grids.NVU(1), 1);
  f.at(0.07 / TF);
  EXPECT_EQ(f.NCC, 1);
  // Two terms never count, whatever the sum does.
  Params p2 = p;
  p2.NMAX = 2;
  FluxProbe g(p2, 1.0);
  g.at(0.06 / TF);
  EXPECT_EQ(g.NCC, 0);
  EXPECT_TRUE(g.LCV);
}

}  // namespace

namespace {

TEST(veldra_unsaturated_flux, OutOfRangeBasalFluxIsReportedNotChanged) {
  // A background flux above the rain: the basal flux lies above the largest
  // surface flux for a while; each such period sum is reported on the console.
  Params p;
  p.RIZERO = 5e-6f;
  p.RIK = 0.1f;
  p.CAPT = {0.0f, 1e9f};
  p.T = 1e9f;
  FluxProbe f(p, 1.0);
  const double qt = f.at(20000.0);
  EXPECT_GT(qt, f.run.r.model.QMAX);
  const std::vector<std::string> con = coupled_test::lines_of(f.run.console());
  ASSERT_EQ(con.size(), 3u);
  EXPECT_EQ(con[0], " Error computing basal flux, output exceeds input!");
  EXPECT_EQ(con[1].rfind(" Cell, Time, Max. Input flux, Basal flux:   1  20000.0000000000", 0), 0u)
      << con[1];
  EXPECT_EQ(con[2], " ");
}

}  // namespace
