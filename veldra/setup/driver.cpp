/*
 * Runs one whole job, from start-up to normal stop, on a single VeldraRun that every step reads
 * and changes. The initialization input comes first, because its counts size the arrays; then the
 * grids are read, the steady and runoff steps run, and the time-step model fills result arrays
 * that are written at the end. IMX1, the number of cells in use, starts at IMAX and can drop once
 * the slope grid is read, so later steps depend on that order. Inconsistent zone input ends the
 * run early with a message.
 */
#include "veldra/setup/driver.h"

#include <algorithm>
#include <limits>

#include "common/ffwrite.h"
#include "common/run.h"
#include "common/textio.h"
#include "veldra/setup/filenames.h"
#include "veldra/setup/gridread.h"
#include "veldra/setup/memplan.h"
#include "veldra/setup/messages.h"
#include "veldra/setup/results.h"
#include "veldra/setup/rnoff.h"
#include "veldra/setup/steady.h"
#include "veldra/setup/trini.h"
#include "veldra/setup/tsteps.h"

namespace veldra {

using common::rec;

namespace {

void set_clock(VeldraRun& r, const common::ClockReading& c) {
  // DATE as YYYYMMDD, TIME as hhmmss.sss, from "MM/DD/YYYY" and "HH:MM:SS".
  r.DATE = c.date.substr(6, 4) + c.date.substr(0, 2) + c.date.substr(3, 2);
  // The clock text has whole seconds, so the fraction is fixed: "14:05:09" becomes "140509.000".
  r.TIME = c.time.substr(0, 2) + c.time.substr(3, 2) + c.time.substr(6, 2) + ".000";
}

void open_log(VeldraRun& r, const common::ClockReading& c) {
  r.OUTFIL = common::pad(veldra_texts().log_name, common::kNameLen);
  common::open_log(r.io, veldra_texts(), kULog, c);
}

// Sizes come from the initialization file: a negative count gives an empty
// array, a grid capacity beyond 32 bits cannot be handed to the readers.
int32_t grid_capacity(const INPUT_VARS& in) {
  // The product is formed in 64 bits so that it can be compared before narrowing: 50000 x 50000 is
  // 2500000000, above the 32-bit limit of 2147483647.
  const int64_t GRD = static_cast<int64_t>(in.ROW) * in.COL;
  if (GRD > std::numeric_limits<int32_t>::max())
    common::runtime_error("memory allocation failed: grid of ROW x COL positions too large",
                          "ALLOCATE", "*");
  return static_cast<int32_t>(GRD);
}

void log_imax_check(VeldraRun& r) {
  common::TextOut& log = r.io.ch.out(kULog);
  // Only IMX1 is lowered; in.IMAX keeps the input value, and arrays sized by it keep their length.
  // With IMAX 1000 and 900 cells counted, IMX1 becomes 900 and the messages below are written;
  // with 1000 or more it stays 1000.
  if (r.SCTR < r.in.IMAX) r.IMX1 = r.SCTR;
  log.rec("Set number of cells for pore-pressure factor of safety computations to ", r.IMX1);
  if (r.IMX1 < r.in.IMAX) {
    r.io.con.rec("Check initialization file: ");
    r.io.con.rec("Value of imax exceeds number of grid cells.");
    log.rec("Check initialization file: ");
    log.rec("Value of imax > number of grid cells.");
  }
}

void read_slope(VeldraRun& r) {
  r.io.con.rec("Reading input grids");
  r.io.ch.out(kULog).rec("Input file name,            Cell count");
  read_slope_grid(r);
  log_grid_read(r, "Slope angle grid", r.files.SLOFIL);
  log_imax_check(r);
  const float DG2RAD = r.model.DG2RAD;
  // Converts degrees to radians in place over the full array, so this must run exactly once after
  // the read.
  for (float& s : r.grids.SLO.vec()) s = s * DG2RAD;
}

[[noreturn]] void zone_stop(VeldraRun& r, const std::string& first) {
  stop_run(r, {first, rec("Correct property-zone grid and/or initializtion file.")},
           "Press return/enter to quit", "-1", true);
}

// Zone numbers index the per-zone arrays: each must lie in 1..NZON.
void check_zone_numbers(VeldraRun& r) {
  Array1<int32_t>& ZO = r.grids.ZO;
  // The size test keeps max_element from being dereferenced on an empty array.
  r.MAXZO = ZO.size() > 0 ? *std::max_element(ZO.vec().begin(), ZO.vec().end()) : 0;
  if (r.MAXZO != r.in.NZON)
    zone_stop(r, rec("Maximum zone number does not equal number of property zones!"));
  // The maximum alone does not catch low values: with NZON 3, zones 1, 0, 3 pass the test above
  // but stop here at cell 2.
  for (int32_t I = 1; I <= r.IMX1; ++I)
    if (ZO(I) < 1 || ZO(I) > r.in.NZON)
      zone_stop(r, rec("Property zone number ", ZO(I), " of cell ", I, " is outside 1 to ",
                       r.in.NZON));
}

void read_zones(VeldraRun& r) {
  // With one zone no file is read; every cell gets zone 1, and PARAMI takes the values of PARAM.
  if (r.in.NZON == 1) {
    std::fill(r.grids.ZO.vec().begin(), r.grids.ZO.vec().end(), 1);
    console_and_log(r, {rec("One property zone, no grid required!")});
    r.model.PARAMI = r.model.PARAM;
    return;
  }
  read_int_grid(r, r.grids.ZO, kUZone, r.files.ZONFIL);
  log_grid_read(r, "Property zone grid", r.files.ZONFIL);
  // A count that differs from IMX1 stops the run, whereas the optional grids go through
  // warn_cell_count.
  if (r.SCTR != r.IMX1) zone_stop(r, rec("Grid mismatch ", trimmed(r.files.ZONFIL)));
  check_zone_numbers(r);
}

// A switch below 0 reads the grid; otherwise (0 and -0 included) the uniform value.
void read_optional(VeldraRun& r, float value, Array1<float>& dest, int U, const std::string& name,
                   const char* title) {
  if (value < 0) {
    read_real_grid(r, dest, U, name);
    log_grid_read(r, title, name);
    warn_cell_count(r, name);
  } else {
    std::fill(dest.vec().begin(), dest.vec().end(), value);
  }
}

}  // namespace

void start_run(VeldraRun& r) {
  common::start_fp();
  // One reading serves both the stored date and time and the log opening, so the two agree.
  const common::ClockReading c = common::read_clock();
  set_clock(r, c);
  r.model.TEST = kTEST;
  r.model.TEST1 = kTEST1;
  r.U = ChannelTable();
  r.model.PI = kPI;
  r.model.DG2RAD = kDG2RAD;
  r.VRSN = kVRSN;
  r.BLDATE = kBLDATE;
  common::banner(r.io.con, veldra_texts());
  open_log(r, c);
}

void allocate_cell_arrays(VeldraRun& r) {
  const INPUT_VARS& in = r.in;
  GRIDS& g = r.grids;
  r.GRD = grid_capacity(in);
  r.IMX1 = in.IMAX;
  const int64_t IMAX = in.IMAX;
  g.PF2.allocate(r.GRD);
  for (Array1<int32_t>* a : {&g.INDX, &g.NXT, &g.ZO}) a->allocate(IMAX);
  g.DSCTR.allocate(IMAX + 1);
  g.DSC.allocate(in.NWF);
  g.PF1.allocate(r.GRD);
  for (Array1<float>* a : {&g.SLO, &g.RIZERO, &g.RI, &g.RO, &g.RIKZERO, &g.DEPTH, &g.ZMAX,
                           &g.IR, &g.TFG})
    a->allocate(IMAX);
  // One value per cell and period. A negative NPER counts as 0, since multiplied by a negative
  // IMAX it would give a positive size.
  g.RIK.allocate(IMAX * std::max<int64_t>(in.NPER, 0));
  g.WF.allocate(in.NWF);
  g.TEMP.allocate(in.COL);
}

void read_input_grids(VeldraRun& r) {
  // Slope goes first because it settles IMX1, which the zone check compares against.
  read_slope(r);
  read_zones(r);
  read_optional(r, r.in.CRIZERO, r.grids.RIZERO, kURizero, r.files.RIZEROFIL,
                "Background infiltration rate grid");
  read_optional(r, r.in.DEP, r.grids.DEPTH, kUDepth, r.files.DEPFIL,
                "Initial water-table depth grid");
  read_optional(r, r.in.CZMAX, r.grids.ZMAX, kUZmax, r.files.ZFIL, "Maximum depth grid");
}

void release_routing_arrays(VeldraRun& r) {
  GRIDS& g = r.grids;
  for (Array1<float>* a : {&g.RI, &g.RO, &g.WF}) a->release();
  for (Array1<int32_t>* a : {&g.PF2, &g.INDX, &g.NXT, &g.DSCTR, &g.DSC}) a->release();
}

void allocate_result_arrays(VeldraRun& r) {
  const INPUT_VARS& in = r.in;
  GRIDS& g = r.grids;
  MODEL_VARS& m = r.model;
  // One slot per cell and output time, multiplied in 64 bits so that large runs do not overflow.
  const int64_t slots = static_cast<int64_t>(in.IMAX) * in.NOUT;
  for (Array1<float>* a : {&g.FSMIN, &g.ZFMIN, &g.PMIN}) a->allocate(slots);
  // NZS intervals have NZS + 1 nodes, counting both ends: 16 intervals need 17.
  const int64_t nodes = static_cast<int64_t>(in.NZS) + 1;
  for (Array1<double>* a : {&m.P, &m.PTRAN, &m.PZERO, &m.BLINE, &m.FC, &m.FW, &m.THZ, &m.KZ,
                            &m.TRZ, &m.UWSP})
    a->allocate(nodes);
  g.NV.allocate(in.IMAX);
  g.NVU.allocate(in.IMAX);
  m.GS.allocate(in.NZON);
}

void end_run(VeldraRun& r) {
  r.io.con.rec("VELDRA finished!");
  // Replaces the start date and time with the reading taken as the log is ended.
  set_clock(r, common::log_end(r.io, veldra_texts(), kULog));
  common::stop_normal("0");
}

void veldra_main(VeldraRun& r) {
  start_run(r);
  trini(r, kULog, kUIni, r.model.DG2RAD);
  check_run_memory(r);
  allocate_cell_arrays(r);
  read_input_grids(r);
  common::TextOut& log = r.io.ch.out(kULog);
  log.rec("---------------******---------------");
  steady(r, r.model.SUMEX, kULog, r.IMX1);
  rnoff(r);
  // Must follow rnoff and precede the result allocation, so that both sets of arrays are not held
  // at once.
  release_routing_arrays(r);
  log.rec("---------------******---------------");
  log.rec("Input file name,          Cell count");
  allocate_result_arrays(r);
  tstep_model(r);
  write_results(r);
  end_run(r);
}

}  // namespace veldra
