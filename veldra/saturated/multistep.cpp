// Multistep saturated computations: the one-cell routines over all time steps
// and the drivers over all cells.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/ffwrite.h"
#include "veldra/saturated/depthnode.h"
#include "veldra/saturated/listfile.h"
#include "veldra/saturated/saturated.h"
#include "veldra/saturated/series.h"
#include "veldra/setup/filenames.h"

namespace veldra {
namespace {

// Steps 1..NTS+1 of cell I.  `transient(T0, Z, J)` gives the transient head
// of node J at step time T0 from every period, and leaves the node's response
// sum in RF(J).  Every step is evaluated, with flux or without: the water that
// has entered goes on diffusing after the rain.
template <class Transient>
void multistep_cell(VeldraRun& r, int U1, int32_t I, common::Array1<double>& RF,
                    const CellSetup& cs, Transient&& transient) {
  MODEL_VARS& m = r.model;
  const double DDG2RAD = m.PI / 180;
  const int64_t n = static_cast<int64_t>(r.in.NZS) + 1;
  for (int64_t J = 1; J <= n; ++J) m.PTRAN(J) = 0.0;
  ListSink list = list_sink(r, U1);
  const int64_t steps = static_cast<int64_t>(m.NTS) + 1;
  for (int64_t M = 1; M <= steps; ++M) {
    const double T0 = m.TCAP(M);
    const int32_t JF = m.JSAV(M);
    if (list.out) list.step_cell(I, cs.RSLO / DDG2RAD, static_cast<int32_t>(M), T0);
    evaluate_column(r, cs, I, kFsMultistep, result_slot(r, JF, I), list, [&](int64_t J, double Z) {
      if (Z >= 0)
        m.PTRAN(J) = transient(T0, Z, J);
      else
        RF(J) = 0.0;
    }, M > 1);
  }
}

// bnkstp, with the cell's series results kept in `cache` when there is one.
void finite_cell(VeldraRun& r, int U1, int32_t I,
                 common::Array1<double>& RF, int32_t& NCCS, bool& LCVS, int32_t& NMX,
                 ResponseCache* cache) {
  SeriesTally tally{0, terms_start(r.in.MMAX), &NCCS, &LCVS, &r.grids.NV(I)};
  const CellSetup cs = cell_setup(r, I);
  const FiniteDepthSeries s(r.in.DIF(cs.zone), cs.B1, r.grids.ZMAX(I), r.in.MMAX, r.model.PI);
  if (cache) cache->next_cell();
  multistep_cell(r, U1, I, RF, cs, [&](double T0, double Z, int64_t J) {
    return RF(J) = finite_sum(r, s, I, T0, Z, false, tally, CachedNode{cache, J});
  });
  NMX = tally.NMX;
  r.model.NMN = tally.NMN;
}

}  // namespace

void bnkstp(VeldraRun& r, int U1, const common::Array1<float>& /*RIKF*/,
            const std::string& /*PROFIL*/, int /*ULOG*/, int32_t I, common::Array1<double>& RF,
            int32_t& NCCS, bool& LCVS, int32_t& NMX) {
  finite_cell(r, U1, I, RF, NCCS, LCVS, NMX, nullptr);
}

void pelstp(VeldraRun& r, int U1, const common::Array1<float>& /*RIKF*/,
            const std::string& /*PROFIL*/, int /*ULOG*/, int32_t I, common::Array1<double>& RF,
            int32_t& /*NCCS*/, bool& /*LCVS*/, int32_t& NMX) {
  NMX = 0;
  r.model.NMN = terms_start(r.in.MMAX);
  const CellSetup cs = cell_setup(r, I);
  const double DEN = infinite_scale(r.in.DIF(cs.zone), cs.B1);
  multistep_cell(r, U1, I, RF, cs, [&](double T0, double Z, int64_t J) {
    return infinite_head(r, I, DEN, T0, Z, RF(J));
  });
}

void bnkstp_cached(VeldraRun& r, int U1, const common::Array1<float>&, const std::string&, int,
                   int32_t I, common::Array1<double>& RF, int32_t& NCCS, bool& LCVS, int32_t& NMX,
                   ResponseCache& cache) {
  finite_cell(r, U1, I, RF, NCCS, LCVS, NMX, &cache);
}

void pelstp_cached(VeldraRun& r, int U1, const common::Array1<float>& RIKF,
                   const std::string& PROFIL, int ULOG, int32_t I, common::Array1<double>& RF,
                   int32_t& NCCS, bool& LCVS, int32_t& NMX, ResponseCache&) {
  pelstp(r, U1, RIKF, PROFIL, ULOG, I, RF, NCCS, LCVS, NMX);
}

// Responses kept per node and cell (at most one per step and period boundary),
// and table entries over all nodes (some 24 MB), so deep columns stay bounded.
void reserve_step_cache(const VeldraRun& r, int64_t nodes, ResponseCache& cache) {
  constexpr int64_t kCachedPerNode = 1024;
  constexpr int64_t kCachedEntries = int64_t{1} << 20;
  if (nodes <= 0) return;
  const int64_t steps = static_cast<int64_t>(r.model.NTS) + 1;
  cache.reserve(nodes, std::min({steps * (static_cast<int64_t>(r.in.NPER) + 1), kCachedPerNode,
                                 kCachedEntries / (2 * nodes)}));
}

bool open_step_list(VeldraRun& r, int U1, const std::string& PROFIL, std::string_view title2,
                    std::string& OUTFIL) {
  OUTFIL = list_name(r.files, PROFIL);
  if (!list_wanted(r.in.FLAG)) return false;
  open_list(r.io, U1, OUTFIL, std::string(common::rtrim(OUTFIL)), " ");
  write_list_titles(r.io.ch.out(U1), title2, "", "Cell Number, Slope angle, Step#, Time",
                    r.in.FLAG);
  return true;
}

// Flux of every step (the last period whose closed interval holds the step
// time wins), the step times and the normalised fluxes.
void step_fluxes(VeldraRun& r, int32_t I, float KS, common::Array1<float>& QBIJ) {
  MODEL_VARS& m = r.model;
  const int64_t steps = static_cast<int64_t>(m.NTS) + 1;
  for (int64_t J = 1; J <= steps; ++J) m.QB(J) = 0.0f;
  m.TS = 0;
  for (int64_t J = 1; J <= steps; ++J) {
    for (int32_t K = 1; K <= m.KPER; ++K)
      if (r.in.CAPT(K) <= m.TS && m.TS <= r.in.CAPT(K + 1)) m.QB(J) = m.Q(K);
    if (r.in.OUTP[7]) r.grids.RIK1(slot_index(r.in.IMAX, J, I)) = m.QB(J) / KS;
    m.TCAP(J) = m.TS;
    m.TS = m.TS + m.TINC;
  }
  for (int64_t J = 1; J <= steps; ++J) QBIJ(J) = m.QB(J) / KS;
}

namespace {

using CellRoutine = void (*)(VeldraRun&, int, const common::Array1<float>&, const std::string&, int,
                             int32_t, common::Array1<double>&, int32_t&, bool&, int32_t&,
                             ResponseCache&);

struct DriverKind {
  const char* header2;
  const char* title2;
  CellRoutine routine;
  bool summary;
  bool cached;   // the routine keeps series results in the driver's cache
};

constexpr DriverKind kSatfin{"for finite-depth saturated zone", "Finite depth no-flow boundary",
                             &bnkstp_cached, true, true};
constexpr DriverKind kSatinf{"for infinite-depth saturated zone",
                             "Infinite depth no-flow boundary", &pelstp_cached, false, false};

// Surface flux per period of cell I (KS times the normalised rate, 0 in the
// dry period after the last one); larger than KS is logged and used as it is.
void period_fluxes(VeldraRun& r, int ULOG, int32_t I, float KS) {
  MODEL_VARS& m = r.model;
  for (int32_t J = 1; J <= m.KPER; ++J) {
    if (J <= r.in.NPER) {
      m.Q(J) = KS * r.grids.RIK(slot_index(r.in.IMAX, J, I));
      if (m.Q(J) > KS) r.io.ch.out(ULOG).rec("*q>Ks!", I, J, m.Q(J), KS);
    } else {
      m.Q(J) = 0.0f;
    }
  }
}

void summary(VeldraRun& r, int ULOG, int32_t NMXS, int32_t NMNS, int32_t NCCS) {
  SeriesTally::clamp(NMNS, NMXS);
  common::TextOut& log = r.io.ch.out(ULOG);
  log.rec("Convergence data for saturated zone:");
  log_series_terms(log, NMXS, NMNS, NCCS);
}

void multistep_driver(VeldraRun& r, int32_t IMX1, int ULOG, int U1, int32_t& NCCS,
                      const std::string& PROFIL, const DriverKind& k) {
  MODEL_VARS& m = r.model;
  starting_lines(r, ULOG, "Starting computations", k.header2);
  r.io.con.rec("Cells completed: ");
  std::string OUTFIL;
  const bool listed = open_step_list(r, U1, PROFIL, k.title2, OUTFIL);
  const int64_t steps = static_cast<int64_t>(m.NTS) + 1;
  common::Array1<float> QBIJ;
  QBIJ.allocate(steps);
  common::Array1<double> RF;
  RF.allocate(static_cast<int64_t>(r.in.NZS) + 1);
  ResponseCache cache;
  if (k.cached) reserve_step_cache(r, RF.size(), cache);
  int32_t NMXS = 0, NMNS = 0;
  bool LCVS = false;
  multistep_cells(r, IMX1, [&](int32_t I) {
    const float KS = r.in.KS(r.grids.ZO(I));
    LCVS = true;
    period_fluxes(r, ULOG, I, KS);
    step_fluxes(r, I, KS, QBIJ);
    for (int64_t J = 1; J <= RF.size(); ++J) RF(J) = 0.0;
    k.routine(r, U1, QBIJ, OUTFIL, ULOG, I, RF, NCCS, LCVS, NMXS, cache);
    NMNS = m.NMN;
  });
  cells_completed(r, ULOG, IMX1);
  if (k.summary) summary(r, ULOG, NMXS, NMNS, NCCS);
  if (listed) r.io.ch.close(U1);
}

}  // namespace

void satfin(VeldraRun& r, int32_t IMX1, int ULOG, int U1, int32_t& NCCS, const std::string& PROFIL) {
  multistep_driver(r, IMX1, ULOG, U1, NCCS, PROFIL, kSatfin);
}

void satinf(VeldraRun& r, int32_t IMX1, int ULOG, int U1, int32_t& NCCS, const std::string& PROFIL) {
  multistep_driver(r, IMX1, ULOG, U1, NCCS, PROFIL, kSatinf);
}

}  // namespace veldra
