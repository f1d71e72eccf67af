// A small coupled run for the unit tests: one zone, a few cells, the shared
// arrays sized as the run driver sizes them, console and log written to files
// in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"
#include "veldra/setup/records.h"

namespace coupled_test {

using test_support::file_text;

// Empty lines inside the text are kept, but a final newline adds no empty last line; an empty text
// gives no lines.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  std::string l;
  while (std::getline(s, l)) out.push_back(l);
  return out;
}

// Zone and run parameters of the fixture; cells share the slope unless set.
struct Params {
  // The default nodes lie 0.2 apart, so the DEPTH of 1.5 falls between the nodes at 1.4 and 1.6.
  int32_t cells = 1, NZS = 10, NTS = 4, NMAX = 20, MMAX = 50, NPER = 1, NOUT = 1;
  float slope_deg = 30, DEPTH = 1.5f, ZMAX = 2.0f, ZMIN = 0.0f, RIZERO = 0.0f;
  float C = 4000, PHI_deg = 30, UWS = 20000, UWW = 9800, DIF = 1e-4f, KS = 1e-5f;
  float THS = 0.45f, THR = 0.1f, ALP = 2.0f, RIK = 0.5f, T = 7200;
  std::vector<float> CAPT{0.0f, 3600.0f};   // NPER+1 period edges
};

// Owns the run and its folder. The constructor opens console and log, then build fills r from the
// parameters; a test may still change r before it calls a model.
class CoupledRun {
 public:
  explicit CoupledRun(const Params& p) : p_(p) {
    r.io.con.create(dir + "/console.txt");
    r.io.ch.open_out(veldra::kULog, dir + "/log.txt");
    build();
  }
  CoupledRun(const CoupledRun&) = delete;
  CoupledRun& operator=(const CoupledRun&) = delete;

  std::string console() {
    // Without the flush, text still in the buffer would be absent from the file read next.
    r.io.con.flush();
    return file_text(dir + "/console.txt");
  }
  std::string log() {
    r.io.ch.out(veldra::kULog).flush();
    return file_text(dir + "/log.txt");
  }
  // Node depths as the models form them: ZMIN plus the spacing, node after node.
  std::vector<double> depths() const {
    // The difference is taken in single precision and the depths are summed, not multiplied out,
    // so that rounding matches the models. With NZS = 0 the spacing is infinite, but only ZMIN is
    // returned.
    const double ZINC = static_cast<double>(p_.ZMAX - p_.ZMIN) / static_cast<double>(static_cast<float>(p_.NZS));
    std::vector<double> z;
    double Z = p_.ZMIN;
    for (int32_t J = 0; J <= p_.NZS; ++J, Z += ZINC) z.push_back(Z);
    return z;
  }

  // The folder goes last, after the run has closed its files there.
  test_support::TempDir tmp{"veldra_uns_"};
  const std::string dir = tmp.path();
  veldra::VeldraRun r;

