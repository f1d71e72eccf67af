// Pressure step after a water-table rise.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "veldra/saturated/pstp.h"
#include "veldra/unsaturated/tests/coupled_fixture.h"

namespace {

using coupled_test::CoupledRun;
using coupled_test::Params;

// Cell 1 on nodes every 0.125 m to 2 m, water table at 1 m, 1/ALP = 0.25 m,
// BETA = cos^2(30 deg) = 0.75; PTRAN and THZ as the unsaturated step left them.
struct StepProbe {
  CoupledRun run;
  common::Array1<double> DHWT, RF;
  // NMX starts at -1, a count no step can produce, so a later 0 proves that the step wrote it.
  int32_t NCCS = 0, NMX = -1;
  bool LCVS = true;
  veldra::PstpWork work;
  explicit StepProbe(Params p = base()) : run(p) {
    // Work arrays, rises and heads are sized from NZS and NTS, so a test must set these in its
    // Params before building the probe, and IPER may not exceed NTS.
    work.size_for(p.NZS, p.NTS);
    DHWT.allocate(p.NTS + 1, 0.0);
    RF.allocate(p.NZS + 1, 0.0);
    for (int64_t J = 1; J <= p.NZS + 1; ++J) {
      // An impossible-looking head that marks nodes the step leaves alone; it must stay equal to
      // kKept.
      run.r.model.PTRAN(J) = -5.0;
      run.r.model.THZ(J) = 0.3;
    }
  }
  static Params base() {
    Params p;
    p.NZS = 16;
    p.DEPTH = 1.0f;
    p.ALP = 4.0f;
    return p;
  }
  veldra::VeldraRun& r() { return run.r; }
  // Step IPER+1 at time T0 with rise DH.
  void step(bool finite, int32_t IPER, double T0, double DH, int32_t JF = 0) {
    DHWT(IPER + 1) = DH;
    // Spreads the step times evenly from 0 to T0. The max() avoids dividing by zero for IPER = 0,
    // where the single time is 0.
    for (int32_t M = 1; M <= IPER + 1; ++M) r().model.TCAP(M) = T0 * (M - 1) / std::max(IPER, 1);
    // Both routines share one signature, so the same call drives either; JF is the output slot,
    // and 0 stores no minimum.
    auto* f = finite ? &veldra::pstpf : &veldra::pstpi;
    f(r(), veldra::kUProfile, DHWT, r().grids.DEPTH(1), "", veldra::kULog, 1, IPER, RF, NCCS, LCVS,
      NMX, T0, JF, work);
  }
};

constexpr double kKept = -5.0;

TEST(veldra_saturated_pstp, RulesAtAndAboveTheWaterTable) {
  // The lambdas capture B by reference. It is replaced by the model's BETA after each step,
  // because the slope's rounding would otherwise exceed the 1e-12 tolerance.
  double B = 0.75;   // BETA, exactly as the step forms it (below)
  struct Case {
    bool LPS0, LLUS;
    std::function<double(double)> rf;   // expected RF at depth Z <= 1
  };
  // The rise of 0.25 lifts the table from 1 to 0.75 m. With both flags set, Z = 0.625 lies in the
  // 0.25 m fringe above it and gets -0.125, while Z = 0.875 gets BETA * 0.125. With LPS0 alone the
  // head is Z - 1 between 0.75 and 1 m. With neither flag the old heads stay.
  const Case cases[] = {
      {true, true, [&](double Z) { return Z <= 0.5 ? kKept : Z < 0.75 ? (Z - 0.75) + 0.25 - 0.25 : B * ((Z - 1) + 0.25); }},
      {true, false, [&](double Z) { return Z <= 0.75 ? kKept : Z < 1 ? (Z - 0.75) - 0.25 : 0.0; }},
      {false, true, [&](double Z) { return Z < 0.75 ? kKept : B * (Z + 0.25 - 1); }},
      {false, false, [&](double) { return kKept; }},
  };
  for (const Case& c : cases) {
    StepProbe s;
    s.r().in.LPS0 = c.LPS0;
    s.r().in.LLUS = c.LLUS;
    s.step(true, 0, 0.0, 0.25);
    B = s.r().model.BETA;
    ASSERT_NEAR(B, 0.75, 1e-7);
    const std::vector<double> z = s.run.depths();
    for (size_t j = 0; j < z.size(); ++j) {
      const int64_t J = static_cast<int64_t>(j) + 1;
      // Below the old table the response is still 0, because no time has passed at T0 = 0.
      const double want = z[j] <= 1.0 ? c.rf(z[j]) : 0.0;
      EXPECT_NEAR(s.RF(J), want, 1e-12) << "LPS0 " << c.LPS0 << " LLUS " << c.LLUS << " Z " << z[j];
      EXPECT_NEAR(s.r().model.PZERO(J), z[j] <= 1.0 ? 0.0 : B * (z[j] - 1), 1e-12);
    }
    EXPECT_EQ(s.NMX, 0);
    EXPECT_EQ(s.NCCS, 0);
  }
}

TEST(veldra_saturated_pstp, SmoothingWalksSixNodesUpFromTheTable) {
  StepProbe s;
  s.r().in.LLUS = true;
  // A head of 3 everywhere is larger than what the rise gives near the table, so the smoothing has
  // something to pull down.
  for (int64_t J = 1; J <= 17; ++J) s.r().model.PTRAN(J) = 3.0;
  s.step(true, 0, 0.0, 0.25);
  const veldra::MODEL_VARS& m = s.r().model;
  // Deepest node above the table is 8 (0.875 m); nodes 3..6 take the head
  // below them, nodes 1 and 2 lie beyond the walk.
  const double want[] = {3, 3, 0, 0, 0, 0, 0, 0.125, 0.25};
  // Nodes 8 and 9 are hydrostatic below the raised table and carry the factor BETA, known only
  // once the step has run.
  for (int64_t J = 1; J <= 9; ++J)
    EXPECT_NEAR(m.PTRAN(J), J > 7 ? m.BETA * want[J - 1] : want[J - 1], 1e-12) << "node " << J;
  EXPECT_EQ(s.RF(4), 3.0);   // the heads before smoothing stay in RF
  EXPECT_EQ(m.P(4), 0.0);
  EXPECT_EQ(m.P(1), 0.0);    // capped at the beta line
  // The steady head is 0 here and the transient head 3, so the beta line at Z = 0.125 sets the
  // result.
  EXPECT_NEAR(m.P(2), 0.125 * m.BETA, 1e-12);
}

TEST(veldra_saturated_pstp, InfiniteDepthResponseBelowTheTable) {
  StepProbe s;
  s.r().in.LLUS = true;
  s.step(false, 1, 3600.0, 0.2);
  // The diffusivity is divided by cos^2 of the slope: 1e-4 / 0.75 * 3600 = 0.48, so T1 is about
  // 0.693. At the base, 1 m below the table, the expected head is 0.15 * erfc(0.722), about 0.046.
  // The rise in DHWT(2) acts over the full 3600 s since TCAP(1) = 0.
  const double B1 = std::cos(static_cast<double>(s.r().grids.SLO(1)));
  const double T1 = std::sqrt(static_cast<double>(1e-4f) / (B1 * B1) * 3600.0);
  const std::vector<double> z = s.run.depths();
  for (size_t j = 0; j < z.size(); ++j) {
    if (z[j] <= 1.0) continue;
    const double want = 0.2 * s.r().model.BETA * std::erfc((z[j] - 1.0) / (2 * T1));
    EXPECT_NEAR(s.RF(static_cast<int64_t>(j) + 1), want, 1e-13 * want + 1e-300);
  }
  // The unbounded response is a closed erfc expression, so both term counts must be 0.
  EXPECT_EQ(s.NMX, 0);
  EXPECT_EQ(s.r().model.NMN, 0);
}

TEST(veldra_saturated_pstp, FiniteDepthShortTimeMatchesTheLayerSolution) {
  StepProbe s;
  s.r().in.LLUS = true;
  s.step(true, 1, 3600.0, 0.2);
  const double pi = std::acos(-1.0);
  const double B1 = std::cos(static_cast<double>(s.r().grids.SLO(1)));
  const double Dt = static_cast<double>(1e-4f) / (B1 * B1) * 3600.0;
  // Thickness of the saturated layer, from the table at 1 m to the base at 2 m.
  const double L = 1.0;
  const std::vector<double> z = s.run.depths();
  for (size_t j = 0; j < z.size(); ++j) {
    if (z[j] <= 1.0) continue;
    const double zeta = z[j] - 1.0;
    double sum = 0;
    // A cosine series, independent of the error-function series under test. It vanishes at the
    // table, leaving the full rise, and has zero gradient at the base. There the result is about
    // 0.15 * 0.61 = 0.092, nearly twice the unbounded value, as the base reflects the pressure.
    for (int n = 1; n < 200; ++n) {
      const double k = 2 * n - 1;
      sum += (n % 2 ? 1 : -1) / k * std::cos(k * pi * (zeta / L - 1) / 2) *
             std::exp(-k * k * pi * pi * Dt / (4 * L * L));
    }
    const double want = 0.2 * s.r().model.BETA * (1 - 4 / pi * sum);
    // The tolerance is relative to the full head at the table, 0.2 * 0.75 = 0.15, not to the local
    // value.
    EXPECT_NEAR(s.RF(static_cast<int64_t>(j) + 1), want, 1e-6 * 0.15) << "Z " << z[j];
  }
  EXPECT_GT(s.NMX, 1);
  EXPECT_EQ(s.NCCS, 0);
}

TEST(veldra_saturated_pstp, SeriesTermCountsAndNonconvergence) {
  Params p = StepProbe::base();
  // One term cannot meet the tolerance, which forces the nonconvergent path.
  p.MMAX = 1;
  StepProbe s(p);
  s.r().in.LLUS = true;
  s.step(true, 1, 3600.0, 0.2);
  EXPECT_EQ(s.NCCS, 1);   // one cell, however many series failed
  EXPECT_FALSE(s.LCVS);
  EXPECT_EQ(s.r().grids.NV(1), 1);
  EXPECT_EQ(s.NMX, 1);
  const std::string con = s.run.console();
  EXPECT_NE(con.find("SZ noncvg a  1  1  1"), std::string::npos) << con;
  EXPECT_NE(con.find("delt1,tol  1.00000000000000"), std::string::npos) << con;
  // With no terms allowed, no series is evaluated: the response is 0 and the cell is not counted
  // as nonconvergent.
  p.MMAX = 0;
  StepProbe z(p);
  z.r().in.LLUS = true;
  z.step(true, 1, 3600.0, 0.2);
  EXPECT_EQ(z.NMX, 0);
  EXPECT_EQ(z.r().model.NMN, 0);
  EXPECT_EQ(z.NCCS, 0);
  EXPECT_EQ(z.RF(17), 0.0);   // short-time value without terms
}

TEST(veldra_saturated_pstp, ThinSaturatedZoneIsHydrostatic) {
  Params p = StepProbe::base();
  // Leaves a saturated layer only 0.0005 m thick. Even at time 0 its base takes the full
  // hydrostatic head, BETA * 0.2505 or about 0.188, where a thicker layer would give 0.
  p.DEPTH = 1.9995f;
  StepProbe s(p);
  s.step(true, 0, 0.0, 0.25);
  EXPECT_NEAR(s.RF(17), s.r().model.BETA * (2.0 + 0.25 - static_cast<double>(p.DEPTH)), 1e-12);
}

TEST(veldra_saturated_pstp, FactorOfSafetyWithMeanUnitWeightAndSaturationFactor) {
  StepProbe s;
  s.r().in.LLUS = true;
  s.r().grids.FSMIN(1) = -1;
  s.step(true, 1, 3600.0, 0.2, 0);
  EXPECT_EQ(s.r().grids.FSMIN(1), -1.0f);   // no output time: nothing stored
  s.step(true, 1, 3600.0, 0.2, 1);
  const veldra::VeldraRun& r = s.r();
  const veldra::MODEL_VARS& m = r.model;
  const double slo = r.grids.SLO(1), phi = r.in.PHI(1);
  const double A1 = std::sin(slo), B1 = std::cos(slo);
  const double THS = 0.45f, THR = 0.1f, UWW = 9800, UWS = 20000, C = 4000;
  const double FF = std::tan(phi) / std::tan(slo);
  const std::vector<double> z = s.run.depths();
  double sum = 0, best = 1e30, zbest = -1;
  for (size_t j = 0; j < z.size(); ++j) {
    const int64_t J = static_cast<int64_t>(j) + 1;
    const double P = m.P(J);
    // Unit weight is the running mean over the nodes down to J. Heads of at least -1/ALP = -0.25
    // count as saturated; drier nodes use grain weight plus the water content of 0.3 set by the
    // probe.
    sum += P >= -0.25 ? UWS : (m.GS(1) * (1 - THS) + 0.3) * UWW;
    const double uw = sum / J;
    EXPECT_NEAR(m.UWSP(J), uw, 1e-9);
    double fs = 10;
    if (z[j] > 0.01) {
      // The saturation factor is (0.3 - 0.1) / (0.45 - 0.1), about 0.571, for every negative head,
      // even in the fringe where the weight is already UWS.
      const double chi = P >= 0 ? 1.0 : static_cast<float>((0.3 - THR) / (THS - THR));
      const double den = uw * z[j] * A1 * B1;
      const double fw = -chi * P * UWW * std::tan(phi) / den;
      // A negative frictional part is dropped and leaves cohesion alone; otherwise the sum is
      // capped at 10.
      fs = FF + fw < 0 ? C / den : std::min(FF + fw + C / den, 10.0);
    }
    // The strict comparison keeps the shallowest of equal minima.
    if (fs < best) {
      best = fs;
      zbest = z[j];
    }
  }
  EXPECT_NEAR(r.grids.FSMIN(1), best, 1e-6 * best);
  EXPECT_NEAR(r.grids.ZFMIN(1), zbest, 1e-6);
}

}  // namespace

