// Coupled drivers: per cell the unsaturated-zone infiltration, the flux at
// the water table, the water-table rise and the saturated-zone pressure step.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/ffwrite.h"
#include "veldra/saturated/depthnode.h"
#include "veldra/saturated/listfile.h"
#include "veldra/saturated/pstp.h"
#include "veldra/saturated/saturated.h"
#include "veldra/saturated/series.h"
#include "veldra/unsaturated/flux.h"
#include "veldra/unsaturated/roots.h"
#include "veldra/unsaturated/unsaturated.h"
#include "veldra/unsaturated/unsth.h"

namespace veldra {
namespace {

using common::Array1;

using PressureStep = void (*)(VeldraRun&, int, const Array1<double>&, float, const std::string&,
                              int, int32_t, int32_t, Array1<double>&, int32_t&, bool&, int32_t&,
                              double, int32_t, PstpWork&);
using CellRoutine = void (*)(VeldraRun&, int, const Array1<float>&, const std::string&, int,
                             int32_t, Array1<double>&, int32_t&, bool&, int32_t&,
                             ResponseCache&);

// What distinguishes the finite-depth driver from the infinite-depth one.
struct CoupledKind {
  const char* header2;
  const char* title2;
  double CD;             // share of the lateral drainage
  PressureStep step;
  CellRoutine saturated; // cells without an unsaturated zone
  bool cached;           // `saturated` keeps series results in the work's cache
};

constexpr CoupledKind kUnsfin{"computations for finite-depth saturated zone",
                              "Finite depth no-flow boundary", 0.1, &pstpf, &bnkstp_cached, true};
constexpr CoupledKind kUnsinf{"computations for infinite-depth saturated zone",
                              "Ininite depth no-flow boundary", 1.0, &pstpi, &pelstp_cached, false};

// Work arrays of one run of a driver.
struct CoupledWork {
  Array1<double> QTN, INTQ, INTQ1, DHWT, RF;
  Array1<float> QBIJ;
  FluxWork basal;
  UnsthWork uns;
  PstpWork step;
  ResponseCache cache;   // series results of the cells without an unsaturated zone
  CoupledWork(const VeldraRun& r, bool cached) {
    const int64_t NTS = r.model.NTS;
    QTN.allocate(2 * NTS + 1);
    INTQ.allocate(NTS + 1);
    INTQ1.allocate(NTS + 1);
    DHWT.allocate(NTS + 1);
    QBIJ.allocate(NTS + 1);
    RF.allocate(static_cast<int64_t>(r.in.NZS) + 1);
    basal.size_for(r.in.NMAX);
    uns.size_for(r.in.NZS, r.in.NMAX, r.model.KPER);
    step.size_for(r.in.NZS, r.model.NTS);
    if (cached) reserve_step_cache(r, RF.size(), cache);
  }
  void clear_rf() { std::fill(RF.vec().begin(), RF.vec().end(), 0.0); }
  // The roots depend on the zone thickness and exponent alone: a cell that
  // repeats the previous coupled cell's values keeps its roots.
  std::array<double, 5> roots_key{};
  bool roots_known = false;
  void find_roots(VeldraRun& r, double AL) {
    MODEL_VARS& m = r.model;
    const std::array<double, 5> key{m.DUSZ, AL, static_cast<double>(r.in.NMAX), m.EPS, m.PI};
    if (roots_known && key == roots_key) return;
    roots(r.in.NMAX, m.R, m.DUSZ, AL, m.EPS, m.PI);
    roots_key = key;
    roots_known = true;
  }
};

// Term counts and nonconvergence of the run.
struct CoupledCounts {
  int32_t NMAX3 = 0, NMAX0 = 0, NMN1 = 0, NMIN1 = 0;
  int32_t NMX = 0, NMXP = 0, NMNP = 0, NMXS = 0, NMNS = 0;
  bool LCV = false, LCVS = false;
};

// Values of the current cell that the steps share.
struct CoupledCell {
  int32_t I = 0;
  float KS = 0, DWT = 0;
  double QZMAX = 0;
};

// Surface flux per period; a flux above KS is logged and used unchanged.
void surface_fluxes(VeldraRun& r, int ULOG, const CoupledCell& c) {
  MODEL_VARS& m = r.model;
  const int32_t I = c.I;
  m.QMAX = 0;
  for (int32_t J = 1; J <= m.KPER; ++J) {
    if (J > r.in.NPER) {
      m.Q(J) = 0.0f;
    } else {
      const float RIK = r.grids.RIK(slot_index(r.in.IMAX, J, I));
      m.Q(J) = r.in.BKGROF ? c.KS * (RIK + r.grids.RIKZERO(I)) : c.KS * RIK;
      if (m.Q(J) > c.KS) r.io.ch.out(ULOG).rec("*q>Ks!", I, J, m.Q(J), c.KS);
    }
  }
  for (int32_t J = 1; J <= m.KPER; ++J)
    if (J == 1 || m.Q(J) > m.QMAX) m.QMAX = m.Q(J);
}

// Part of the flux at the water table that drains laterally; sets BETA from
// the single-precision cosine B in single precision and without the depth
// nodes' cut-off (the pressure step sets its own BETA).
double lateral_drainage(VeldraRun& r, const CoupledCell& c, float B, double CD) {
  MODEL_VARS& m = r.model;
  const std::string_view dir = std::string_view(r.in.FLOWDIR).substr(0, 5);
  m.BETA = gradient_factor(dir, B, r.grids.RIKZERO(c.I));
  if (dir == "hydro") return 0;
  const double drained = (1 - m.BETA) * CD * c.KS;
  return dir == "slope" ? drained : drained - CD * r.grids.RIZERO(c.I);
}

// Flux at the water table at every half step, clamped, and its integrals.
void basal_fluxes(VeldraRun& r, int ULOG, const CoupledCell& c, CoupledWork& w,
                  CoupledCounts& n, int32_t& NCC) {
  MODEL_VARS& m = r.model;
  const int32_t I = c.I;
  const bool log8 = r.in.OUTP[8];
  common::TextOut& log = r.io.ch.out(ULOG);
  const int64_t halves = 2 * static_cast<int64_t>(m.NTS) + 1;
  const double RIZERO = r.grids.RIZERO(I);
  for (int64_t J = 1; J <= halves; ++J) {
    flux(r, I, m.KPER, m.TS, static_cast<int32_t>(J), n.LCV, NCC, r.grids.NVU(I), false, w.basal);
    m.NMAX2 = std::max(m.NMAX2, m.NMAX1);
    m.NMIN = std::min(m.NMIN, m.NMN);
    if (m.QT < RIZERO) m.QT = RIZERO;
    if (m.QT > c.KS) {
      log.rec("Error! Basal flux exceeds Ks at");
      log.rec("cell ", I, ", timestep ", static_cast<int32_t>(J));
      log.rec("flux ", m.QT, ", Ks ", c.KS);
      m.QT = c.KS;
    }
    if (log8) log.rec(m.TS, m.QT);
    m.QTIME(J) = m.QT > c.QZMAX ? m.QT - c.QZMAX : 0.0;
    w.QTN(J) = m.QT;
    m.TS = m.TS + m.TINC / 2;
  }
  dsimps(m.NTS, m.TINC / 2, m.QTIME, w.INTQ);
  dsimps(m.NTS, m.TINC / 2, w.QTN, w.INTQ1);
  if (log8)
    log.rec("Time, Cumulative volume in, Cumulative background flux, Cumul. volume out,"
            "Cuml. absorbed, Cuml. qin-qout, qout not drained, Water table rise");
}

// Rain that has entered the surface up to TS: a whole period adds its
// single-precision product, the period in progress its double-precision share.
double surface_volume(const VeldraRun& r, double TS) {
  double SQIN = 0;
  for (int32_t K = 1; K <= r.in.NPER; ++K) {
    const float C0 = r.in.CAPT(K), C1 = r.in.CAPT(K + 1);
    if (C1 <= TS)
      SQIN = SQIN + (C1 - C0) * r.model.Q(K);
    else if (C0 < TS && TS < C1)
      SQIN = SQIN + (TS - C0) * r.model.Q(K);
  }
  return SQIN;
}

// Time steps of a coupled cell: profile and rise, then the pressure step.
void coupled_steps(VeldraRun& r, int ULOG, int U1, const std::string& OUTFIL,
                   const CoupledKind& k, const CoupledCell& c, CoupledWork& w, CoupledCounts& n,
                   int32_t& NCC, int32_t& NCCS) {
  MODEL_VARS& m = r.model;
  const int32_t I = c.I;
  const double RIZERO = r.grids.RIZERO(I);
  const int64_t steps = static_cast<int64_t>(m.NTS) + 1;
  // The absorbed-volume column needs the deficit at time 0 of this cell; a
  // cell that skips time 0 shows NaN there instead of another cell's value.
  m.VF0 = std::nan("");
  m.TS = m.TMIN;
  for (int64_t J = 1; J <= steps; ++J) {
    const int32_t JF = m.JSAV(J);
    w.clear_rf();
    const double VQT = std::max(w.INTQ(J) - m.TS * RIZERO, 0.0);
    const double VQTN = w.INTQ1(J) - m.TS * RIZERO;
    const bool computed = !r.in.LSKIP || JF > 0;
    if (computed) {
      double DELH = 0;
      unsth(r, I, static_cast<int32_t>(J), NCC, m.KPER, m.TS, n.NMAX0, n.LCV, ULOG, VQT, DELH,
            n.NMN1, surface_volume(r, m.TS), VQTN, w.uns);
      w.DHWT(J) = DELH;
      n.NMAX3 = std::max(n.NMAX3, n.NMAX0);
      n.NMIN1 = std::min(n.NMIN1, n.NMN1);
    }
    m.TCAP(J) = m.TS;
    m.TCAP(J + 1) = m.TS + m.TINC;
    m.TS = m.TS + m.TINC;
    if (computed) {
      k.step(r, U1, w.DHWT, c.DWT, OUTFIL, ULOG, I, static_cast<int32_t>(J - 1), w.RF, NCCS,
             n.LCVS, n.NMX, m.TCAP(J), JF, w.step);
      n.NMXP = n.NMX;
      n.NMNP = m.NMN;
    }
  }
  for (int64_t K = 1; K < steps; ++K) {
    m.QB(K) = static_cast<float>(m.QTIME(2 * K + 1));
    if (r.in.OUTP[7]) r.grids.RIK1(slot_index(r.in.IMAX, K, I)) = m.QB(K) / c.KS;
  }
}

// Cell without an unsaturated zone: the one-cell saturated routine from the
// surface flux of each step (TMIN is 0, where the step times start).
void saturated_cell(VeldraRun& r, int ULOG, int U1, const std::string& OUTFIL,
                    const CoupledKind& k, const CoupledCell& c, CoupledWork& w,
                    CoupledCounts& n, int32_t& NCCS) {
  step_fluxes(r, c.I, c.KS, w.QBIJ);
  w.clear_rf();
  k.saturated(r, U1, w.QBIJ, OUTFIL, ULOG, c.I, w.RF, NCCS, n.LCVS, n.NMXS, w.cache);
  n.NMNS = r.model.NMN;
}

void coupled_cell(VeldraRun& r, int ULOG, int U1, const std::string& OUTFIL,
                  const CoupledKind& k, int32_t I, CoupledWork& w, CoupledCounts& n,
                  int32_t& NCC, int32_t& NCCS) {
  MODEL_VARS& m = r.model;
  const int32_t zone = r.grids.ZO(I);
  const float ALP = r.in.ALP(zone);
  const bool UNSAT = r.in.UNSAT(zone) != 0;
  const float DEPTH = r.grids.DEPTH(I);
  CoupledCell c;
  c.I = I;
  c.KS = r.in.KS(zone);
  n.LCV = n.LCVS = true;
  surface_fluxes(r, ULOG, c);
  const float B = std::cos(r.grids.SLO(I));
  m.DCF = UNSAT ? DEPTH - 1.0 / static_cast<double>(ALP) : 0.0;
  m.DUSZ = r.in.LPS0 && UNSAT ? DEPTH - 1.0f / ALP : DEPTH;
  c.QZMAX = lateral_drainage(r, c, B, k.CD);
  c.DWT = DEPTH;
  m.TS = m.TMIN;
  // Without a node above the base of the unsaturated zone there is no
  // deficit to fill: the cell is computed as one without that zone.
  const bool nodes_above = r.in.NZS >= 1 && m.DUSZ > r.in.ZMIN;
  if (!(m.DCF > 0 && UNSAT && nodes_above)) {
    saturated_cell(r, ULOG, U1, OUTFIL, k, c, w, n, NCCS);
    return;
  }
  const double AL = ALP * B * B;
  if (r.in.OUTP[8]) r.io.ch.out(ULOG).rec("ts,    qt ");
  w.find_roots(r, AL);
  basal_fluxes(r, ULOG, c, w, n, NCC);
  coupled_steps(r, ULOG, U1, OUTFIL, k, c, w, n, NCC, NCCS);
}

// One block of the convergence summary: the largest and the smallest term
// counts (each pair as given) and the nonconvergent cells.
void summary_block(common::TextOut& log, const char* zone, const char* max_line, int32_t max_a,
                   int32_t max_b, const char* min_line, int32_t min_a, int32_t min_b,
                   const char* cells_line, int32_t cells) {
  log.rec(zone);
  log.rec(max_line, max_a, max_b);
  log.rec(min_line, min_a, min_b);
  log.rec(cells_line);
  log.rec(cells);
}

void convergence_summary(VeldraRun& r, int ULOG, CoupledCounts& n, int32_t NCC, int32_t NCCS) {
  MODEL_VARS& m = r.model;
  common::TextOut& log = r.io.ch.out(ULOG);
  SeriesTally::clamp(m.NMIN, m.NMAX2);
  SeriesTally::clamp(n.NMIN1, n.NMAX3);
  summary_block(log, "Convergence data for unsaturated zone:", "Maximum terms used by Fourier series",
                m.NMAX2, n.NMAX3, "Minimum terms used by Fourier series", m.NMIN, n.NMIN1,
                "Unsaturated zone nonconvergent cells: ", NCC);
  SeriesTally::clamp(n.NMNP, n.NMXP);
  SeriesTally::clamp(n.NMNS, n.NMXS);
  summary_block(log, "Convergence data for saturated zone:", "Max. terms used by error-function series",
                n.NMXP, n.NMXS, "Min. terms used by error-function series", n.NMNP, n.NMNS,
                "Saturated-zone nonconvergent cells: ", NCCS);
}

void coupled_driver(VeldraRun& r, int32_t IMX1, int ULOG, int U1, int32_t& NCC, int32_t& NCCS,
                    const std::string& PROFIL, const CoupledKind& k) {
  starting_lines(r, ULOG, "Starting coupled saturated & unsaturated zone", k.header2);
  r.io.con.rec("Cells completed: ");
  CoupledCounts n;
  n.NMN1 = terms_start(r.in.NMAX);
  n.NMIN1 = terms_start(r.in.NMAX);
  std::string OUTFIL;
  const bool listed = open_step_list(r, U1, PROFIL, k.title2, OUTFIL);
  CoupledWork w(r, k.cached);
  multistep_cells(r, IMX1,
                  [&](int32_t I) { coupled_cell(r, ULOG, U1, OUTFIL, k, I, w, n, NCC, NCCS); });
  cells_completed(r, ULOG, IMX1);
  convergence_summary(r, ULOG, n, NCC, NCCS);
  if (listed) r.io.ch.close(U1);
}

}  // namespace

void unsfin(VeldraRun& r, int32_t IMX1, int ULOG, int U1, int32_t& NCC, int32_t& NCCS,
            const std::string& PROFIL) {
  coupled_driver(r, IMX1, ULOG, U1, NCC, NCCS, PROFIL, kUnsfin);
}

void unsinf(VeldraRun& r, int32_t IMX1, int ULOG, int U1, int32_t& NCC, int32_t& NCCS,
            const std::string& PROFIL) {
  coupled_driver(r, IMX1, ULOG, U1, NCC, NCCS, PROFIL, kUnsinf);
}

}  // namespace veldra
