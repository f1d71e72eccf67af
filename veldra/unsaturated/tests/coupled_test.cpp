// Coupled drivers: cell kinds, convergence summaries, log records, skipped steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "veldra/unsaturated/tests/coupled_fixture.h"
#include "veldra/unsaturated/unsaturated.h"

namespace {

using coupled_test::CoupledRun;
using coupled_test::lines_of;
using coupled_test::Params;

const std::string kPROFIL = "VDlist_z_p_fs_    ";

int64_t count(const std::vector<std::string>& lines, const std::string& s) {
  return std::count(lines.begin(), lines.end(), s);
}

TEST(veldra_unsaturated_driver, NoCellsGivesHeadersAndEmptySummary) {
  Params p;
  CoupledRun run(p);
  int32_t NCC = 3, NCCS = 5;
  veldra::unsfin(run.r, 0, veldra::kULog, veldra::kUProfile, NCC, NCCS, kPROFIL);
  const std::vector<std::string> want = {
      " Starting coupled saturated & unsaturated zone",
      " computations for finite-depth saturated zone",
      "  0  cells completed",
      " Convergence data for unsaturated zone:",
      " Maximum terms used by Fourier series  0  0",
      " Minimum terms used by Fourier series  0  0",
      " Unsaturated zone nonconvergent cells: ",
      "  3",
      " Convergence data for saturated zone:",
      " Max. terms used by error-function series  0  0",
      " Min. terms used by error-function series  0  0",
      " Saturated-zone nonconvergent cells: ",
      "  5"};
  EXPECT_EQ(lines_of(run.log()), want);
  const std::vector<std::string> con = {
      " Starting coupled saturated & unsaturated zone",
      " computations for finite-depth saturated zone", " Cells completed: ",
      "  0  cells completed"};
  EXPECT_EQ(lines_of(run.console()), con);
}

// Cell 1 coupled, cell 2 with its water table inside the capillary fringe
// (saturated routine), cell 3 flatter than SLOMIN.  Steps every 1800 s to
// 7200 s, rain 0..3600 s, output times at steps 3 and 5.
struct ThreeCells {
  CoupledRun run;
  ThreeCells() : run(params()) {
    veldra::VeldraRun& r = run.r;
    r.grids.DEPTH(2) = 0.4f;
    r.grids.SLO(3) = 5 * veldra::kDG2RAD;
    r.model.JSAV(3) = 1;
    r.model.JSAV(5) = 2;
    r.in.OUTP[7] = true;
    r.in.OUTP[8] = true;
    r.in.LLUS = true;
    r.in.LPS0 = true;
  }
  static Params params() {
    Params p;
    p.cells = 3;
    p.NOUT = 2;
    p.RIZERO = 1e-7f;
    return p;
  }
  void run_with(void (*driver)(veldra::VeldraRun&, int32_t, int, int, int32_t&, int32_t&,
                               const std::string&)) {
    driver(run.r, 3, veldra::kULog, veldra::kUProfile, NCC, NCCS, kPROFIL);
  }
  int32_t NCC = 0, NCCS = 0;
};

TEST(veldra_unsaturated_driver, FiniteDepthRunOfEachCellKind) {
  ThreeCells t;
  t.run_with(&veldra::unsfin);
  const veldra::VeldraRun& r = t.run.r;
  const std::vector<std::string> log = lines_of(t.run.log());
  // One coupled cell: its flux series, column heads and one line per step.
  EXPECT_EQ(count(log, " ts,    qt "), 1);
  const auto head = std::find(log.begin(), log.end(), " ts,    qt ");
  ASSERT_NE(head, log.end());
  const auto cols = std::find_if(log.begin(), log.end(),
                                 [](const std::string& l) { return l.rfind(" Time, Cumulative", 0) == 0; });
  ASSERT_NE(cols, log.end());
  EXPECT_EQ(cols - head, 10);   // 2 NTS + 1 flux records in between
  const auto done = std::find(log.begin(), log.end(), "  3  cells completed");
  ASSERT_NE(done, log.end());
  EXPECT_EQ(done - cols, 6);    // NTS + 1 unsth lines
  // Summary: the saturated counts come from the last pressure step and from
  // the cell computed by the finite-depth saturated routine.
  ASSERT_GE(log.end() - done, 11);
  EXPECT_EQ(done[1], " Convergence data for unsaturated zone:");
  EXPECT_EQ(done[4], " Unsaturated zone nonconvergent cells: ");
  EXPECT_EQ(done[5], "  0");
  EXPECT_EQ(done[6], " Convergence data for saturated zone:");
  int a = -1, b = -1, c = -1, d = -1;
  ASSERT_EQ(std::sscanf(done[2].c_str(), " Maximum terms used by Fourier series %d %d", &a, &b), 2);
  ASSERT_EQ(std::sscanf(done[3].c_str(), " Minimum terms used by Fourier series %d %d", &c, &d), 2);
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  EXPECT_LE(c, a);
  EXPECT_LE(d, b);
  ASSERT_EQ(std::sscanf(done[7].c_str(), " Max. terms used by error-function series %d %d", &a, &b), 2);
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  // Flat cell: 11, ZMAX and 0 in both output slots.
  for (int32_t k = 1; k <= 2; ++k) {
    const int64_t s = veldra::slot_index(3, k, 3);
    EXPECT_EQ(r.grids.FSMIN(s), 11.0f);
    EXPECT_EQ(r.grids.ZFMIN(s), 2.0f);
    EXPECT_EQ(r.grids.PMIN(s), 0.0f);
    EXPECT_LT(r.grids.FSMIN(veldra::slot_index(3, k, 1)), 10.0f);
    EXPECT_LT(r.grids.FSMIN(veldra::slot_index(3, k, 2)), 10.0f);
  }
  // Basal-flux slots: drained excess for the coupled cell (steps 1..NTS),
  // surface rate for the saturated cell (a step on a period edge takes the later period).
  for (int64_t K = 1; K <= 4; ++K)
    EXPECT_EQ(r.grids.RIK1(veldra::slot_index(3, K, 1)),
              static_cast<float>(r.model.QTIME(2 * K + 1)) / 1e-5f);
  const float want2[] = {0.5f, 0.5f, 0, 0, 0};
  for (int64_t K = 1; K <= 5; ++K) EXPECT_EQ(r.grids.RIK1(veldra::slot_index(3, K, 2)), want2[K - 1]);
  EXPECT_EQ(t.NCC, 0);
  EXPECT_EQ(t.NCCS, 0);
}

TEST(veldra_unsaturated_driver, InfiniteDepthHeadersAndCounts) {
  ThreeCells t;
  t.run_with(&veldra::unsinf);
  const std::vector<std::string> log = lines_of(t.run.log());
  EXPECT_EQ(log[1], " computations for infinite-depth saturated zone");
  EXPECT_EQ(count(log, " Max. terms used by error-function series  0  0"), 1);
  EXPECT_EQ(count(log, " Min. terms used by error-function series  0  0"), 1);
}

TEST(veldra_unsaturated_driver, SkippedStepsRunOnlyAtOutputTimes) {
  Params p;
  p.NTS = 8;
  p.NOUT = 2;
  CoupledRun run(p);
  veldra::VeldraRun& r = run.r;
  r.model.JSAV(3) = 1;
  r.model.JSAV(7) = 2;
  r.in.LSKIP = true;
  r.in.OUTP[8] = true;
  r.in.FLAG = -1;
  r.files.FOLDER = common::pad(run.dir + "/", 224);
  r.files.SUFFIX = common::pad("s", 8);
  int32_t NCC = 0, NCCS = 0;
  veldra::unsfin(r, 1, veldra::kULog, veldra::kUProfile, NCC, NCCS, kPROFIL);
  const std::vector<std::string> log = lines_of(run.log());
  const auto cols = std::find_if(log.begin(), log.end(),
                                 [](const std::string& l) { return l.rfind(" Time, Cumulative", 0) == 0; });
  ASSERT_NE(cols, log.end());
  EXPECT_EQ(cols[3], "  1  cells completed");   // two unsth lines
  const std::vector<std::string> list = lines_of(coupled_test::file_text(run.dir + "/VDlist_z_p_fs_s.txt"));
  ASSERT_GE(list.size(), 4u + 2 * 12);
  EXPECT_EQ(list[0], "VELDRA depth profiles at each cell");
  EXPECT_EQ(list[1], "Finite depth no-flow boundary");
  EXPECT_EQ(list[2], "Cell Number, Slope angle, Step#, Time");
  EXPECT_EQ(list[3], "Z         P         FS");
  EXPECT_EQ(list[4].substr(0, 30), "           1  30.0           3");
  EXPECT_EQ(list[16].substr(0, 30), "           1  30.0           7");
  EXPECT_EQ(list.size(), 4u + 2 * 12);
}

TEST(veldra_unsaturated_driver, FluxesAboveKsAreLoggedAndLimited) {
  Params p;
  p.RIK = 1.5f;        // surface flux above KS: logged, used as it is
  p.RIZERO = 2e-5f;    // background above KS: basal flux raised, then limited
  CoupledRun run(p);
  int32_t NCC = 0, NCCS = 0;
  veldra::unsfin(run.r, 1, veldra::kULog, veldra::kUProfile, NCC, NCCS, kPROFIL);
  const std::vector<std::string> log = lines_of(run.log());
  EXPECT_EQ(log[2].rfind(" *q>Ks!  1  1  1.500000E-05  1.000000E-05", 0), 0u) << log[2];
  EXPECT_EQ(count(log, " Error! Basal flux exceeds Ks at"), 9);
  EXPECT_EQ(count(log, " cell   1 , timestep   1"), 1);
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& l) { return l == " flux   1.999999949475750E-005 , Ks   1.000000E-05"; }),
            log.end());
  for (int64_t J = 1; J <= 9; ++J) EXPECT_LE(run.r.model.QTIME(J), 1e-5);
}

