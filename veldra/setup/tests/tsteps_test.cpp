// Time steps, output-time table and model choice.
#include "veldra/setup/tsteps.h"
#include "veldra/setup/driver.h"

#include "setup_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace veldra_test {

void capture_io(veldra::VeldraRun& r, const std::string& dir) {
  r.io.con.create(dir + "console.txt");
  r.io.ch.open_out(veldra::kULog, dir + "log.txt");
  r.io.kbd.open_text("\n");
}

std::string console_text(veldra::VeldraRun& r, const std::string& dir) {
  r.io.con.flush();
  return setup_test::file_text(dir + "console.txt");
}

std::string log_text(veldra::VeldraRun& r, const std::string& dir) {
  r.io.ch.out(veldra::kULog).flush();
  return setup_test::file_text(dir + "log.txt");
}

}  // namespace veldra_test

namespace {

using veldra::VeldraRun;
using namespace veldra_test;

// A run with the rainfall periods bounded by `bounds` (NPER + 1 values), the
// end time T, TX steps per period and the output times `tsav`.
std::unique_ptr<VeldraRun> make_run(const std::vector<float>& bounds, float T, int32_t TX,
                                    const std::vector<float>& tsav = {0.0f}) {
  auto r = std::make_unique<VeldraRun>();
  veldra::INPUT_VARS& in = r->in;
  in.NPER = static_cast<int32_t>(bounds.size()) - 1;
  in.CAPT.allocate(in.NPER + 2);
  for (int32_t k = 1; k <= in.NPER + 1; ++k) in.CAPT(k) = bounds[static_cast<size_t>(k - 1)];
  in.CAPT(in.NPER + 2) = T;
  in.T = T;
  in.TX = TX;
  in.NOUT = static_cast<int32_t>(tsav.size());
  in.TSAV.allocate(in.NOUT);
  in.KSAV.allocate(in.NOUT, 0);
  for (int32_t k = 1; k <= in.NOUT; ++k) in.TSAV(k) = tsav[static_cast<size_t>(k - 1)];
  in.NMAX = 2;
  in.IMAX = 3;
  in.NZON = 1;
  return r;
}

const char* kTableHead =
    " ******** Output times ********\n"
    " number, timestep #,  time\n";
const char* kMovedWarning =
    " One or more specified output times unavailable, \n"
    " Nearest available time substitued.\n";

// Steps and output times of `r`; the log text they leave.
std::string output_time_log(VeldraRun& r, const std::string& dir) {
  capture_io(r, dir);
  veldra::set_time_steps(r);
  veldra::assign_output_times(r);
  return log_text(r, dir);
}

TEST(TstepsPeriods, PeriodsInTheAnalysis) {
  struct Case {
    std::vector<float> bounds;
    float T;
    int32_t KPER;
  };
  const Case cases[] = {
      {{0, 10, 20}, 25, 3},    // past the last period: an added dry period
      {{0, 10, 20}, 20, 2},    // on the end of the last period
      {{0, 10, 20}, 10, 2},    // on a boundary: the later period
      {{0, 10, 20}, 5, 1},
      {{5, 10, 20}, 2, 2},     // before the first period: NPER
      {{0}, 5, 1},             // no period, T past its start
      {{10}, 5, 0},            // no period and no step
  };
  for (const Case& c : cases) {
    auto r = make_run(c.bounds, c.T, 1);
    EXPECT_EQ(veldra::analysis_periods(r->in), c.KPER) << "T " << c.T;
  }
}

TEST(TstepsSteps, StepCountAndLength) {
  struct Case {
    int32_t TX_read, TX, NTS;
    double TINC;
  };
  // Two periods of 3600 to T = 7200.
  const Case cases[] = {{4, 4, 8, 900.0}, {0, 1, 2, 3600.0}, {-3, 1, 2, 3600.0}};
  for (const Case& c : cases) {
    auto r = make_run({0, 3600, 7200}, 7200, c.TX_read);
    veldra::set_time_steps(*r);
    EXPECT_EQ(r->in.TX, c.TX);
    EXPECT_EQ(r->model.KPER, 2);
    EXPECT_EQ(r->model.NTS, c.NTS);
    EXPECT_EQ(r->model.TINC, c.TINC);
    EXPECT_EQ(r->model.TMAX, 7200.0);
    ASSERT_EQ(r->model.JSAV.size(), c.NTS + 1);
    for (int64_t J = 1; J <= c.NTS + 1; ++J) EXPECT_EQ(r->model.JSAV(J), 0);
  }
}

TEST(TstepsSteps, StepCountThroughSinglePrecision) {
  // 2^24 + 1 steps is 2^24 in single precision, so the step is exactly 1.
  auto r = make_run({0, 16777216.0f}, 16777216.0f, 16777217);
  veldra::set_time_steps(*r);
  EXPECT_EQ(r->model.NTS, 16777217);
  EXPECT_EQ(r->model.TNS, 16777216.0);
  EXPECT_EQ(r->model.TINC, 1.0);
}

TEST(TstepsSteps, StepCountBeyond32BitsIsAnAllocationFailure) {
  auto r = make_run({0, 1, 2, 3}, 3, 1 << 30);
  EXPECT_THROW(veldra::set_time_steps(*r), std::bad_alloc);
}

// Where one output time lands: its step, its time and whether the table warns.
struct Assigned {
  int32_t KSAV;
  float TSAV;
  bool warned;
};

Assigned assign_one(const std::vector<float>& bounds, float T, int32_t TX, float tsav,
                    const std::string& dir) {
  auto r = make_run(bounds, T, TX, {tsav});
  const std::string log = output_time_log(*r, dir);
  return {r->in.KSAV(1), r->in.TSAV(1), log.find(kMovedWarning) != std::string::npos};
}

struct AssignCase {
  std::vector<float> bounds;
  float T;
  int32_t TX;
  float tsav;
  Assigned expected;
};

void expect_assigned(const AssignCase& c, const std::string& dir) {
  const Assigned got = assign_one(c.bounds, c.T, c.TX, c.tsav, dir);
  const auto where = ::testing::Message() << "T " << c.T << " TX " << c.TX << " t " << c.tsav;
  EXPECT_EQ(got.KSAV, c.expected.KSAV) << where;
  // Bit for bit: NaN stays as read, a moved -0 becomes the step time +0.
  EXPECT_EQ(std::bit_cast<uint32_t>(got.TSAV), std::bit_cast<uint32_t>(c.expected.TSAV)) << where;
  EXPECT_EQ(got.warned, c.expected.warned) << where;
}

TEST(TstepsOutputTimes, StepTimesAreARunningSum) {
  const AssignCase cases[] = {
      {{0, 1}, 1, 10, 0.5f, {6, 0.5f, false}},    // 0.1 added five times is 0.5
      {{0, 1}, 1, 10, 0.7f, {7, 0.6f, true}},     // 0.7f lies below the running 0.7
      {{0, 1}, 1, 10, 0.1f, {2, 0.1f, true}},     // 0.1f is not the double 0.1
      {{0, 100}, 100, 30, 90, {28, 90, true}},    // the sum reaches 89.99999999999999, 27 x TINC is 90
  };
  const test_support::TempDir tmp("veldra_rc_");
  const std::string dir = tmp.path() + "/";
  for (const AssignCase& c : cases) expect_assigned(c, dir);
  // The warning stands before the row of the moved time.
  auto r = make_run({0, 100}, 100, 30, {90});
  EXPECT_EQ(output_time_log(*r, dir), std::string(kTableHead) + kMovedWarning + "  1  28  90.0000\n");
}

TEST(TstepsOutputTimes, TestsInTheirStatedOrderWithNaNAndInfinities) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const AssignCase cases[] = {
      // T = 8 in 4 steps of 2.
      {{0, 8}, 8, 4, nan, {0, nan, false}},       // passes no test in any step
      {{0, 8}, 8, 4, inf, {5, 8, false}},
      {{0, 8}, 8, 4, -inf, {0, -inf, false}},
      {{0, 8}, 8, 4, -0.0f, {1, 0.0f, false}},    // -0 equals the step time 0
      {{0, 8}, 8, 4, 1e30f, {5, 8, false}},
      {{0, 8}, 8, 4, 7.5f, {4, 6, true}},
      // T = 0: steps of length 0 hold nothing; the end-time test catches 0.
      {{0, 0}, 0, 3, 0, {4, 0, false}},
      {{0, 0}, 0, 3, 5, {4, 0, false}},
      {{0, 0}, 0, 3, -1, {0, -1, false}},
      // A negative end time: steps of -2 from 0 hold nothing.
      {{0, 10}, -6, 3, 0, {4, -6, false}},
      {{0, 10}, -6, 3, 1, {4, -6, false}},
      {{0, 10}, -6, 3, -7, {0, -7, false}},
      // An end time that is not a number: no step and no end.
      {{0, 10}, nan, 2, 0, {0, 0, false}},
      // An infinite end time: one infinite step after another.
      {{0, 10}, inf, 1, 5, {1, 0, true}},
      {{0, 10}, inf, 1, inf, {3, inf, false}},
  };
  const test_support::TempDir tmp("veldra_rc_");
  const std::string dir = tmp.path() + "/";
  for (const AssignCase& c : cases) expect_assigned(c, dir);
}

