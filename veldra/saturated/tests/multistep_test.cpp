// The multistep drivers and their one-cell routines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "satfixture.h"
#include "veldra/saturated/saturated.h"

namespace {

using sattest::SatRun;
using sattest::CellCase;

const std::string kProfil = common::pad("VDlist_z_p_fs_", 18);

// Minimum FS over the steady-plus-transient column of a cell at 0.1 m nodes,
// the periods of `s` superposed.
double min_fs_ref(const CellCase& s, float deg, double (*ptran)(double, double, double, double), double t,
                  double* pmin) {
  const double d = sattest::rad(deg), c = std::cos(d), beta = c * c, D1 = s.DIF / (c * c);
  double best = 1e25;
  for (int j = 0; j <= s.NZS; ++j) {
    const double Z = s.ZMIN + j * (s.ZMAX - s.ZMIN) / s.NZS;
    double head = 0;
    for (size_t k = 0; k < s.rate.size(); ++k)
      head += s.rate[k] * (ptran(t - s.CAPT[k], Z, s.ZMAX, D1) - ptran(t - s.CAPT[k + 1], Z, s.ZMAX, D1));
    const double P = std::min(beta * (Z - s.DEPTH) + head, beta * Z);
    const double fs = sattest::fs_ref(Z, P, d, sattest::rad(s.PHI), s.C, s.UWS, s.UWW);
    if (fs < best - 1e-12) {
      best = fs;
      *pmin = P;
    }
  }
  return best;
}

double inf_head(double t, double Z, double, double D1) { return sattest::infinite_ref(t, Z, D1); }
double fin_head(double t, double Z, double L, double D1) { return sattest::finite_ref(t, Z, L, D1); }

// Rain 0..3600 in steps of 900 to 7200, outputs at 3600 and 7200: the steps
// without flux go on from every period, so each output has the head of its
// own time.
TEST(veldra_saturated_multistep, StepsWithoutFluxFollowTheStorm) {
  for (bool finite : {false, true}) {
    CellCase s;
    s.CAPT = {0, 3600};
    s.NTS = 8;
    s.NOUT = 2;
    s.JSAV = {0, 0, 0, 0, 1, 0, 0, 0, 2};
    s.MMAX = finite ? 100 : -1;
    SatRun run(s, "ms1");
    int32_t NCCS = 0;
    if (finite)
      veldra::satfin(run.r, 4, veldra::kULog, 12, NCCS, kProfil);
    else
      veldra::satinf(run.r, 4, veldra::kULog, 12, NCCS, kProfil);
    for (int i : {1, 2, 4}) {
      for (int k : {1, 2}) {
        double pmin = 0;
        const double want = min_fs_ref(s, s.slope_deg[static_cast<size_t>(i - 1)],
                                       finite ? fin_head : inf_head, 3600.0 * k, &pmin);
        const int64_t e = veldra::slot_index(4, k, i);
        EXPECT_NEAR(run.r.grids.FSMIN(e), want, 2e-6 * want) << finite << " cell " << i << " out " << k;
        EXPECT_NEAR(run.r.grids.PMIN(e), pmin, 2e-6) << finite << " cell " << i << " out " << k;
      }
    }
    for (int k : {1, 2}) {  // flat cell at every output time
      EXPECT_EQ(run.r.grids.FSMIN(veldra::slot_index(4, k, 3)), 11.0f);
      EXPECT_EQ(run.r.grids.ZFMIN(veldra::slot_index(4, k, 3)), 2.0f);
      EXPECT_EQ(run.r.grids.PMIN(veldra::slot_index(4, k, 3)), 0.0f);
    }
    EXPECT_EQ(NCCS, 0);
  }
}

// Output slots during the rain take the head of their own step.
TEST(veldra_saturated_multistep, OutputSlotsFollowTheirSteps) {
  CellCase s;
  s.CAPT = {0, 7200};
  s.NTS = 4;
  s.NOUT = 3;
  s.JSAV = {1, 0, 2, 0, 3};   // 0, 3600, 7200
  SatRun run(s, "ms2");
  int32_t NCCS = 0;
  veldra::satinf(run.r, 4, veldra::kULog, 12, NCCS, kProfil);
  const double times[] = {0, 3600, 7200};
  for (int k = 1; k <= 3; ++k) {
    double pmin = 0;
    const double want = min_fs_ref(s, 60, inf_head, times[k - 1], &pmin);
    EXPECT_NEAR(run.r.grids.FSMIN(veldra::slot_index(4, k, 4)), want, 2e-6 * want) << k;
  }
}

// Flux of each step from the periods: on a boundary the later period wins;
// before the first period and in the dry period after the last, 0.
TEST(veldra_saturated_multistep, StepFluxesAndBasalFluxArray) {
  CellCase s;
  s.slope_deg = {30, 5};
  s.CAPT = {5, 10, 20};
  s.rate = {0.25f, 0.75f};
  s.T = 30;
  s.NTS = 6;  // steps at 0, 5, 10, ..., 30
  s.JSAV = {0, 0, 0, 0, 0, 0, 1};
  SatRun run(s, "ms3");
  run.r.in.OUTP[7] = true;
  run.r.grids.RIK1.allocate(7 * 2);
  int32_t NCCS = 0;
  veldra::satinf(run.r, 2, veldra::kULog, 12, NCCS, kProfil);
  const float want[] = {0, 0.25f, 0.75f, 0.75f, 0, 0, 0};
  for (int j = 1; j <= 7; ++j) {
    EXPECT_FLOAT_EQ(run.r.grids.RIK1(veldra::slot_index(2, j, 1)), want[j - 1]) << j;
    EXPECT_EQ(run.r.grids.RIK1(veldra::slot_index(2, j, 2)), 0.0f) << j;  // flat cell untouched
    EXPECT_DOUBLE_EQ(run.r.model.TCAP(j), 5.0 * (j - 1));
  }
}

TEST(veldra_saturated_multistep, FluxAboveConductivityIsLogged) {
  CellCase s;
  s.slope_deg = {30, 40};
  s.CAPT = {0, 100, 200};
  s.rate = {1.0f, 1.5f};
  s.T = 200;
  s.NTS = 2;
  s.JSAV = {0, 0, 1};
  SatRun run(s, "ms4");
  int32_t NCCS = 0;
  veldra::satinf(run.r, 2, veldra::kULog, 12, NCCS, kProfil);
  EXPECT_EQ(run.text("log.txt"),
            " Starting computations\n for infinite-depth saturated zone\n"
            " *q>Ks!  1  2  1.500000E-05  1.000000E-05\n"
            " *q>Ks!  2  2  1.500000E-05  1.000000E-05\n"
            "  2  cells completed\n");
  EXPECT_EQ(run.text("console.txt"),
            " Starting computations\n for infinite-depth saturated zone\n Cells completed: \n"
            "  0\n  2  cells completed\n");
}

// The summary gives the term counts of the last cell computed and the run's
// nonconvergent cells.
TEST(veldra_saturated_multistep, FiniteDepthConvergenceSummary) {
  struct Case {
    std::vector<float> slopes;
    int32_t MMAX;
    const char* counts;  // max, min, NCCS lines
  };
  const Case cases[] = {
      {{2, 3}, 100, "  0\n Min. terms used by error-function series  0\n"
                    " Saturated-zone nonconvergent cells: \n  5\n"},  // all flat; NCCS given 5
      {{30, 60}, 1, "  1\n Min. terms used by error-function series  1\n"
                    " Saturated-zone nonconvergent cells: \n  7\n"},
  };
  for (const Case& c : cases) {
    CellCase s;
    s.slope_deg = c.slopes;
    s.MMAX = c.MMAX;
    s.NTS = 2;
    s.JSAV = {0, 0, 1};
    SatRun run(s, "ms5");
    int32_t NCCS = 5;
    veldra::satfin(run.r, 2, veldra::kULog, 12, NCCS, kProfil);
    const std::string log = run.text("log.txt");
    EXPECT_NE(log.find("  2  cells completed\n Convergence data for saturated zone:\n"
                       " Max. terms used by error-function series" +
                       std::string(c.counts)),
              std::string::npos)
        << log;
    if (c.MMAX == 1) {
      EXPECT_EQ(run.r.grids.NV(1) + run.r.grids.NV(2), 2);
    }
  }
}

// A deep base: the finite multistep model gives the unbounded one's heads.
TEST(veldra_saturated_multistep, DeepBaseApproachesInfiniteDepth) {
  CellCase deep;
  deep.slope_deg = {35};
  deep.ZMAX = 20;
  deep.NZS = 200;
  deep.NTS = 4;
  deep.JSAV = {0, 0, 0, 0, 1};
  CellCase shallow = deep;
  shallow.ZMAX = 2;
  shallow.NZS = 20;
  SatRun fin(deep, "ms6"), inf(shallow, "ms7");
  int32_t NCCS = 0;
  veldra::satfin(fin.r, 1, veldra::kULog, 12, NCCS, kProfil);
  veldra::satinf(inf.r, 1, veldra::kULog, 12, NCCS, kProfil);
  for (int j = 2; j <= 21; ++j)
    EXPECT_NEAR(fin.r.model.PTRAN(j), inf.r.model.PTRAN(j), 1e-9 * inf.r.model.PTRAN(j)) << j;
}

// The one-cell routine reports its own term extremes and leaves slots of
// steps that are no output time alone.
TEST(veldra_saturated_multistep, OneCellRoutineCounts) {
  CellCase s;
  s.slope_deg = {30};
  s.NTS = 2;
  s.JSAV = {0, 0, 0};
  SatRun run(s, "ms8");
  for (int j = 1; j <= 3; ++j) run.r.model.TCAP(j) = 3600.0 * (j - 1);
  common::Array1<float> RIKF;
  RIKF.allocate(3, 0.5f);
  common::Array1<double> RF;
  RF.allocate(21);
  int32_t NCCS = 0, NMX = -1;
  bool LCVS = true;
  run.r.grids.FSMIN(1) = -1;
  veldra::bnkstp(run.r, 12, RIKF, "", veldra::kULog, 1, RF, NCCS, LCVS, NMX);
  EXPECT_EQ(run.r.grids.FSMIN(1), -1.0f);
  EXPECT_GE(NMX, 1);
  EXPECT_LE(run.r.model.NMN, NMX);
  EXPECT_TRUE(LCVS);
  veldra::pelstp(run.r, 12, RIKF, "", veldra::kULog, 1, RF, NCCS, LCVS, NMX);
  EXPECT_EQ(NMX, 0);
  EXPECT_EQ(run.r.model.NMN, 101);
}

}  // namespace

