// Coupled runs against what the diffusion solution implies: volumes and rises
// that grow while water arrives, units of length that do not matter, long
// storms without NaN or false alarms, cells without nodes above the base.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "veldra/unsaturated/tests/probes.h"
#include "veldra/unsaturated/unsaturated.h"

namespace {

using coupled_test::CoupledRun;
using coupled_test::lines_of;
using coupled_test::Params;
using coupled_test::UnsthProbe;

const std::string kPROFIL = "VDlist_z_p_fs_    ";

void run_unsfin(CoupledRun& run) {
  int32_t NCC = 0, NCCS = 0;
  veldra::unsfin(run.r, run.r.in.IMAX, veldra::kULog, veldra::kUProfile, NCC, NCCS, kPROFIL);
}

// Result slots of cell I: FSMIN, ZFMIN and PMIN of every output time.
std::vector<float> slots(const veldra::VeldraRun& r, int32_t I) {
  std::vector<float> out;
  for (int32_t k = 1; k <= r.in.NOUT; ++k)
    for (auto* a : {&r.grids.FSMIN, &r.grids.ZFMIN, &r.grids.PMIN})
      out.push_back((*a)(veldra::slot_index(r.in.IMAX, k, I)));
  return out;
}

// The per-step log lines of unsth: the numbers after the column heads.
std::vector<std::vector<double>> step_lines(const std::string& log) {
  std::vector<std::vector<double>> rows;
  bool on = false;
  for (const std::string& l : lines_of(log)) {
    if (l.rfind(" Time, Cumulative", 0) == 0) { on = true; continue; }
    if (!on) continue;
    std::istringstream s(l);
    std::vector<double> v;
    double x;
    while (s >> x) v.push_back(x);
    if (v.size() != 8) break;
    rows.push_back(v);
  }
  return rows;
}

// Every length x100 (m to cm): pressure heads x100, factors of safety equal.
TEST(veldra_coupled_response, SameRunInMetresAndCentimetres) {
  Params m;
  m.NTS = 8;
  m.NOUT = 9;   // every step
  m.NZS = 10;
  m.DEPTH = 1.55f;   // off the nodes; a saturated layer of 0.1 m
  m.ZMAX = 1.65f;
  m.DIF = 3e-7f;     // dimensionless layer times up to about 0.6
  m.KS = 5e-5f;
  m.RIK = 0.8f;
  m.RIZERO = 1e-7f;
  m.T = 14400;
  Params c = m;
  c.DEPTH *= 100;
  c.ZMAX *= 100;
  c.ALP /= 100;
  c.DIF *= 1e4f;
  c.KS *= 100;
  c.RIZERO *= 100;
  c.UWS *= 1e-6f;
  c.UWW *= 1e-6f;
  c.C *= 1e-4f;
  std::vector<double> P[2];
  std::vector<float> S[2];
  int k = 0;
  for (const Params* p : {&m, &c}) {
    CoupledRun run(*p);
    run.r.in.LLUS = true;
    for (int32_t J = 1; J <= 9; ++J) run.r.model.JSAV(J) = J;
    run_unsfin(run);
    P[k] = run.r.model.P.vec();
    S[k++] = slots(run.r, 1);
  }
  for (size_t j = 0; j < P[0].size(); ++j)
    EXPECT_NEAR(P[1][j], 100 * P[0][j], 1e-6 * std::fabs(100 * P[0][j])) << "node " << j;
  for (size_t s = 0; s < S[0].size(); ++s) {
    const double scale = s % 3 == 0 ? 1 : 100;   // FS, then depth and head
    EXPECT_NEAR(S[1][s], scale * S[0][s], 1e-6 * std::fabs(scale * S[0][s])) << "slot " << s;
  }
}

// While it rains the absorbed volume only grows, from the first step on.
TEST(veldra_coupled_response, AbsorbedWaterGrowsDuringRain) {
  Params p;
  p.NTS = 24;
  p.T = 14400;
  p.CAPT = {0.0f, 7200.0f};
  p.RIZERO = 1e-7f;
  CoupledRun run(p);
  run.r.in.OUTP[8] = true;
  run.r.in.LLUS = true;
  run_unsfin(run);
  const std::vector<std::vector<double>> rows = step_lines(run.log());
  ASSERT_EQ(rows.size(), 25u);
  double last = 0;
  for (const std::vector<double>& v : rows) {
    if (v[0] > 7200) break;
    EXPECT_GE(v[4], last) << "time " << v[0];
    last = v[4];
  }
  EXPECT_GT(last, 0.0);
}

// The rise as a function of the arrived volume on a fixed deficit profile:
// never decreasing, without jumps, up to the whole depth.  Cases: the base
// between two nodes (the lower bracket node below it), and a first node below
// the surface (the layer above it has a deficit too).
TEST(veldra_coupled_response, RiseGrowsSteadilyWithTheArrivedVolume) {
  struct Case { float ZMIN, DEPTH; int32_t NZS; };
  for (const Case& k : {Case{0.0f, 1.05f, 20}, Case{0.3f, 1.05f, 17}}) {
    Params p;
    p.ZMIN = k.ZMIN;
    p.DEPTH = k.DEPTH;
    p.NZS = k.NZS;
    p.ZMAX = 2.0f;
    UnsthProbe u(p, k.DEPTH);
    u.run.r.in.LLUS = true;
    u.call(0.0, 0.0);
    const double top = 1.2 * u.work.VF(1) + 0.35 * k.ZMIN;
    double last = 0;
    for (int s = 1; s <= 2000; ++s) {
      const double DELH = u.call(0.0, top * s / 2000);
      EXPECT_GE(DELH, last) << "ZMIN " << k.ZMIN << " VQT " << top * s / 2000;
      EXPECT_LE(DELH - last, 0.02) << "ZMIN " << k.ZMIN << " VQT " << top * s / 2000;
      last = DELH;
    }
    EXPECT_EQ(last, static_cast<double>(k.DEPTH));   // more than the whole deficit
  }
}

// Sixty hourly periods on a zone of scaled thickness 30: no NaN in the log,
// the list file or the result grids, and no alarm on the console for a
// partial sum within rounding of its bounds.
TEST(veldra_coupled_response, LongStormOnAThickZone) {
  Params p;
  p.NPER = 60;
  p.NTS = 60;
  p.T = 216000;
  p.CAPT.clear();
  for (int k = 0; k <= 60; ++k) p.CAPT.push_back(3600.0f * k);
  p.ALP = 10;
  p.DEPTH = 4;   // 10 cos^2(30 deg) x 4 = 30
  p.ZMAX = 5;
  p.NMAX = 100;
  p.NOUT = 2;
  p.RIZERO = 1e-7f;
  CoupledRun run(p);
  veldra::VeldraRun& r = run.r;
  r.files.FOLDER = run.dir + "/";
  r.in.FLAG = -1;
  r.in.LLUS = r.in.OUTP[8] = true;
  r.model.JSAV(31) = 1;
  r.model.JSAV(61) = 2;
  run_unsfin(run);
  std::string list = coupled_test::file_text(run.dir + "/VDlist_z_p_fs_.txt");
  std::string log = run.log();
  for (std::string* t : {&list, &log}) std::transform(t->begin(), t->end(), t->begin(), ::tolower);
  EXPECT_GT(list.size(), 1000u);
  EXPECT_EQ(list.find("nan"), std::string::npos);
  EXPECT_EQ(log.find("nan"), std::string::npos);
  for (const float v : slots(r, 1)) EXPECT_FALSE(std::isnan(v));
  // A record reports a partial sum outside its bounds by more than rounding
  // (here the eigenvalue series' own truncation, a few 1e-7 of the flux).
  const double eps = 1e-9 * p.KS;
  int records = 0;
  for (const std::string& l : lines_of(run.console())) {
    if (l.rfind(" Cell, Time, Max. Input flux, Basal flux:", 0) != 0) continue;
    ++records;
    std::istringstream in(l.substr(l.find(':') + 1));
    double cell, t, QMAX, QT;
    ASSERT_TRUE(in >> cell >> t >> QMAX >> QT) << l;
    EXPECT_TRUE(QT > QMAX + eps || QT < -eps) << l;
  }
  EXPECT_LT(records, 121);   // not one per period and half step
}

// A cell whose water table lies exactly on a node gives the same results
// after a cell with another water table as alone.
TEST(veldra_coupled_response, TableOnANodeDoesNotDependOnThePreviousCell) {
  for (auto* driver : {&veldra::unsfin, &veldra::unsinf}) {
    std::vector<double> PTRAN[2];
    std::vector<float> S[2];
    for (int k = 0; k < 2; ++k) {
      Params p;
      p.cells = 2;
      p.NZS = 8;   // nodes every 0.25 m: one at the water table, 1.5 m
      p.NTS = 4;
      p.RIZERO = 1e-7f;
      CoupledRun run(p);
      run.r.model.JSAV(5) = 1;
      if (k == 0) run.r.grids.SLO(1) = 5 * veldra::kDG2RAD;   // flat: cell 2 alone
      run.r.grids.DEPTH(1) = 1.8f;
      int32_t NCC = 0, NCCS = 0;
      driver(run.r, 2, veldra::kULog, veldra::kUProfile, NCC, NCCS, kPROFIL);
      PTRAN[k] = run.r.model.PTRAN.vec();
      S[k] = slots(run.r, 2);
    }
    EXPECT_EQ(PTRAN[1], PTRAN[0]);
    EXPECT_EQ(S[1], S[0]);
  }
}

// No node above the base of the unsaturated zone (first node at or below it,
// or no node spacing at all): the cell is computed as one without that zone,
// so the water table stays where it is instead of jumping to the surface.
TEST(veldra_coupled_response, NoNodeAboveTheBaseIsASaturatedCell) {
  struct Case { float ZMIN; int32_t NZS; };
  for (const Case& k : {Case{1.6f, 4}, Case{1.5f, 4}, Case{0.0f, 0}}) {
    std::vector<float> S[2];
    for (int unsat = 0; unsat < 2; ++unsat) {
      Params p;
      p.ZMIN = k.ZMIN;
      p.NZS = k.NZS;
      p.RIK = 0.9f;
      CoupledRun run(p);
      run.r.in.LLUS = true;
      run.r.in.UNSAT(1) = unsat;
      run.r.model.JSAV(5) = 1;
      run_unsfin(run);
      S[unsat] = slots(run.r, 1);
    }
    EXPECT_EQ(S[1], S[0]) << "ZMIN " << k.ZMIN << " NZS " << k.NZS;
  }
}

}  // namespace
