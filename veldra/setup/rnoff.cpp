#include "veldra/setup/rnoff.h"

#include <filesystem>

#include "common/ffwrite.h"
#include "common/run.h"
#include "common/textio.h"
#include "gridio/gridio.h"
#include "veldra/setup/filenames.h"
#include "veldra/setup/gridread.h"
#include "veldra/setup/messages.h"

namespace veldra {

using common::rec;

// The four names are compared with the placeholder before a file is looked for. The comparison is
// case-sensitive, so "No_input" counts as a file name.
bool routing_inputs_available(const INPUT_FILE_DEFS& files) {
  const std::string* names[] = {&files.NXTFIL, &files.NDXFIL, &files.DSCFIL, &files.WFFIL};
  for (const std::string* n : names)
    if (common::rtrim(*n) == "no_input") return false;
  for (const std::string* n : names)
    if (!common::file_exists(trimmed(*n))) return false;
  return true;
}

namespace {

// The callers rely on this not returning: after a refused record they would go on to use its
// numbers as indexes.
[[noreturn]] void list_stop(VeldraRun& r, const std::string& first, const std::string& INFIL,
                            const char* hint, const char* code) {
  common::fatal(r.io, {first, rec("--> ", INFIL), rec(hint)}, kULog, "Press RETURN to exit", code);
}

// A directory is refused like a file that cannot be opened.
void open_list(VeldraRun& r, int U, const std::string& INFIL) {
  const std::string name = trimmed(INFIL);
  std::error_code ec;
  // With the error_code argument a missing path does not throw; it is simply no directory, and the
  // open decides.
  if (!std::filesystem::is_directory(name, ec) && r.io.ch.open_in(U, name)) return;
  list_stop(r, rec("*** Error opening file ***"), INFIL, "Check file name and location", "400");
}

// The cell-index list: IMAX records (rank, cell).  Ranks and cells outside
// 1..IMAX, or given twice, would route some cells twice and others never.
void read_cell_index(VeldraRun& r) {
  const std::string& INFIL = r.files.NDXFIL;
  const int32_t IMAX = r.in.IMAX;
  open_list(r, kUNdx, INFIL);
  common::TextIn& in = r.io.ch.in(kUNdx);
  const std::string channel = std::to_string(kUNdx);
  Array1<uint8_t> rank_seen, cell_seen;
  rank_seen.allocate(IMAX, 0);
  cell_seen.allocate(IMAX, 0);
  for (int32_t n = 1; n <= IMAX; ++n) {
    int32_t J = 0, cell = 0;
    const common::ReadStatus st = common::read_list(in, J, cell);
    if (st == common::ReadStatus::eof)
      list_stop(r, rec("Attempt to read past end of file"), INFIL,
                "Check file contents and value of Imax", "430");
    common::must(st, in, channel);
    if (J < 1 || J > IMAX || cell < 1 || cell > IMAX)
      list_stop(r, rec("Rank or cell number outside 1 to imax in record ", n), INFIL,
                "Check file contents and value of Imax", "430");
    if (rank_seen(J) || cell_seen(cell))
      list_stop(r, rec("Rank or cell number repeated in record ", n), INFIL,
                "Check file contents and value of Imax", "430");
    rank_seen(J) = cell_seen(cell) = 1;
    r.grids.INDX(J) = cell;
  }
  r.io.ch.close(kUNdx);
}

// A cell whose group is missing from the weighting-factor list keeps a start
// of 0: it gets the next cell's start, so it routes nothing and the cell
// before it keeps its own entries.
void close_missing_groups(Array1<int32_t>& DSCTR, int32_t IMAX) {
  // Going backwards lets a run of missing cells take the same later start: 1, 0, 0, 4 becomes 1,
  // 4, 4, 4, which leaves groups 2 and 3 empty. Entry IMAX + 1 is read as the end of the last
  // group.
  for (int32_t I = IMAX; I >= 1; --I)
    if (DSCTR(I) < 1) DSCTR(I) = DSCTR(I + 1);
}

void read_routing_lists(VeldraRun& r) {
  GRIDS& g = r.grids;
  open_list(r, kUDsc, r.files.DSCFIL);
  gridio::irdswm(r.io, r.in.NWF, r.in.IMAX, kUDsc, r.NODATA, g.DSC.data(), g.DSCTR.data());
  r.io.ch.close(kUDsc);
  open_list(r, kUWf, r.files.WFFIL);
  // Drops the starts of the receiver list. Those of the weighting list then serve both DSC and WF,
  // so the two files must hold the same groups in the same order. The zeros let
  // close_missing_groups find the cells without weights.
  for (int32_t I = 1; I <= r.in.IMAX; ++I) g.DSCTR(I) = 0;
  gridio::srdswm(r.io, r.in.NWF, r.in.IMAX, kUWf, r.model.TEST1, g.WF.data(), g.DSCTR.data());
  r.io.ch.close(kUWf);
  close_missing_groups(g.DSCTR, r.in.IMAX);
}

void read_routing_inputs(VeldraRun& r) {
  r.io.con.rec("Starting runoff-routing computations");
  read_int_grid(r, r.grids.NXT, kUNxt, r.files.NXTFIL);
  log_grid_read(r, "Downslope cell grid", r.files.NXTFIL);
  warn_cell_count(r, r.files.NXTFIL);
  read_cell_index(r);
  read_routing_lists(r);
  r.io.ch.out(kULog).rec();
  r.io.ch.out(kULog).rec("*** Runoff-routing computations ***");
}

// RI of the period: its rainfall grid, or the uniform rate.
void read_rainfall(VeldraRun& r, int32_t J) {
  // Only a rate below 0 stands for a grid; 0 is a uniform dry period.
  if (r.in.CRI(J) < 0) {
    const std::string& name = r.files.RIFIL(J);
    read_real_grid(r, r.grids.RI, kURain, name);
    common::TextOut& log = r.io.ch.out(kULog);
    log.rec("Precipitation intensity grid ", J);
    log.rec(trimmed(name), r.SCTR, " data cells");
    warn_cell_count(r, name);
  } else {
    for (int32_t I = 1; I <= r.IMX1; ++I) r.grids.RI(I) = r.in.CRI(J);
  }
}

void write_period_grid(VeldraRun& r, const Array1<float>& values, int U, const char* prefix,
                       int32_t J) {
  const std::string OUTFIL = common::pad(period_grid_name(r.files, prefix, J), common::kNameLen);
  r.model.TI = gridio::TI;
  gridio::ssvgrd(r.io, values.data(), r.in.IMAX, r.grids.PF1.data(), r.NROW, r.NCOL, U,
                 r.model.TEST1, r.model.PARAM, kULog, OUTFIL, r.model.TI, r.HEADER);
}

// Sums over the cells of one period, in rates and not multiplied by a cell area. SUMRO takes the
// outlets only, whereas ROFLG is set by runoff in any cell.
struct PeriodTotals {
  double SUMIN = 0, SUMRF = 0, SUMRO = 0;
  int32_t ROFLG = 0;
};

// Cells whose turn in the period has come.  A share handed to one of them is
// never passed on nor infiltrated (a rank order that climbs), so for the
// balance it leaves the area there, as it shows in the runoff grid.
using RoutedCells = std::vector<uint8_t>;

// Passes RNOF of cell ID to its receivers; an entry naming the cell itself
// keeps its share there.  A receiver outside 1..IMX1 is reported and its
// share dropped.  Returns what reached other cells still to be routed: the
// rest of RNOF leaves the area, also at an outlet that still hands shares to
// lower neighbours.
double distribute(VeldraRun& r, int32_t ID, float RNOF, const RoutedCells& routed) {
  GRIDS& g = r.grids;
  const int32_t first = g.DSCTR(ID);
  const int32_t last = std::min(g.DSCTR(ID + 1) - 1, r.in.NWF);
  double delivered = 0;
  for (int32_t L = std::max(first, 1); L <= last; ++L) {
    const int32_t to = g.DSC(L);
    if (to == ID) {
      g.RO(ID) = g.RO(ID) + RNOF * (g.WF(L) - 1.0f);
    } else if (to < 1 || to > r.IMX1) {
      r.io.con.rec(to);
    } else {
      const float share = RNOF * g.WF(L);
      g.RO(to) = g.RO(to) + share;
      if (!routed[to]) delivered += share;
    }
  }
  return delivered;
}

void run_off(VeldraRun& r, int32_t ID, float RNOF, PeriodTotals& t, const RoutedCells& routed) {
  r.grids.RO(ID) = RNOF;
  t.SUMRO = t.SUMRO + (static_cast<double>(RNOF) - distribute(r, ID, RNOF, routed));
}

void route_cell(VeldraRun& r, int32_t J, int32_t ID, PeriodTotals& t, const RoutedCells& routed) {
  GRIDS& g = r.grids;
  const float ks = r.in.KS(g.ZO(ID));
  float& rik = g.RIK(slot_index(r.in.IMAX, J, ID));
  const float INFLX = g.RO(ID) + g.RI(ID);
  if (g.DEPTH(ID) == 0 && g.RIZERO(ID) < 0) {
    g.IR(ID) = 0;
    rik = 0;
    run_off(r, ID, INFLX - g.RIZERO(ID), t, routed);
  } else if (ks < INFLX) {
    rik = 1;
    run_off(r, ID, INFLX - ks, t, routed);
    t.SUMIN = t.SUMIN + ks;
  } else {
    g.IR(ID) = INFLX;
    rik = INFLX / ks;
    g.RO(ID) = 0;
    t.SUMIN = t.SUMIN + INFLX;
  }
}

void log_mass_balance(VeldraRun& r, int32_t J, const PeriodTotals& t) {
  const double SUMEX = r.model.SUMEX;
  common::TextOut& log = r.io.ch.out(kULog);
  log.rec("Mass Balance Totals for period ", J);
  log.rec("Precipitation + Exfiltration = Infiltration + Runoff");
  log.rec(t.SUMRF + SUMEX, " : ", t.SUMIN + t.SUMRO);
  log.rec("Infiltration   Runoff");
  log.rec(t.SUMIN, t.SUMRO);
  log.rec("Precipitation   Exfiltration");
  log.rec(t.SUMRF, SUMEX);
}

void route_period(VeldraRun& r, int32_t J, RoutedCells& routed) {
  GRIDS& g = r.grids;
  PeriodTotals t;
  std::fill(routed.begin(), routed.end(), uint8_t{0});
  read_rainfall(r, J);
  for (int32_t I = 1; I <= r.IMX1; ++I) {
    g.IR(I) = r.in.KS(g.ZO(I));
    g.RO(I) = 0;
    t.SUMRF = t.SUMRF + g.RI(I);
  }
  for (int32_t I = 1; I <= r.IMX1; ++I) {
    // A rank may name a cell beyond the slope grid's data cells: it has no data.
    const int32_t ID = g.INDX(I);
    if (ID < 1 || ID > r.IMX1) continue;
    routed[ID] = 1;
    route_cell(r, J, ID, t, routed);
  }
  for (int32_t I = 1; I <= r.IMX1; ++I)
    if (g.RO(I) > 0) t.ROFLG = 1;
  log_mass_balance(r, J, t);
  if (t.ROFLG == 1 && r.in.RODOC && r.in.CAPT(J) <= r.in.T) {
    write_period_grid(r, g.RO, kURunoff, "VDrunoffPer", J);
    if (r.in.OUTP[6]) write_period_grid(r, g.IR, kUPmin, "VDinfilratPer", J);
  }
}

void infiltrate_period(VeldraRun& r, int32_t J) {
  GRIDS& g = r.grids;
  read_rainfall(r, J);
  for (int32_t I = 1; I <= r.IMX1; ++I) {
    const float ks = r.in.KS(g.ZO(I));
    float& rik = g.RIK(slot_index(r.in.IMAX, J, I));
    if (ks < g.RI(I)) {
      g.IR(I) = ks;
      rik = 1;
    } else {
      g.IR(I) = g.RI(I);
      rik = g.RI(I) / ks;
    }
  }
  if (r.in.OUTP[6] && r.in.CAPT(J) <= r.in.T)
    write_period_grid(r, g.IR, kUPmin, "VDinfilratPer", J);
}

}  // namespace

void rnoff(VeldraRun& r) {
  r.in.ANS = routing_inputs_available(r.files);
  if (r.in.ANS) {
    read_routing_inputs(r);
    RoutedCells routed(static_cast<size_t>(r.IMX1) + 1);
    for (int32_t J = 1; J <= r.in.NPER; ++J) route_period(r, J, routed);
    return;
  }
  console_and_log(r, {rec("Skipped runoff-routing computations;"),
                      rec("Runoff routing input data did not exist.")});
  for (int32_t J = 1; J <= r.in.NPER; ++J) infiltrate_period(r, J);
}

}  // namespace veldra