namespace {

// Progress before cells 1, 2001, 4001; no cells at all still heads and sums up.
TEST(veldra_saturated_multistep, DriverProgressAndNoCells) {
  struct Case {
    int32_t IMX1;
    const char* progress;
  };
  for (const Case& c : {Case{4001, "  0\n  2000\n  4000\n"}, Case{0, ""}}) {
    CellCase s;
    s.slope_deg.assign(4001, 1.0f);  // all flat
    s.NTS = 1;
    s.JSAV = {0, 1};
    SatRun run(s, "ms9");
    int32_t NCCS = 3;
    veldra::satfin(run.r, c.IMX1, veldra::kULog, 12, NCCS, kProfil);
    const std::string count = "  " + std::to_string(c.IMX1) + "  cells completed\n";
    EXPECT_EQ(run.text("console.txt"), " Starting computations\n for finite-depth saturated zone\n"
                                       " Cells completed: \n" +
                                           std::string(c.progress) + count);
    EXPECT_EQ(run.text("log.txt"), " Starting computations\n for finite-depth saturated zone\n" + count +
                                       " Convergence data for saturated zone:\n"
                                       " Max. terms used by error-function series  0\n"
                                       " Min. terms used by error-function series  0\n"
                                       " Saturated-zone nonconvergent cells: \n  3\n");
  }
}

}  // namespace