 private:
  void build() {
    veldra::INPUT_VARS& in = r.in;
    veldra::GRIDS& g = r.grids;
    veldra::MODEL_VARS& m = r.model;
    const float rad = veldra::kDG2RAD;
    in.NZON = 1;
    for (auto* a : {&in.C, &in.PHI, &in.UWS, &in.DIF, &in.KS, &in.THS, &in.THR, &in.ALP}) a->allocate(1);
    in.C(1) = p_.C;
    in.PHI(1) = p_.PHI_deg * rad;
    in.UWS(1) = p_.UWS;
    in.DIF(1) = p_.DIF;
    in.KS(1) = p_.KS;
    in.THS(1) = p_.THS;
    in.THR(1) = p_.THR;
    in.ALP(1) = p_.ALP;
    in.UNSAT.allocate(1, 1);
    in.UNSAT0 = true;
    in.IMAX = p_.cells;
    in.NZS = p_.NZS;
    in.NMAX = p_.NMAX;
    in.MMAX = p_.MMAX;
    in.NPER = p_.NPER;
    in.NOUT = p_.NOUT;
    in.ZMIN = p_.ZMIN;
    in.UWW = p_.UWW;
    in.T = p_.T;
    in.SLOMIN = 10 * rad;
    in.FLOWDIR = "slope";
    in.FLAG = 0;
    in.CAPT.allocate(p_.NPER + 2);
    for (int32_t k = 1; k <= p_.NPER + 1; ++k) in.CAPT(k) = p_.CAPT[static_cast<size_t>(k - 1)];
    // One edge beyond the rain closes a dry period up to T: the defaults give 0, 3600, 7200. flux
    // reads CAPT(I + 1), so period KPER needs it.
    in.CAPT(p_.NPER + 2) = p_.T;
    const int64_t IMAX = p_.cells;
    for (auto* a : {&g.SLO, &g.DEPTH, &g.ZMAX, &g.RIKZERO, &g.RIZERO}) a->allocate(IMAX);
    for (auto* a : {&g.ZO, &g.NV, &g.NVU}) a->allocate(IMAX);
    g.RIK.allocate(IMAX * p_.NPER);
    for (auto* a : {&g.FSMIN, &g.ZFMIN, &g.PMIN}) a->allocate(IMAX * p_.NOUT);
    g.RIK1.allocate((p_.NTS + 1) * IMAX);
    for (int64_t I = 1; I <= IMAX; ++I) {
      g.SLO(I) = p_.slope_deg * rad;
      g.DEPTH(I) = p_.DEPTH;
      g.ZMAX(I) = p_.ZMAX;
      g.RIZERO(I) = p_.RIZERO;
      g.RIKZERO(I) = p_.RIZERO / p_.KS;
      g.ZO(I) = 1;
      for (int32_t k = 1; k <= p_.NPER; ++k) g.RIK(veldra::slot_index(p_.cells, k, I)) = p_.RIK;
    }
    const int64_t n = p_.NZS + 1;
    for (auto* a : {&m.BLINE, &m.FC, &m.FW, &m.KZ, &m.P, &m.PTRAN, &m.PZERO, &m.THZ, &m.TRZ, &m.UWSP})
      a->allocate(n);
    m.GS.allocate(1);
    // Solves UWS / UWW = GS (1 - THS) + THS for GS: the defaults give (2.041 - 0.45) / 0.55, about
    // 2.89.
    m.GS(1) = static_cast<double>((p_.UWS / p_.UWW - p_.THS) / (1.0f - p_.THS));
    m.NTS = p_.NTS;
    m.TINC = p_.T / p_.NTS;
    m.TMIN = 0;
    // Rain that ends before T adds the dry period, so the defaults give 2; with the last edge at T
    // it stays NPER.
    m.KPER = p_.NPER + (p_.CAPT.back() < p_.T ? 1 : 0);
    m.JSAV.allocate(p_.NTS + 1);
    m.Q.allocate(m.KPER);
    m.QB.allocate(p_.NTS + 1);
    // Whole and half steps, the 2N + 1 points that dsimps reads for N = NTS: 9 for 4 steps. The
    // 64-bit factor keeps the doubling from overflowing.
    m.QTIME.allocate(2 * int64_t{p_.NTS} + 1);
    m.R.allocate(p_.NMAX);
    m.TCAP.allocate(p_.NTS + 2);
    m.PI = veldra::kPI;
    m.EPS = veldra::kEPS;
    m.TIS = veldra::kTIS;
    m.SMT = veldra::kSMT;
    m.NMAX2 = 0;
    // Above any count of terms up to NMAX, as the start of a running minimum; NMAX2 starts at 0
    // for the maximum.
    m.NMIN = p_.NMAX + 1;
  }

  // The parameters as given: depths() uses these, so a later change to r.in or r.grids does not
  // move its nodes.
  Params p_;
};

}  // namespace coupled_test
