// Moisture profile and water-table rise.
#include <gtest/gtest.h>

#include <cmath>

#include "veldra/unsaturated/roots.h"
#include "veldra/unsaturated/tests/probes.h"
#include "veldra/unsaturated/unsth.h"

namespace {

using coupled_test::CoupledRun;
using coupled_test::Params;
using coupled_test::UnsthProbe;

// At T1 = 0 no period edge is past, so unsth takes its steady branch and KZ is the closed form CK0
// of the background flux alone.
TEST(veldra_unsaturated_unsth, SteadyProfileAtTimeZero) {
  Params p;
  p.RIZERO = 2e-6f;
  UnsthProbe u(p, 1.5);
  EXPECT_EQ(u.call(0.0, 0.0), 0.0);
  const veldra::MODEL_VARS& m = u.run.r.model;
  const double QA = static_cast<double>(p.KS) * u.run.r.grids.RIKZERO(1);
  const double B1 = std::cos(static_cast<double>(u.run.r.grids.SLO(1)));
  const std::vector<double> z = u.run.depths();
  for (size_t j = 0; j < z.size(); ++j) {
    const int64_t J = static_cast<int64_t>(j) + 1;
    // Nodes at or below the table skip the series and get KS and THS assigned directly, which is
    // why these comparisons are exact.
    if (z[j] >= 1.5) {
      EXPECT_EQ(m.KZ(J), static_cast<double>(p.KS));
      EXPECT_EQ(m.THZ(J), static_cast<double>(p.THS));
      continue;
    }
    // K equals KS at the table (z = 1.5) and tends to the background flux QA with height above it.
    const double K = QA - (QA - p.KS) * std::exp(-u.AL * (1.5 - z[j]));
    EXPECT_NEAR(m.KZ(J), K, 1e-15) << "node " << J;
    // This is the head with LPS0 off; with it on, unsth lowers the head by B1 / AL, the fringe.
    const double psi = B1 * std::log(K / p.KS) / u.AL;
    EXPECT_NEAR(m.PTRAN(J), psi, 1e-12) << "node " << J;
    const double th = p.THR + (static_cast<double>(p.THS) - p.THR) * std::exp(u.AL * psi);
    EXPECT_NEAR(m.THZ(J), th, 1e-12);
    EXPECT_LE(m.THZ(J), static_cast<double>(p.THS));
  }
  // VF0 is stored only by a call with T1 = 0; later calls measure the change in storage against
  // it.
  EXPECT_GT(m.VF0, 0.0);
  EXPECT_EQ(u.NCC, 0);
  EXPECT_EQ(u.NMX1, 0);   // no period has begun at time 0
}

TEST(veldra_unsaturated_unsth, LongRainApproachesTheNewSteadyProfile) {
  Params p;
  // The rain ends at 1e9 s, far beyond the 5e6 s asked for, so only its start edge contributes.
  // The decaying terms have died out by then, leaving the steady form with the rain rate Q in
  // place of QA.
  p.CAPT = {0.0f, 1e9f};
  p.T = 1e9f;
  UnsthProbe u(p, 1.5);
  u.call(5e6, 0.0);
  const veldra::MODEL_VARS& m = u.run.r.model;
  const double Q = static_cast<double>(p.KS * p.RIK);
  const std::vector<double> z = u.run.depths();
  for (size_t j = 0; j < z.size() && z[j] < 1.5; ++j) {
    const double K = Q - (Q - p.KS) * std::exp(-u.AL * (1.5 - z[j]));
    EXPECT_NEAR(m.KZ(static_cast<int64_t>(j) + 1), K, 1e-9 * p.KS) << "node " << j + 1;
  }
  EXPECT_GT(u.NMX1, 0);
  EXPECT_EQ(u.NCC, 0);
}

TEST(veldra_unsaturated_unsth, WaterTableRiseFillsTheStorageDeficit) {
  // With no background flux the deficit between depth D - h and D is
  // (THS - THR) (h - (1 - exp(-AL h)) / AL); that volume raises the table by h.
  Params p;
  // The deficit is a trapezoid sum over the nodes and the rise is interpolated linearly between
  // two of them, so the 2e-3 tolerance needs a fine grid.
  p.NZS = 200;
  p.DEPTH = 1.5f;
  UnsthProbe u(p, 1.5);
  u.run.r.in.LLUS = true;
  const double dth = static_cast<double>(p.THS) - p.THR;
  for (double h : {0.05, 0.3, 0.9}) {
    const double V = dth * (h - (1 - std::exp(-u.AL * h)) / u.AL);
    EXPECT_NEAR(u.call(0.0, V), h, 2e-3) << "rise " << h;
  }
  // Without LLUS the rise stays 0 whatever volume arrives.
  u.run.r.in.LLUS = false;
  EXPECT_EQ(u.call(0.0, dth * 0.1), 0.0);
}

TEST(veldra_unsaturated_unsth, MoreWaterThanTheWholeDeficitReachesTheSurface) {
  Params p;
  UnsthProbe u(p, 1.5);
  u.run.r.in.LLUS = true;
  u.call(0.0, 0.0);
  // VF0 leaves out the layer above the first node. The 1 % excess below has to cover that layer
  // too, because the rise is set to DEPTH only when the volume exceeds both together.
  const double whole = u.run.r.model.VF0;
  EXPECT_EQ(u.call(0.0, whole * 1.01), 1.5);
  EXPECT_EQ(u.call(0.0, -1.0), 0.0);
}

TEST(veldra_unsaturated_unsth, TableBelowZmaxRisesFromZmax) {
  // The zone below ZMAX counts as saturated, so the deficit is taken from ZMAX
  // up, and the rise reported is measured from ZMAX, not from the table.
  Params p;
  p.NZS = 200;
  p.DEPTH = 2.5f;
  p.ZMAX = 2.0f;
  UnsthProbe u(p, 2.5);
  u.run.r.in.LLUS = true;
  const double dth = static_cast<double>(p.THS) - p.THR;
  const double h = 0.7;
  // The deficit is integrated over heights 0.5 to 1.2 above the table at 2.5. The new table lies
  // at 1.3, a rise of 1.2 from the old one; unsth subtracts DEPTH - ZMAX = 0.5 and reports 0.7.
  const double V = dth * (h - std::exp(-u.AL * 0.5) * (1 - std::exp(-u.AL * h)) / u.AL);
  EXPECT_NEAR(u.call(0.0, V), h, 2e-3);
}

TEST(veldra_unsaturated_unsth, OutputLogLineColumns) {
  Params p;
  p.RIZERO = 1e-7f;
  UnsthProbe u(p, 1.5);
  u.run.r.in.OUTP[8] = true;
  double DELH = 0;
  // unsth is called directly because the probe's call() passes 0 for SQIN and VQTN. This first
  // call, at time 0, also sets the VF0 that the fifth column of the next record uses.
  veldra::unsth(u.run.r, 1, 1, u.NCC, u.run.r.model.KPER, 0.0, u.NMX1, u.LCV, veldra::kULog, 0.0,
                DELH, u.NMN1, 0.0, 0.0, u.work);
  veldra::unsth(u.run.r, 1, 2, u.NCC, u.run.r.model.KPER, 100.0, u.NMX1, u.LCV, veldra::kULog, 0.0,
                DELH, u.NMN1, 0.5, 0.25, u.work);
  const std::vector<std::string> lines = coupled_test::lines_of(u.run.log());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 40), "  0.000000000000000  0.000000000000000  ");
  std::stringstream s(lines[1]);
  std::vector<double> v;
  for (double x; s >> x;) v.push_back(x);
  ASSERT_EQ(v.size(), 8u);
  const double bg = 100.0 * static_cast<double>(1e-7f);
  EXPECT_DOUBLE_EQ(v[0], 100.0);
  EXPECT_DOUBLE_EQ(v[1], 0.5);
  EXPECT_NEAR(v[2], bg, 1e-18);
  EXPECT_DOUBLE_EQ(v[3], 0.25);
  // Surface input less basal outflow less background: 0.5 - 0.25 - 1e-5 = 0.24999.
  EXPECT_NEAR(v[5], (0.5 - 0.25) - bg, 1e-15);
  EXPECT_EQ(v[6], 0.0);
  EXPECT_EQ(v[7], 0.0);
}

