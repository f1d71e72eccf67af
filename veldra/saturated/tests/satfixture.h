// A small saturated-zone run filled by hand, with its console, log and list
// file captured in a temporary folder; and independent reference formulas.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"
#include "veldra/setup/records.h"

namespace sattest {

namespace fs = std::filesystem;

struct CellCase {
  std::vector<float> slope_deg{30, 40, 5, 60};
  float ZMIN = 0, ZMAX = 2, DEPTH = 1.05f, RIKZERO = 0;
  int32_t NZS = 20, MMAX = 100;
  float C = 4000, PHI = 35, UWS = 20000, UWW = 9810, DIF = 5e-5f, KS = 1e-5f;
  std::vector<float> CAPT{0, 7200};   // NPER+1 period bounds
  std::vector<float> rate{0.5f};      // RIK of each period, every cell
  float T = 7200;
  float SLOMIN_deg = 10;
  std::string FLOWDIR = "slope";
  int32_t FLAG = 0;
  // Multistep set-up: NTS steps of T/NTS; output number of each step (NTS+1).
  int32_t NTS = 0;
  std::vector<int32_t> JSAV;
  int32_t NOUT = 1;
};

inline float rad(float deg) {
  return static_cast<float>(deg * veldra::kDG2RAD);
}

class SatRun {
 public:
  explicit SatRun(const CellCase& s, const std::string& tag) : dir_("satt_" + tag + "_"), s_(s) {
    fill();
    r.io.con.create(path("console.txt"));
    r.io.kbd.open_text("\n");
    r.io.ch.open_out(veldra::kULog, path("log.txt"));
  }
  std::string path(const std::string& name) const { return dir_.file(name); }
  // Flushes and closes what the run wrote, then returns a file's text.
  std::string text(const std::string& name) {
    r.io.con.close();
    r.io.ch.close_all();
    return test_support::file_text(path(name));
  }
  int32_t cells() const { return static_cast<int32_t>(s_.slope_deg.size()); }

  veldra::VeldraRun r;

 private:
  void fill();
  test_support::TempDir dir_;
  CellCase s_;
};

inline void SatRun::fill() {
  auto& in = r.in;
  auto& g = r.grids;
  auto& m = r.model;
  const int32_t n = cells();
  in.IMAX = n;
  in.NZS = s_.NZS;
  in.MMAX = s_.MMAX;
  in.NPER = static_cast<int32_t>(s_.rate.size());
  in.ZMIN = s_.ZMIN;
  in.UWW = s_.UWW;
  in.T = s_.T;
  in.NZON = 1;
  in.SLOMIN = rad(s_.SLOMIN_deg);
  in.FLOWDIR = s_.FLOWDIR;
  in.FLAG = s_.FLAG;
  in.NOUT = s_.NOUT;
  in.C.allocate(1, s_.C);
  in.PHI.allocate(1, rad(s_.PHI));
  in.UWS.allocate(1, s_.UWS);
  in.DIF.allocate(1, s_.DIF);
  in.KS.allocate(1, s_.KS);
  in.CAPT.allocate(in.NPER + 2);
  for (int32_t k = 1; k <= in.NPER + 1; ++k) in.CAPT(k) = s_.CAPT[static_cast<size_t>(k - 1)];
  in.CAPT(in.NPER + 2) = in.T;
  g.SLO.allocate(n);
  for (int32_t i = 1; i <= n; ++i) g.SLO(i) = rad(s_.slope_deg[static_cast<size_t>(i - 1)]);
  g.ZO.allocate(n, 1);
  g.DEPTH.allocate(n, s_.DEPTH);
  g.ZMAX.allocate(n, s_.ZMAX);
  g.RIKZERO.allocate(n, s_.RIKZERO);
  g.NV.allocate(n);
  g.RIK.allocate(static_cast<int64_t>(n) * in.NPER);
  for (int32_t k = 1; k <= in.NPER; ++k)
    for (int32_t i = 1; i <= n; ++i) g.RIK(veldra::slot_index(n, k, i)) = s_.rate[static_cast<size_t>(k - 1)];
  const int64_t slots = static_cast<int64_t>(n) * in.NOUT;
  g.FSMIN.allocate(slots);
  g.ZFMIN.allocate(slots);
  g.PMIN.allocate(slots);
  const int64_t nodes = static_cast<int64_t>(s_.NZS) + 1;
  for (auto* a : {&m.P, &m.PTRAN, &m.PZERO, &m.BLINE, &m.FC, &m.FW}) a->allocate(nodes);
  m.PI = veldra::kPI;
  m.DG2RAD = veldra::kDG2RAD;
  if (s_.NTS > 0) {
    m.NTS = s_.NTS;
    m.TINC = static_cast<double>(in.T) / s_.NTS;
    m.KPER = in.T > in.CAPT(in.NPER + 1) ? in.NPER + 1 : in.NPER;
    m.JSAV.allocate(m.NTS + 1);
    for (int32_t j = 1; j <= m.NTS + 1; ++j) m.JSAV(j) = s_.JSAV[static_cast<size_t>(j - 1)];
    m.TCAP.allocate(m.NTS + 2);
    m.QB.allocate(m.NTS + 1);
    m.Q.allocate(m.KPER);
  }
}

// ---- independent reference formulas (true pi, the platform erfc) ----

inline double ierfc(double x) { return std::exp(-x * x) / std::sqrt(M_PI) - x * std::erfc(x); }

// Unit-flux response of a layer of thickness L over an impermeable base, at depth Z.
inline double finite_ref(double t, double Z, double L, double D1) {
  if (t <= 0) return 0;
  const double s = std::sqrt(D1 * t);
  double sum = 0;
  for (int n = 1; n <= 400; ++n)
    sum += ierfc(((2 * n - 1) * L - (L - Z)) / (2 * s)) + ierfc(((2 * n - 1) * L + (L - Z)) / (2 * s));
  return 2 * s * sum;
}

// The same layer by its Fourier series (eigenfunctions of the slab with no
// flow at the base): an independent form that converges fast at long times.
inline double slab_ref(double t, double Z, double L, double D1) {
  if (t <= 0) return 0;
  double sum = 0;
  for (int n = 1; n <= 2000; ++n)
    sum += std::cos(n * M_PI * Z / L) * std::exp(-n * n * M_PI * M_PI * D1 * t / (L * L)) / (n * n);
  return D1 * t / L + (3 * (L - Z) * (L - Z) - L * L) / (6 * L) - 2 * L / (M_PI * M_PI) * sum;
}

// The same for an unbounded zone.
inline double infinite_ref(double t, double Z, double D1) {
  if (t <= 0) return 0;
  const double s = std::sqrt(D1 * t);
  return 2 * s * ierfc(Z / (2 * s));
}

// Infinite-slope factor of safety with the caps of the model.
inline double fs_ref(double Z, double P, double slope, double phi, double c, double gs, double gw) {
  if (Z <= 0.01) return 10;
  const double d = gs * Z * std::sin(slope) * std::cos(slope);
  const double ff = std::tan(phi) / std::tan(slope);
  const double fw = -P * gw * std::tan(phi) / d;
  double fs = ff + fw < 0 ? c / d : ff + fw + c / d;
  return fs > 10 ? 10 : fs;
}

}  // namespace sattest
