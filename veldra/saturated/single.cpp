// Single-time routines: every cell at the end time T, output slot 1.
#include <string>

#include "common/ffwrite.h"
#include "veldra/saturated/depthnode.h"
#include "veldra/saturated/listfile.h"
#include "veldra/saturated/saturated.h"
#include "veldra/saturated/series.h"

namespace veldra {
namespace {

// What distinguishes the finite-depth and the infinite-depth single-time routine.
struct SingleTimeKind {
  const char* start2;       // second start line
  const char* title2;       // second list title
  const char* title4;       // fourth list title
  const char* stop_code;    // list file cannot be opened
  // Passed on unchanged to evaluate_column, so both routines share one cell loop.
  FsRule rule;
};

constexpr SingleTimeKind kBrenik{"computations for finite-depth", "Finite depth no-flow boundary",
                                 "Cell Number, Slope angle, Time", "-70", kFsBrenik};
constexpr SingleTimeKind kPelland{"computations for infinite-depth",
                                  "Infinite depth no-flow boundary", "Cell Number, Slope angle",
                                  "-71", kFsPelland};

// Must run before the cell loop, which writes to the list on U1 that is opened here.
void start_lines(VeldraRun& r, int ULOG, const SingleTimeKind& k, int U1, const std::string& PROFIL) {
  starting_lines(r, ULOG, "Starting saturated-zone", k.start2);
  if (list_wanted(r.in.FLAG)) {
    open_list(r.io, U1, PROFIL, common::pad(PROFIL, common::kNameLen), k.stop_code);
    write_list_titles(r.io.ch.out(U1), k.title2, common::rec("Time:", r.in.T), k.title4, r.in.FLAG);
  }
  r.io.con.rec("Cells completed: ");
}

void end_lines(VeldraRun& r, int ULOG, int U1, int32_t IMX1) {
  cells_completed(r, ULOG, IMX1);
  // Same condition as in start_lines, so U1 is closed exactly when it was opened there; FLAG must
  // not change in between.
  if (list_wanted(r.in.FLAG)) r.io.ch.close(U1);
}

// The cell loop: flat cells, list cell lines, progress.  `column(I, cs, list)`
// evaluates a cell that is not flat.
template <class Column>
void single_time_cells(VeldraRun& r, int32_t IMX1, int U1, double deg, const SingleTimeKind& k,
                       Column&& column) {
  ListSink list = list_sink(r, U1);
  for (int32_t I = 1; I <= IMX1; ++I) {
    // A flat cell gets its results from set_flat alone: no cell line in the list, no setup and no
    // call of column. It still counts towards the progress line every 2000 cells.
    if (is_flat(r, I)) {
      set_flat(r, I, 1);
    } else {
      // Dividing by deg, the radians in one degree, lists the slope in degrees.
      if (list.out) list.cell(I, r.grids.SLO(I) / deg);
      const CellSetup cs = cell_setup(r, I);
      column(I, cs, list, k.rule);
    }
    if (I % 2000 == 0) r.io.con.rec(I);
  }
}

}  // namespace

void brenik(VeldraRun& r, int32_t IMX1, int U1, const std::string& PROFIL, int ULOG, int32_t& NCCS) {
  start_lines(r, ULOG, kBrenik, U1, PROFIL);
  const double DDG2RAD = r.model.PI / 180;
  // One tally serves all cells, so the term counts are extremes over the whole run, while LCV and
  // NV stay null until a cell sets them.
  SeriesTally tally{0, terms_start(r.in.MMAX), &NCCS};
  const double T = r.in.T;
  single_time_cells(r, IMX1, U1, DDG2RAD, kBrenik,
                    [&](int32_t I, const CellSetup& cs, ListSink& list, const FsRule& rule) {
                      // Fresh for each cell, so a cell with several nonconvergent series adds 1 to
                      // NCCS. Both pointers must be set before the first series runs, because
                      // nonconvergent() writes through them.
                      bool LCV = true;
                      tally.LCV = &LCV;
                      tally.NV = &r.grids.NV(I);
                      // Built per cell because diffusivity, B1 and base depth can differ between
                      // cells.
                      const FiniteDepthSeries s(r.in.DIF(cs.zone), cs.B1, r.grids.ZMAX(I),
                                                r.in.MMAX, r.model.PI);
                      evaluate_column(r, cs, I, rule, I, list, [&](int64_t J, double Z) {
                        // No CachedNode is passed, so repeated elapsed times run their series
                        // again, except where a period starts at the end of the one evaluated
                        // before it.
                        r.model.PTRAN(J) = finite_sum(r, s, I, T, Z, true, tally);
                      });
                    });
  end_lines(r, ULOG, U1, IMX1);
  // Stored after the cell loop, when the fewest count is final; it is still MMAX + 1 if no series
  // ran.
  r.model.NMN = tally.NMN;
  log_series_terms(r.io.ch.out(ULOG), tally.NMX, tally.NMN, NCCS);
}

void pelland(VeldraRun& r, int32_t IMX1, int U1, const std::string& PROFIL, int ULOG) {
  // Set before the cell loop, which receives it as the divisor for listed slopes; brenik derives
  // its own from r.model.PI and leaves this field alone.
  r.model.DG2RAD = kDG2RAD;
  start_lines(r, ULOG, kPelland, U1, PROFIL);
  const double T = r.in.T;
  single_time_cells(r, IMX1, U1, r.model.DG2RAD, kPelland,
                    [&](int32_t I, const CellSetup& cs, ListSink& list, const FsRule& rule) {
                      const double DEN = infinite_scale(r.in.DIF(cs.zone), cs.B1);
                      evaluate_column(r, cs, I, rule, I, list, [&](int64_t J, double Z) {
                        double RF = 0;
                        // The head already includes the factor Z, or the surface limit at Z = 0,
                        // so the response sum in RF is dropped. The closed form has no terms to
                        // count, hence no tally or convergence log here.
                        r.model.PTRAN(J) = infinite_head(r, I, DEN, T, Z, RF);
                      });
                    });
  end_lines(r, ULOG, U1, IMX1);
}

}  // namespace veldra