namespace {

TEST(veldra_saturated_pstp, SmoothingStopsAtTheTopNode) {
  Params p = StepProbe::base();
  p.DEPTH = 0.3f;   // nodes 1 to 3 lie above the table
  StepProbe s(p);
  s.r().in.LLUS = true;
  for (int64_t J = 1; J <= 17; ++J) s.r().model.PTRAN(J) = 3.0;
  s.step(true, 0, 0.0, 0.25);
  const veldra::MODEL_VARS& m = s.r().model;
  // Rise 0.25 from 0.3: nodes at 0.125 and 0.25 are hydrostatic below the
  // raised table, node 1 keeps 3; the zero head of node 4 (below the table)
  // then moves up through nodes 3, 2 and 1, and the walk ends at node 1.
  const double B = m.BETA;
  // The middle values are BETA * 0.075 and BETA * 0.2, about 0.056 and 0.15. RF keeps these
  // unsmoothed heads, while PTRAN is 0 at all four nodes.
  const double rf[] = {3.0, B * (0.125 + 0.25 - static_cast<double>(p.DEPTH)),
                       B * (0.25 + 0.25 - static_cast<double>(p.DEPTH)), 0.0};
  for (int64_t J = 1; J <= 4; ++J) {
    EXPECT_NEAR(s.RF(J), rf[J - 1], 1e-12) << "node " << J;
    EXPECT_EQ(m.PTRAN(J), 0.0) << "node " << J;
  }
}

}  // namespace

