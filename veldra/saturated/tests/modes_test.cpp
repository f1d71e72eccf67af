// A multistep run against single-time runs of the same storm, and the heads
// after the rain against the diffusion solutions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "satfixture.h"
#include "veldra/saturated/saturated.h"

namespace {

using sattest::CellCase;
using sattest::SatRun;

const std::string kProfil = common::pad("VDlist_z_p_fs_", 18);

void run_multistep(SatRun& run, bool finite) {
  int32_t NCCS = 0;
  if (finite)
    veldra::satfin(run.r, run.cells(), veldra::kULog, 12, NCCS, kProfil);
  else
    veldra::satinf(run.r, run.cells(), veldra::kULog, 12, NCCS, kProfil);
}

void run_single(SatRun& run, bool finite) {
  int32_t NCCS = 0;
  if (finite)
    veldra::brenik(run.r, run.cells(), 12, run.path("l.txt"), veldra::kULog, NCCS);
  else
    veldra::pelland(run.r, run.cells(), 12, run.path("l.txt"), veldra::kULog);
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

struct Storm {
  std::vector<float> CAPT, rate;
  float T;
  int32_t NTS;
  std::vector<int32_t> outputs;   // steps with an output time, first step 1
};

// Outputs during the rain, on period boundaries (a dry gap included) and long
// after the rain; with and without the upward-flux correction.
TEST(veldra_saturated_modes, MultistepAgreesWithSingleTimeAtOutputTimes) {
  const Storm storms[] = {
      {{0, 7200}, {0.5f}, 28800, 16, {3, 5, 9, 17}},
      {{0, 3600, 5400, 9000}, {0.4f, 0, 0.6f}, 36000, 20, {2, 3, 4, 6, 11, 21}},
  };
  for (const Storm& st : storms)
    for (bool finite : {true, false})
      for (float rikzero : {0.0f, -0.2f}) {
        CellCase s;
        s.CAPT = st.CAPT;
        s.rate = st.rate;
        s.T = st.T;
        s.MMAX = finite ? 100 : -1;
        s.RIKZERO = rikzero;
        s.FLOWDIR = "gener";
        CellCase ms = s;
        ms.NTS = st.NTS;
        ms.NOUT = static_cast<int32_t>(st.outputs.size());
        ms.JSAV.assign(static_cast<size_t>(st.NTS) + 1, 0);
        for (size_t k = 0; k < st.outputs.size(); ++k)
          ms.JSAV[static_cast<size_t>(st.outputs[k] - 1)] = static_cast<int32_t>(k + 1);
        SatRun multi(ms, "mo1");
        run_multistep(multi, finite);
        for (size_t k = 0; k < st.outputs.size(); ++k) {
          CellCase one = s;
          one.T = st.T / st.NTS * static_cast<float>(st.outputs[k] - 1);
          SatRun single(one, "mo2");
          run_single(single, finite);
          for (int32_t i = 1; i <= single.cells(); ++i) {
            const int64_t e = veldra::slot_index(multi.cells(), static_cast<int32_t>(k + 1), i);
            const std::string where = "T " + std::to_string(one.T) + (finite ? " finite" : " infinite") +
                                      " RIKZERO " + std::to_string(rikzero) + " cell " + std::to_string(i);
            EXPECT_PRED2(near, multi.r.grids.FSMIN(e), single.r.grids.FSMIN(i)) << where;
            EXPECT_PRED2(near, multi.r.grids.ZFMIN(e), single.r.grids.ZFMIN(i)) << where;
            EXPECT_PRED2(near, multi.r.grids.PMIN(e), single.r.grids.PMIN(i)) << where;
          }
        }
      }
}

// The transient head of the last step of a multistep run ending at T.
std::vector<double> heads_at(CellCase s, float T, bool finite) {
  s.T = T;
  s.NTS = 8;
  s.JSAV.assign(9, 0);
  s.MMAX = finite ? 100 : -1;
  SatRun run(s, "mo3");
  run_multistep(run, finite);
  std::vector<double> p;
  for (int j = 1; j <= s.NZS + 1; ++j) p.push_back(run.r.model.PTRAN(j));
  return p;
}

CellCase two_hour_storm() {
  CellCase s;
  s.slope_deg = {35};
  s.CAPT = {0, 7200};
  s.rate = {0.5f};
  return s;
}

// Over an impermeable base the water of the storm spreads through the layer:
// the head at the base rises after the rain towards r D1 Tr / L.
TEST(veldra_saturated_modes, HeadAtBaseRisesAfterRainTowardsSlabSolution) {
  const CellCase s = two_hour_storm();
  const double c = std::cos(sattest::rad(35)), D1 = s.DIF / (c * c), L = s.ZMAX;
  const double limit = 0.5 * D1 * 7200 / L;
  double before = 0;
  for (float T : {7200.0f, 10800.0f, 21600.0f, 43200.0f, 86400.0f}) {
    const double base = heads_at(s, T, true).back();
    const double want = 0.5 * (sattest::slab_ref(T, L, L, D1) - sattest::slab_ref(T - 7200, L, L, D1));
    EXPECT_NEAR(base, want, 2e-4 * limit) << T;
    EXPECT_GT(base, before) << T;
    EXPECT_LT(base, limit) << T;
    before = base;
  }
  EXPECT_GT(before, 0.99 * limit);
}

// An unbounded zone drains the pulse downward: the closed form after the rain,
// falling near the surface.
TEST(veldra_saturated_modes, UnboundedHeadDecaysAfterRain) {
  const CellCase s = two_hour_storm();
  const double c = std::cos(sattest::rad(35)), D1 = s.DIF / (c * c);
  double shallow = 1e9;
  for (float T : {10800.0f, 21600.0f, 86400.0f}) {
    const std::vector<double> p = heads_at(s, T, false);
    for (int j = 0; j <= s.NZS; ++j) {
      const double Z = 0.1 * j;
      const double want = 0.5 * (sattest::infinite_ref(T, Z, D1) - sattest::infinite_ref(T - 7200, Z, D1));
      EXPECT_NEAR(p[static_cast<size_t>(j)], want, 1e-6 * want) << T << " Z " << Z;
    }
    EXPECT_LT(p[2], shallow) << T;
    shallow = p[2];
  }
}

// The surface node of an unbounded zone: 2 r sqrt(D1 t / pi) per period,
// superposed, in both modes.
TEST(veldra_saturated_modes, UnboundedSurfaceHead) {
  struct Case {
    std::vector<float> CAPT, rate;
  };
  const Case cases[] = {{{0, 7200}, {0.5f}}, {{0, 1800, 3600}, {0.5f, 0.25f}}};
  for (const Case& k : cases)
    for (float T : {900.0f, 2700.0f, 7200.0f}) {
      CellCase s;
      s.slope_deg = {35};
      s.CAPT = k.CAPT;
      s.rate = k.rate;
      const double c = std::cos(sattest::rad(35)), D1 = s.DIF / (c * c);
      const auto head = [&](double t) { return t > 0 ? 2 * std::sqrt(D1 * t / M_PI) : 0.0; };
      double want = 0;
      for (size_t m = 0; m < k.rate.size(); ++m)
        want += k.rate[m] * (head(T - k.CAPT[m]) - head(T - k.CAPT[m + 1]));
      CellCase one = s;
      one.T = T;
      SatRun single(one, "mo4");
      run_single(single, false);
      EXPECT_NEAR(single.r.model.PTRAN(1), want, 1e-7 * want) << T;
      EXPECT_NEAR(heads_at(s, T, false).front(), want, 1e-7 * want) << T;
    }
}

}  // namespace