// The surface input column of the per-step log lines: a whole period adds
// its single-precision product, the period in progress adds its share in
// double precision.
TEST(veldra_unsaturated_driver, SurfaceInputOfTheLogLines) {
  Params p;
  p.RIK = 0.3f;
  CoupledRun run(p);
  run.r.in.OUTP[8] = true;
  int32_t NCC = 0, NCCS = 0;
  veldra::unsfin(run.r, 1, veldra::kULog, veldra::kUProfile, NCC, NCCS, kPROFIL);
  const std::vector<std::string> log = lines_of(run.log());
  const auto cols = std::find_if(log.begin(), log.end(),
                                 [](const std::string& l) { return l.rfind(" Time, Cumulative", 0) == 0; });
  ASSERT_GE(log.end() - cols, 6);
  const float Q = p.KS * p.RIK;
  const double whole = static_cast<double>(3600.0f * Q);
  const double want[] = {0.0, 1800.0 * static_cast<double>(Q), whole, whole, whole};
  ASSERT_NE(static_cast<double>(static_cast<float>(want[1])), want[1]);   // the case tells them apart
  for (int k = 0; k < 5; ++k) {
    std::stringstream s(cols[k + 1]);
    double T1 = -1, SQIN = -1;
    s >> T1 >> SQIN;
    EXPECT_EQ(T1, 1800.0 * k);
    EXPECT_NEAR(SQIN, want[k], 1e-15 * want[1]) << "step " << k + 1;
  }
}

}  // namespace