TEST(TstepsOutputTimes, TableRowsWarningsAndSteps) {
  const test_support::TempDir tmp("veldra_rc_");
  const std::string dir = tmp.path() + "/";
  // T = 8 in 4 steps of 2: on a step, inside a step, at and past T, negative.
  auto r = make_run({0, 8}, 8, 4, {0, 2, 3, 6, 8, 9, -1});
  const std::string warn = kMovedWarning;
  const std::string expected = std::string(kTableHead) + "  1  1  0.000000\n" +
                               "  2  2  2.00000\n" + warn + "  3  2  2.00000\n" + warn +
                               "  4  4  6.00000\n" + warn + "  5  5  8.00000\n" + warn +
                               "  6  5  8.00000\n" + warn + "  7  0 -1.00000\n";
  EXPECT_EQ(output_time_log(*r, dir), expected);
  EXPECT_EQ(console_text(*r, dir), expected);
  const int32_t KSAV[] = {1, 2, 2, 4, 5, 5, 0};
  const float TSAV[] = {0, 2, 2, 6, 8, 8, -1};
  for (int32_t K = 1; K <= 7; ++K) {
    EXPECT_EQ(r->in.KSAV(K), KSAV[K - 1]) << K;
    EXPECT_EQ(r->in.TSAV(K), TSAV[K - 1]) << K;
  }
  // Two output times on one step: the later one holds it.
  const int32_t JSAV[] = {1, 3, 0, 4, 6};
  for (int32_t J = 1; J <= 5; ++J) EXPECT_EQ(r->model.JSAV(J), JSAV[J - 1]) << J;
}

