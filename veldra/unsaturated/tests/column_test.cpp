// Basal flux and profile of one rainfall period against independent solutions
// of the linearised column (eigenfunction series, finite differences).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "veldra/unsaturated/earlytime.h"
#include "veldra/unsaturated/tests/column_oracle.h"
#include "veldra/unsaturated/tests/probes.h"

namespace {

using coupled_test::FluxProbe;
using coupled_test::Params;
using coupled_test::UnsthProbe;

// A flat column (cos = 1 exactly) of scaled thickness LSTAR under one long
// period of rain; enough roots for the series at the early-time switch.
Params column(double LSTAR, int32_t NZS = 10) {
  Params p;
  p.slope_deg = 0;
  p.ALP = 2;
  p.RIZERO = 1e-6f;
  p.RIK = 0.5f;
  p.NMAX = 400;
  p.NZS = NZS;
  p.ZMAX = static_cast<float>(LSTAR / p.ALP + 0.5);
  p.CAPT = {0.0f, 1e9f};
  p.T = 1e9f;
  return p;
}

double time_scale(const Params& p) {
  return p.ALP * static_cast<double>(p.KS) / static_cast<double>(p.THS - p.THR);
}

constexpr double kLStars[] = {0.5, 2, 7, 20};

// Allowed error as a fraction of the step: the closed form below the switch;
// above it the eigenvalue series, which stops on a relative change of 1e-6.
double allowed(double LSTAR, double TSTAR) {
  return TSTAR < veldra::early_switch(veldra::kSMT, LSTAR) ? 1e-8 : 2e-6;
}

TEST(veldra_unsaturated_column, OracleSeriesAgreesWithFiniteDifferences) {
  const double L = 2, t = 0.5;
  const column_oracle::Series s(L, 1e-3);
  const int N = 2000;
  const std::vector<double> u = column_oracle::finite_differences(L, t, N, 5000);
  for (int i = 0; i < N; i += 250) EXPECT_NEAR(u[i], s.profile(i * L / N, t), 1e-6) << i;
  const double h = L / N;
  EXPECT_NEAR((3 * u[N] - 4 * u[N - 1] + u[N - 2]) / (2 * h) * -1, s.basal(t), 1e-5);
}

TEST(veldra_unsaturated_column, BasalFluxOfOnePeriodStart) {
  for (const double L : kLStars) {
    const Params p = column(L);
    FluxProbe f(p, L / p.ALP);
    const column_oracle::Series s(L, 1e-4);
    const double QA = p.RIZERO, dq = static_cast<double>(p.KS * p.RIK) - QA;
    for (double t = 1e-4; t <= 5; t *= 1.25) {
      const double want = QA + dq * s.basal(t);
      EXPECT_NEAR(f.at(t / time_scale(p)), want, allowed(L, t) * dq) << "L* " << L << " t* " << t;
    }
    EXPECT_EQ(f.run.console().find("output exceeds input"), std::string::npos) << L;
  }
}

TEST(veldra_unsaturated_column, ProfileOfOnePeriodStart) {
  for (const double L : kLStars) {
    const Params p = column(L, 20);
    const double D = L / p.ALP;
    UnsthProbe u(p, D);
    const column_oracle::Series s(L, 1e-4);
    const double QA = p.RIZERO, dq = static_cast<double>(p.KS * p.RIK) - QA;
    const std::vector<double> z = u.run.depths();
    for (double t = 1e-4; t <= 5; t *= 1.5) {
      u.call(t / time_scale(p), 0.0);
      for (size_t j = 0; j < z.size() && z[j] < D; ++j) {
        const double K0 = QA - (QA - p.KS) * std::exp(-p.ALP * (D - z[j]));
        EXPECT_NEAR(u.run.r.model.KZ(static_cast<int64_t>(j) + 1), K0 + dq * s.profile(p.ALP * z[j], t),
                    allowed(L, t) * dq)
            << "L* " << L << " t* " << t << " z " << z[j];
      }
    }
  }
}

// Just below and just above the switch to the series the response is the same.
TEST(veldra_unsaturated_column, NoJumpAtTheEarlyTimeSwitch) {
  for (const double L : kLStars) {
    const Params p = column(L, 20);
    const double D = L / p.ALP;
    const double ts = veldra::early_switch(veldra::kSMT, L);
    const double dq = static_cast<double>(p.KS * p.RIK) - p.RIZERO;
    FluxProbe f(p, D);
    const double below = f.at(ts * (1 - 1e-12) / time_scale(p));
    const double above = f.at(ts * (1 + 1e-12) / time_scale(p));
    EXPECT_LE(std::fabs(above - below), 2e-6 * dq) << "L* " << L;
    UnsthProbe u(p, D);
    u.call(ts * (1 - 1e-12) / time_scale(p), 0.0);
    const std::vector<double> k_below = u.run.r.model.KZ.vec();
    u.call(ts * (1 + 1e-12) / time_scale(p), 0.0);
    for (size_t j = 0; j < k_below.size(); ++j)
      EXPECT_LE(std::fabs(u.run.r.model.KZ.vec()[j] - k_below[j]), 2e-6 * dq) << "L* " << L << " node " << j;
  }
}

// Thick zones take the closed form at every time: no overflow, no NaN.
TEST(veldra_unsaturated_column, ThickZoneClosedFormAtEveryTime) {
  EXPECT_EQ(veldra::early_switch(veldra::kSMT, 40), HUGE_VAL);
  for (const double L : {40.0, 70.0, 1500.0})
    for (double t = 1e-4; t < 1e4; t *= 3) {
      const double b = veldra::early_basal(t, L);
      EXPECT_TRUE(b >= 0 && b <= 1 + 1e-12) << L << ' ' << t << ' ' << b;
    }
  // long after the start the whole step has arrived
  EXPECT_NEAR(veldra::early_basal(4000, 70), 1, 1e-9);
}

}  // namespace