namespace {

// QTIME of the coupled cell of a one-cell run with the given lateral-flow keyword.
std::vector<double> drained_excess(const char* FLOWDIR, bool finite) {
  Params p;
  p.RIZERO = 1e-7f;
  CoupledRun run(p);
  run.r.in.FLOWDIR = FLOWDIR;
  int32_t NCC = 0, NCCS = 0;
  (finite ? veldra::unsfin : veldra::unsinf)(run.r, 1, veldra::kULog, veldra::kUProfile, NCC, NCCS,
                                             kPROFIL);
  return run.r.model.QTIME.vec();
}

TEST(veldra_unsaturated_driver, LateralDrainageByFlowKeyword) {
  const std::vector<double> hydro = drained_excess("hydro", true);
  const float B = std::cos(30 * veldra::kDG2RAD);
  const double KS = 1e-5f, RIZERO = 1e-7f, RIKZERO = static_cast<float>(1e-7f / 1e-5f);
  struct Case {
    const char* dir;
    bool finite;
    double QZMAX;
  };
  const double slope = (1 - static_cast<double>(B * B)) * KS;
  const double general = (1 - (static_cast<double>(B * B) - RIKZERO)) * KS - RIZERO;
  for (const Case c : {Case{"slope", true, 0.1 * slope}, Case{"slope", false, slope},
                       Case{"Slope", true, 0.1 * general}, Case{"gener", false, general}}) {
    const std::vector<double> q = drained_excess(c.dir, c.finite);
    for (size_t J = 0; J < q.size(); ++J) {
      // Without drainage the excess is the whole (clamped) basal flux.
      EXPECT_GE(hydro[J], RIZERO);
      const double want = hydro[J] > c.QZMAX ? hydro[J] - c.QZMAX : 0.0;
      EXPECT_NEAR(q[J], want, 1e-12 * KS) << c.dir << " half step " << J + 1;
    }
  }
}

}  // namespace