// Two and three output times on one step: the models fill the slot JSAV names,
// and every other output time of the step receives the same results.
TEST(TstepsOutputTimes, OutputTimesSharingAStepGetItsResults) {
  auto r = make_run({0, 8}, 8, 4, {2, 3, 8, 9, 12, -1});
  const test_support::TempDir tmp("veldra_rc_");
  output_time_log(*r, tmp.path() + "/");
  veldra::GRIDS& g = r->grids;
  const int32_t IMAX = r->in.IMAX, NOUT = r->in.NOUT;
  for (auto* a : {&g.FSMIN, &g.ZFMIN, &g.PMIN}) a->allocate(int64_t{IMAX} * NOUT, 0.0f);
  // What a model leaves: step J's results in slot JSAV(J) only.
  const auto value = [](int32_t step, int32_t cell, int kind) {
    return static_cast<float>(100 * step + 10 * kind + cell);
  };
  for (int32_t J = 1; J <= r->model.NTS + 1; ++J)
    if (const int32_t k = r->model.JSAV(J); k > 0)
      for (int32_t i = 1; i <= IMAX; ++i) {
        g.FSMIN(veldra::slot_index(IMAX, k, i)) = value(J, i, 1);
        g.ZFMIN(veldra::slot_index(IMAX, k, i)) = value(J, i, 2);
        g.PMIN(veldra::slot_index(IMAX, k, i)) = value(J, i, 3);
      }
  veldra::share_step_results(*r);
  const int32_t step[] = {2, 2, 5, 5, 5, 0};
  for (int32_t K = 1; K <= NOUT; ++K)
    for (int32_t i = 1; i <= IMAX; ++i) {
      const int32_t J = step[K - 1];
      const int64_t e = veldra::slot_index(IMAX, K, i);
      EXPECT_EQ(g.FSMIN(e), J ? value(J, i, 1) : 0.0f) << K << " " << i;
      EXPECT_EQ(g.ZFMIN(e), J ? value(J, i, 2) : 0.0f) << K << " " << i;
      EXPECT_EQ(g.PMIN(e), J ? value(J, i, 3) : 0.0f) << K << " " << i;
    }
}

