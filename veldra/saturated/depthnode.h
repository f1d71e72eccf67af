// Depth-node rules shared by every saturated-zone computation: cell set-up,
// node depths, steady head and cap, upward-flux correction, factor of safety,
// minimum over depth, result slots, flat cells and the list-file lines.
// Method: infinite-slope factor of safety at evenly spaced nodes, in double
// precision from single-precision inputs; the thresholds below are the
// single-precision constants widened, so that results match to the digit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/textio.h"
#include "veldra/saturated/listfile.h"
#include "veldra/setup/records.h"

namespace veldra {

inline constexpr double FINF = 10.0;
// Single-precision thresholds, widened where they meet double values.
inline constexpr double kSp1em6 = static_cast<double>(1e-6f);
inline constexpr double kSp1em5 = static_cast<double>(1e-5f);
inline constexpr double kSp1em29 = static_cast<double>(1e-29f);
inline constexpr double kSp1em30 = static_cast<double>(1e-30f);
inline constexpr double kSp001 = static_cast<double>(0.01f);
inline constexpr double kSp1e25 = static_cast<double>(1e25f);

// Values of the current cell.
struct CellSetup {
  double RSLO = 0, RPHI = 0, A1 = 0, B1 = 0, FF = 0, ZINC = 0;
  double TANPHI = 0;            // tan RPHI
  int32_t zone = 0;
};

inline bool is_flat(const VeldraRun& r, int64_t I) { return r.grids.SLO(I) < r.in.SLOMIN; }

// Flat cell: FINF + 1, ZMAX and 0 in output slots 1..nslots of cell I.
void set_flat(VeldraRun& r, int64_t I, int32_t nslots);

// The cell loop of the multistep drivers: the progress count every 2000 cells,
// flat cells set in every output slot, `cell(I)` for the others.
template <class Cell>
void multistep_cells(VeldraRun& r, int32_t IMX1, Cell&& cell) {
  for (int32_t I = 1; I <= IMX1; ++I) {
    if ((I - 1) % 2000 == 0) r.io.con.rec(I - 1);
    if (is_flat(r, I)) {
      set_flat(r, I, r.in.NOUT);
      continue;
    }
    cell(I);
  }
}

// The opening lines of a computing routine, in the log and then on the console.
void starting_lines(VeldraRun& r, int ULOG, const char* first, const char* second);
// The closing count of a cell loop, on the console and then in the log.
void cells_completed(VeldraRun& r, int ULOG, int32_t IMX1);

// Pressure-gradient factor from the lateral-flow keyword ("slope", "hydro" or
// any other: the slope less the background rate), in the precision of B1.
template <class Real>
Real gradient_factor(std::string_view FLOWDIR, Real B1, float RIKZERO) {
  if (FLOWDIR == "slope") return B1 * B1;
  if (FLOWDIR == "hydro") return 1;
  return B1 * B1 - RIKZERO;
}

// The gradient factor of the depth nodes: in double precision, and 0 where the
// background rate was raised to cos(slope).
double beta_factor(std::string_view FLOWDIR, double B1, float RIKZERO);

// Node spacing: the depth range in single precision over NZS as a single.
double node_spacing(float ZMAX, float ZMIN, int32_t NZS);

// Cell set-up of cell I (not flat); sets r.model.BETA.
CellSetup cell_setup(VeldraRun& r, int64_t I);

// When RIKZERO(I) < 0: pressure heads above the deepest node of negative head
// set to 0 where positive, those at or below it hydrostatic from that depth.
void upward_flux_correction(VeldraRun& r, const CellSetup& cs, int64_t I);

// Factor of safety of a node from its friction, pore-pressure and cohesion terms.
inline double node_fs(double FF, double FW, double FC, double Z) {
  double FS = FF + FW + FC;
  if (FF + FW < 0) FS = FC;
  if (FS > FINF) FS = FINF;
  if (Z <= kSp001) FS = FINF;
  return FS;
}

// Element of output time JF of cell I, 0 when the step is no output time.
inline int64_t result_slot(const VeldraRun& r, int32_t JF, int64_t I) {
  return JF > 0 ? slot_index(r.in.IMAX, JF, I) : 0;
}

// Running minimum over depth; the shallowest of equal minima wins.
struct DepthMinimum {
  double FMN = kSp1e25;
  void node(VeldraRun& r, int64_t slot, double FS, double Z, double P) {
    if (FS < FMN) {
      FMN = FS;
      if (slot > 0) {
        r.grids.ZFMIN(slot) = static_cast<float>(Z);
        r.grids.PMIN(slot) = static_cast<float>(P);
      }
    }
  }
  void finish(VeldraRun& r, int64_t slot) const {
    if (slot > 0) r.grids.FSMIN(slot) = static_cast<float>(FMN);
  }
};

// The list file as seen by a computing routine (out is null without a file).
struct ListSink {
  common::TextOut* out = nullptr;
  int32_t FLAG = 0;
  std::string line;
  void cell(int32_t I, double slope_deg);
  void step_cell(int32_t I, double slope_deg, int32_t step, double time);
  void node(const NodeValues& v);
};
ListSink list_sink(VeldraRun& r, int U1);

// Depth used by the cohesion and pore-pressure terms.
enum class ZRule {
  floored,          // max(Z, 1e-30)
  raw,              // Z itself
  zero_at_surface,  // Z, the term is 0 when Z <= 1e-30
  below_surface,    // Z, the term is 0 when Z <= 0
};
// The pore-pressure term is formed from the corrected head in every routine,
// so that a cell's FSMIN, ZFMIN and PMIN belong together.
struct FsRule {
  ZRule fc, fw;
};
inline constexpr FsRule kFsBrenik{ZRule::floored, ZRule::floored};
inline constexpr FsRule kFsPelland{ZRule::raw, ZRule::raw};
inline constexpr FsRule kFsMultistep{ZRule::floored, ZRule::zero_at_surface};
inline constexpr FsRule kFsPressureStep{ZRule::below_surface, ZRule::below_surface};

// Zone values used by the factor-of-safety terms of one cell.  The unit weight
// is the zone's UWS unless a routine passes the node's own (depth-averaged).
struct FsTerms {
  double C, UWS, UWW, A1, B1, TANPHI;
  bool none;                    // |A1| <= 1e-5 (near flat): both terms are 0
  FsTerms(const VeldraRun& r, const CellSetup& cs);
  static bool zero(double Z, ZRule rule) {
    return (rule == ZRule::zero_at_surface && Z <= kSp1em30) ||
           (rule == ZRule::below_surface && Z <= 0);
  }
  static double depth(double Z, ZRule rule) {
    return rule == ZRule::floored ? std::max(Z, kSp1em30) : Z;
  }
  double fc(double Z, ZRule rule, double UW) const {
    if (none || zero(Z, rule)) return 0.0;
    return C / (UW * depth(Z, rule) * A1 * B1);
  }
  double fc(double Z, ZRule rule) const { return fc(Z, rule, UWS); }
  // minusPW: the acting pore-pressure head negated, -P or -CHI P, as formed
  // by the caller (its rounding is the caller's).
  double fw_of(double minusPW, double Z, ZRule rule, double UW) const {
    if (none || zero(Z, rule)) return 0.0;
    return minusPW * UWW * TANPHI / (UW * depth(Z, rule) * A1 * B1);
  }
  double fw(double P, double Z, ZRule rule) const { return fw_of(-P, Z, rule, UWS); }
};

// The steady head of node J at depth Z and its cap line.
inline void steady_head(MODEL_VARS& m, int64_t J, double Z, double DEPTH) {
  m.PZERO(J) = m.BETA * (Z - DEPTH);
  m.BLINE(J) = Z * m.BETA;
}

// Head of node J: steady plus transient, capped at the hydrostatic line BLINE.
inline void capped_head(MODEL_VARS& m, int64_t J) {
  m.P(J) = m.PZERO(J) + m.PTRAN(J);
  if (m.P(J) - m.BLINE(J) > 0) m.P(J) = m.BLINE(J);
}

// Node depths ZMIN, ZMIN + ZINC, ... of the column of a cell: `node(J, Z)`
// for J = 1..NZS+1.
template <class Node>
void column_nodes(const VeldraRun& r, const CellSetup& cs, Node&& node) {
  const int64_t n = static_cast<int64_t>(r.in.NZS) + 1;
  double Z = r.in.ZMIN;
  for (int64_t J = 1; J <= n; ++J, Z += cs.ZINC) node(J, Z);
}

// The factor-of-safety pass over the column: `terms(J, Z)` sets FW(J) and
// FC(J), then the node's factor of safety, its list line and the minimum
// into `slot` (0: none).
template <class Terms>
void safety_pass(VeldraRun& r, const CellSetup& cs, int64_t slot, ListSink& list, Terms&& terms) {
  MODEL_VARS& m = r.model;
  DepthMinimum fmin;
  column_nodes(r, cs, [&](int64_t J, double Z) {
    terms(J, Z);
    const double FS = node_fs(cs.FF, m.FW(J), m.FC(J), Z);
    if (list.out) list.node({Z, m.P(J), m.PZERO(J), m.PTRAN(J), m.BLINE(J), FS});
    fmin.node(r, slot, FS, Z, m.P(J));
  });
  fmin.finish(r, slot);
}

// One evaluation of the column of cell I: `transient(J, Z)` sets PTRAN(J);
// then the steady head, the cap, the correction, the factors of safety, the
// list lines and the minimum into `slot` (0: none).  With `node_terms_kept`
// FC, PZERO and BLINE still hold this cell's values from an earlier
// evaluation (they depend on the node depth only).
template <class Transient>
void evaluate_column(VeldraRun& r, const CellSetup& cs, int64_t I, const FsRule& rule,
                     int64_t slot, ListSink& list, Transient&& transient,
                     bool node_terms_kept = false) {
  MODEL_VARS& m = r.model;
  const FsTerms terms(r, cs);
  const double DEPTH = r.grids.DEPTH(I);
  column_nodes(r, cs, [&](int64_t J, double Z) {
    if (!node_terms_kept) steady_head(m, J, Z, DEPTH);
    transient(J, Z);
    capped_head(m, J);
  });
  upward_flux_correction(r, cs, I);
  safety_pass(r, cs, slot, list, [&](int64_t J, double Z) {
    if (!node_terms_kept) m.FC(J) = terms.fc(Z, rule.fc);
    m.FW(J) = terms.fw(m.P(J), Z, rule.fw);
  });
}

}  // namespace veldra