namespace {

// Results of cell 2 of a two-cell run whose cell 1 is set by `first`.
struct CellTwo {
  std::vector<float> slots;
  std::vector<double> P, PTRAN, THZ;
};

CellTwo cell_two(void (*driver)(veldra::VeldraRun&, int32_t, int, int, int32_t&, int32_t&,
                                const std::string&),
                 float slope1, float depth1) {
  Params p;
  p.cells = 2;
  p.NOUT = 2;
  p.NTS = 8;
  p.RIZERO = 1e-7f;
  CoupledRun run(p);
  veldra::VeldraRun& r = run.r;
  r.grids.SLO(1) = slope1 * veldra::kDG2RAD;
  r.grids.DEPTH(1) = depth1;
  r.model.JSAV(5) = 1;
  r.model.JSAV(9) = 2;
  r.in.LLUS = r.in.LPS0 = r.in.OUTP[7] = true;
  int32_t NCC = 0, NCCS = 0;
  driver(r, 2, veldra::kULog, veldra::kUProfile, NCC, NCCS, kPROFIL);
  CellTwo out;
  for (int32_t k = 1; k <= 2; ++k)
    for (auto* a : {&r.grids.FSMIN, &r.grids.ZFMIN, &r.grids.PMIN})
      out.slots.push_back((*a)(veldra::slot_index(2, k, 2)));
  for (int64_t K = 1; K <= 8; ++K) out.slots.push_back(r.grids.RIK1(veldra::slot_index(2, K, 2)));
  out.P = r.model.P.vec();
  out.PTRAN = r.model.PTRAN.vec();
  out.THZ = r.model.THZ.vec();
  return out;
}

// A cell's results do not depend on the cell computed before it: one that
// repeats the same thickness and slope, one that differs, or a flat one.
TEST(veldra_unsaturated_driver, CellResultsDoNotDependOnThePreviousCell) {
  for (auto* driver : {&veldra::unsfin, &veldra::unsinf}) {
    const CellTwo alone = cell_two(driver, 5.0f, 1.5f);   // cell 1 flat
    const CellTwo same = cell_two(driver, 30.0f, 1.5f);
    const CellTwo other = cell_two(driver, 38.0f, 1.1f);
    for (const CellTwo* c : {&same, &other}) {
      EXPECT_EQ(c->slots, alone.slots);
      EXPECT_EQ(c->P, alone.P);
      EXPECT_EQ(c->PTRAN, alone.PTRAN);
      EXPECT_EQ(c->THZ, alone.THZ);
    }
  }
}

}  // namespace

namespace {

// With the background rate added, the surface flux of every analysed cell is
// KS (RIK + RIKZERO): the cell without an unsaturated zone gets it in its
// basal-flux slots, and a sum above KS is logged.
TEST(veldra_unsaturated_driver, BackgroundRateAddedToTheSurfaceFlux) {
  for (const bool BKGROF : {false, true}) {
    Params p;
    p.cells = 2;
    p.RIZERO = 1e-7f;
    p.RIK = 0.995f;
    CoupledRun run(p);
    veldra::VeldraRun& r = run.r;
    r.grids.DEPTH(2) = 0.4f;   // inside the capillary fringe: saturated routine
    r.in.BKGROF = BKGROF;
    r.in.OUTP[7] = true;
    int32_t NCC = 0, NCCS = 0;
    veldra::unsfin(r, 2, veldra::kULog, veldra::kUProfile, NCC, NCCS, kPROFIL);
    const float RIKZERO = r.grids.RIKZERO(1);
    const float Q = BKGROF ? p.KS * (p.RIK + RIKZERO) : p.KS * p.RIK;
    const float want[] = {Q / p.KS, Q / p.KS, 0.0f, 0.0f, 0.0f};   // rain until 3600 s
    for (int64_t K = 1; K <= 5; ++K)
      EXPECT_EQ(r.grids.RIK1(veldra::slot_index(2, K, 2)), want[K - 1]) << BKGROF << " step " << K;
    const std::vector<std::string> log = lines_of(run.log());
    const int64_t warned = std::count_if(log.begin(), log.end(), [](const std::string& l) {
      return l.rfind(" *q>Ks!", 0) == 0;
    });
    EXPECT_EQ(warned, BKGROF ? 2 : 0);   // one per analysed cell
  }
}

}  // namespace