TEST(TstepsOutputTimes, NoWarningWithoutAMovedTime) {
  auto r = make_run({0, 3600}, 7200, 2, {3600, 7200});
  const test_support::TempDir tmp("veldra_rc_");
  EXPECT_EQ(output_time_log(*r, tmp.path() + "/"),
            std::string(kTableHead) + "  1  3  3600.00\n  2  5  7200.00\n");
}

TEST(TstepsOutputTimes, NoStepsAssignsNothing) {
  const test_support::TempDir tmp("veldra_rc_");
  const std::string dir = tmp.path() + "/";
  auto r = make_run({10}, 5, 1, {0, 7});
  EXPECT_EQ(output_time_log(*r, dir),
            std::string(kTableHead) + "  1  0  0.000000\n  2  0  7.00000\n");
  ASSERT_EQ(r->model.NTS, 0);
  EXPECT_EQ(r->in.KSAV(1), 0);
  EXPECT_EQ(r->in.KSAV(2), 0);
  EXPECT_EQ(r->model.JSAV.size(), 1);
  EXPECT_EQ(r->model.JSAV(1), 0);
  veldra::allocate_step_arrays(*r);
  EXPECT_EQ(r->model.Q.size(), 0);
  EXPECT_EQ(r->model.QTIME.size(), 1);
  EXPECT_EQ(r->model.TCAP.size(), 2);
}

TEST(TstepsSetUp, StepArraysAndConstants) {
  const test_support::TempDir tmp("veldra_rc_");
  const std::string dir = tmp.path() + "/";
  for (bool basal : {false, true}) {
    auto r = make_run({0, 10, 20}, 30, 2);
    capture_io(*r, dir);
    r->in.NMAX = 7;
    r->in.OUTP[7] = basal;
    r->NCC = 4;
    r->NCCS = 5;
    veldra::set_time_steps(*r);
    veldra::allocate_step_arrays(*r);
    veldra::set_model_constants(*r);
    const veldra::MODEL_VARS& m = r->model;
    EXPECT_EQ(m.NTS, 6);
    EXPECT_EQ(m.R.size(), 7);
    EXPECT_EQ(m.Q.size(), 3);
    EXPECT_EQ(m.QTIME.size(), 13);
    EXPECT_EQ(m.QB.size(), 7);
    EXPECT_EQ(m.TCAP.size(), 8);
    EXPECT_EQ(r->grids.RIK1.size(), basal ? 7 * 3 : 0);
    EXPECT_EQ(m.EPS, 1.000000045813705e-18);
    EXPECT_EQ(m.TIS, 1.1754943508222875e-38);
    EXPECT_EQ(m.NMAX2, 0);
    EXPECT_EQ(m.NMIN, 8);
    EXPECT_EQ(r->NCC, 0);
    EXPECT_EQ(r->NCCS, 0);
    EXPECT_EQ(console_text(*r, dir),
              " Starting computations of pressure head and factor of safety\n");
  }
}

