/*
 * Sets up each cell, corrects its pressure heads and feeds the list file for the column templates.
 * cell_setup stores BETA in the shared model, where the steady head and upward_flux_correction
 * read it, so it must run before them. The correction in turn precedes the factors of safety,
 * which use the heads it leaves in P.
 */
#include "veldra/saturated/depthnode.h"

#include <algorithm>

#include "common/run.h"

namespace veldra {

void starting_lines(VeldraRun& r, int ULOG, const char* first, const char* second) {
  common::console_and_log(r.io, {common::rec(first), common::rec(second)}, &r.io.ch.out(ULOG));
}

void cells_completed(VeldraRun& r, int ULOG, int32_t IMX1) {
  common::console_and_log(r.io, {common::rec(IMX1, " cells completed")}, &r.io.ch.out(ULOG));
}

void set_flat(VeldraRun& r, int64_t I, int32_t nslots) {
  for (int32_t k = 1; k <= nslots; ++k) {
    const int64_t s = slot_index(r.in.IMAX, k, I);
    // FINF + 1 = 11 lies above the cap of 10 in node_fs, so a flat cell stays distinct from a
    // computed one.
    r.grids.FSMIN(s) = static_cast<float>(FINF + 1);
    r.grids.ZFMIN(s) = r.grids.ZMAX(I);
    r.grids.PMIN(s) = 0.0f;
  }
}

double beta_factor(std::string_view FLOWDIR, double B1, float RIKZERO) {
  double BETA = gradient_factor(FLOWDIR, B1, RIKZERO);
  // Cells whose background rate was raised to cos(slope) carry no pore pressure.
  if (std::fabs(B1 - RIKZERO) < kSp1em6) BETA = 0.0;
  return BETA;
}

double node_spacing(float ZMAX, float ZMIN, int32_t NZS) {
  const double ZNS = static_cast<float>(NZS);
  return static_cast<double>(ZMAX - ZMIN) / ZNS;
}

CellSetup cell_setup(VeldraRun& r, int64_t I) {
  CellSetup cs;
  cs.zone = r.grids.ZO(I);
  cs.RSLO = r.grids.SLO(I);
  cs.RPHI = r.in.PHI(cs.zone);
  cs.A1 = std::sin(cs.RSLO);
  cs.B1 = std::cos(cs.RSLO);
  cs.TANPHI = std::tan(cs.RPHI);
  r.model.BETA = beta_factor(std::string_view(r.in.FLOWDIR).substr(0, 5), cs.B1, r.grids.RIKZERO(I));
  // Near-zero slopes take FINF, as dividing by tan(RSLO) would blow up there.
  cs.FF = std::fabs(cs.RSLO) > kSp1em5 ? cs.TANPHI / std::tan(cs.RSLO) : FINF;
  cs.ZINC = node_spacing(r.grids.ZMAX(I), r.in.ZMIN, r.in.NZS);
  return cs;
}

void upward_flux_correction(VeldraRun& r, const CellSetup& cs, int64_t I) {
  if (!(r.grids.RIKZERO(I) < 0)) return;
  MODEL_VARS& m = r.model;
  const int64_t n = static_cast<int64_t>(r.in.NZS) + 1;
  const double ZMIN = r.in.ZMIN;
  double NEWDEP = 0.0;
  double Z = ZMIN;
  for (int64_t J = 1; J <= n; ++J) {
    if (m.P(J) < 0) NEWDEP = Z;
    Z += cs.ZINC;
  }
  // Z is summed afresh in the same steps, so the node that set NEWDEP compares equal to it. With
  // BETA 0.5 and heads 0.2, -0.1, 0.3 at depths 0, 1, 2, NEWDEP is 1 and the heads become 0, -0.1,
  // 0.5.
  Z = ZMIN;
  for (int64_t J = 1; J <= n; ++J) {
    if (Z < NEWDEP && m.P(J) > 0)
      m.P(J) = 0.0;
    else if (Z >= NEWDEP && m.P(J) >= 0)
      m.P(J) = m.BETA * (Z - NEWDEP);
    Z += cs.ZINC;
  }
}

void ListSink::cell(int32_t I, double slope_deg) {
  list_cell_line(line, I, slope_deg);
  out->record(line);
}

void ListSink::step_cell(int32_t I, double slope_deg, int32_t step, double time) {
  list_step_cell_line(line, I, slope_deg, step, time);
  out->record(line);
}

void ListSink::node(const NodeValues& v) {
  list_node_line(line, FLAG, v);
  out->record(line);
}

ListSink list_sink(VeldraRun& r, int U1) {
  ListSink s;
  s.FLAG = r.in.FLAG;
  // Otherwise out stays null; the record methods use it unchecked, so callers must test it first.
  if (list_wanted(r.in.FLAG)) s.out = &r.io.ch.out(U1);
  return s;
}

FsTerms::FsTerms(const VeldraRun& r, const CellSetup& cs)
    : C(r.in.C(cs.zone)),
      UWS(r.in.UWS(cs.zone)),
      UWW(r.in.UWW),
      A1(cs.A1),
      B1(cs.B1),
      TANPHI(cs.TANPHI),
      none(std::fabs(cs.A1) <= kSp1em5) {}

}  // namespace veldra