namespace {

// Head below the initial top of a saturated layer (depth x below it, base at
// x = L, diffusivity D1) whose top rises at a steady rate from time 0: the
// time integral of the unit-step response, by the sine series (finite depth)
// or the integrated erfc (infinite depth).
double ramp_layer(double x, double L, double D1, double t) {
  const double pi = std::acos(-1.0);
  double sum = 0;
  for (int n = 1; n <= 4000; ++n) {
    const double k = 2 * n - 1, a = k * k * pi * pi * D1 / (4 * L * L);
    sum += std::sin(k * pi * x / (2 * L)) / k * (1 - std::exp(-a * t)) / a;
  }
  return t - 4 / pi * sum;
}
double ramp_deep(double x, double D1, double t) {
  const double eta = x / (2 * std::sqrt(D1 * t));
  return t * ((1 + 2 * eta * eta) * std::erfc(eta) - 2 * eta / std::sqrt(std::acos(-1.0)) * std::exp(-eta * eta));
}

// A rise of 0.02 m per hourly step over 24 steps: at every step the head
// below the initial water table follows the rise history within half of one
// step's rise (the whole rise applied at the first step is far off).
TEST(veldra_saturated_pstp, RampRiseFollowsTheRiseHistory) {
  for (const bool finite : {true, false}) {
    Params p = StepProbe::base();
    p.NTS = 24;
    StepProbe s(p);
    s.r().in.LLUS = true;
    const double dt = 3600, rate = 0.02 / dt;
    const double B1 = std::cos(static_cast<double>(s.r().grids.SLO(1)));
    const double D1 = static_cast<double>(p.DIF) / (B1 * B1);
    const std::vector<double> z = s.run.depths();
    for (int32_t k = 1; k <= 24; ++k) {
      const double T0 = k * dt;
      s.step(finite, k, T0, rate * T0);
      const double BETA = s.r().model.BETA;
      for (size_t j = 0; j < z.size(); ++j) {
        if (z[j] <= 1.0) continue;
        const double x = z[j] - 1.0;
        const double want = BETA * rate * (finite ? ramp_layer(x, 1.0, D1, T0) : ramp_deep(x, D1, T0));
        EXPECT_NEAR(s.RF(static_cast<int64_t>(j) + 1), want, 0.5 * BETA * 0.02)
            << (finite ? "finite" : "infinite") << " step " << k << " Z " << z[j];
      }
    }
    EXPECT_EQ(s.NCCS, 0);
  }
}

// With skipped steps the rise of an interval is the one stored at the next
// computed step: computing every second step of the ramp gives the same
// head as the ramp sampled at those steps.
TEST(veldra_saturated_pstp, SkippedStepsTakeTheNextStoredRise) {
  Params p = StepProbe::base();
  p.NTS = 8;
  StepProbe every(p), skip(p);
  for (StepProbe* s : {&every, &skip}) s->r().in.LLUS = true;
  skip.r().in.LSKIP = true;
  for (int64_t J = 1; J <= 9; ++J) skip.r().model.JSAV(J) = J % 2 ? static_cast<int32_t>(J) : 0;
  const double dt = 3600, rate = 0.02 / dt;
  for (int32_t k = 2; k <= 8; k += 2) {
    // the sampled history: the rise reached at step k+1 over steps k-1, k
    every.DHWT(k) = rate * k * dt;
    skip.DHWT(k) = 99.0;   // a stale value of a skipped step must not be read
    every.step(true, k, k * dt, rate * k * dt);
    skip.step(true, k, k * dt, rate * k * dt);
  }
  for (int64_t J = 1; J <= 17; ++J) EXPECT_DOUBLE_EQ(skip.RF(J), every.RF(J)) << J;
}

}  // namespace