TEST(TstepsModelChoice, EntryConsoleLinesAndMMAX) {
  struct Case {
    bool UNSAT0;
    int32_t TX, NOUT, MMAX;
    veldra::ModelEntry entry;
    const char* console;
    int32_t MMAX_after;
  };
  using E = veldra::ModelEntry;
  const char* ign = " Ignoring unsaturated zone\n";
  const Case cases[] = {
      {true, 1, 1, -1, E::unsinf, " Calling unsaturated infinite-depth model\n", 20},
      {true, 1, 1, 0, E::unsfin, " Calling unsaturated finite-depth model\n", 0},
      {true, 3, 2, 9, E::unsfin, " Calling unsaturated finite-depth model\n", 9},
      {false, 1, 1, -5, E::pelland, " Calling saturated infinite-depth model\n", 20},
      {false, 1, 1, 0, E::brenik, " Calling saturated finite-depth model\n", 0},
      {false, 1, 1, 12, E::brenik, " Calling saturated finite-depth model\n", 12},
      {false, 2, 1, 0, E::satinf, " Calling multistep saturated infinite-depth model\n", 0},
      {false, 1, 3, -2, E::satinf, " Calling multistep saturated infinite-depth model\n", -2},
      {false, 1, 2, 1, E::satfin, " Calling multistep saturated finite-depth model\n", 1},
      {false, 4, 1, 30, E::satfin, " Calling multistep saturated finite-depth model\n", 30},
  };
  const test_support::TempDir tmp("veldra_rc_");
  const std::string dir = tmp.path() + "/";
  for (const Case& c : cases) {
    auto r = make_run({0, 10}, 10, c.TX);
    capture_io(*r, dir);
    r->in.UNSAT0 = c.UNSAT0;
    r->in.NOUT = c.NOUT;
    r->in.MMAX = c.MMAX;
    r->in.UWS.allocate(1, 20.0f);
    r->in.THS.allocate(1, 0.4f);
    r->in.UWW = 9.8f;
    veldra::allocate_result_arrays(*r);
    const veldra::ModelCall call = veldra::choose_model(*r);
    EXPECT_EQ(call.entry, c.entry) << c.console;
    EXPECT_EQ(console_text(*r, dir), (c.UNSAT0 ? "" : std::string(ign)) + c.console);
    EXPECT_EQ(r->in.MMAX, c.MMAX_after) << c.console;
  }
}

TEST(TstepsModelChoice, CoupledSetUpInSinglePrecision) {
  const test_support::TempDir tmp("veldra_rc_");
  const std::string dir = tmp.path() + "/";
  auto r = make_run({0, 10}, 10, 1);
  capture_io(*r, dir);
  r->in.UNSAT0 = true;
  r->in.NZON = 2;
  r->in.UWW = 9810.0f;
  r->in.UWS.allocate(2);
  r->in.THS.allocate(2);
  r->in.UWS(1) = 20000.0f;
  r->in.THS(1) = 0.45f;
  r->in.UWS(2) = 19000.0f;
  r->in.THS(2) = 1.0f;   // no traps: an infinite value and the run goes on
  veldra::allocate_result_arrays(*r);
  veldra::choose_model(*r);
  EXPECT_EQ(r->model.SMT, 0.05);
  ASSERT_EQ(r->model.GS.size(), 2);
  // Every operation rounded to single precision; one rounding of the exact
  // quotient would give 2.88861083984375.
  EXPECT_EQ(r->model.GS(1), 2.888610601425171);
  EXPECT_TRUE(std::isinf(r->model.GS(2)));
}

TEST(TstepsModelChoice, SingleTimeListFileName) {
  struct Case {
    const char* folder;
    const char* suffix;
    const char* name;
  };
  const Case cases[] = {{"out/", "t", "out/VDlist_z_p_fs_t.txt"},
                        {"", "", "VDlist_z_p_fs_.txt"},
                        {"my out/", "a b", "my out/VDlist_z_p_fs_a b.txt"}};
  const test_support::TempDir tmp("veldra_rc_");
  const std::string dir = tmp.path() + "/";
  for (const Case& c : cases) {
    auto r = make_run({0, 10}, 10, 1);
    capture_io(*r, dir);
    r->files.FOLDER = common::pad(c.folder, 224);
    r->files.SUFFIX = common::pad(c.suffix, 8);
    r->NCCS = 3;
    const veldra::ModelCall call = veldra::choose_model(*r);
    EXPECT_EQ(call.OUTFIL, common::pad(c.name, 255));
    EXPECT_EQ(r->NCCS, 0);
  }
}

}  // namespace