// An elapsed time that is not a number is not above the threshold, so that
// period edge adds nothing, as an edge still to come.
TEST(veldra_unsaturated_unsth, PeriodEdgeNotANumberAddsNothing) {
  Params p;
  UnsthProbe nan_end(p, 1.5), later_end(p, 1.5);
  // CAPT(2) is both the end of period 1 and the start of any period 2. unsth tests !(TDIF >
  // limit), which holds for a NaN; a test written as TDIF <= limit would let it into the sums.
  nan_end.run.r.in.CAPT(2) = std::nanf("");
  // At T1 = 1800 this edge has an elapsed time of -5400 s, so it is skipped as well and both runs
  // do the same arithmetic.
  later_end.run.r.in.CAPT(2) = 7200.0f;
  nan_end.call(1800.0, 0.0);
  later_end.call(1800.0, 0.0);
  const veldra::MODEL_VARS& a = nan_end.run.r.model;
  const veldra::MODEL_VARS& b = later_end.run.r.model;
  for (int64_t J = 1; J <= p.NZS + 1; ++J) {
    EXPECT_EQ(a.KZ(J), b.KZ(J)) << "node " << J;
    EXPECT_EQ(a.PTRAN(J), b.PTRAN(J)) << "node " << J;
  }
  EXPECT_EQ(nan_end.NMX1, later_end.NMX1);
  // Staying below NMAX shows that no node's series ran through all its terms.
  EXPECT_LT(nan_end.NMX1, p.NMAX);
}

}  // namespace
