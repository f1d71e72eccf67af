/*
 * Drives a run from the initialization file to the routing lists and optional grids. One Run
 * object carries the settings, grid shape, counts and arrays, and each step relies on what earlier
 * ones left in it, so the order of calls in morvan() matters. Input that later steps could not
 * handle is refused between the reads, with a message on the console and in the log. Reading the
 * direction grid reuses NROW and NCOL, so the elevation shape is set aside first and compared
 * afterwards.
 */
#include "morvane/morvan.h"

#include <cmath>
#include <limits>
#include <string>

#include "common/fault.h"
#include "common/ffwrite.h"
#include "common/start.h"
#include "common/textio.h"
#include "gridio/gridio.h"
#include "morvane/inputgrids.h"
#include "morvane/keypad.h"
#include "morvane/listout.h"
#include "morvane/nxtcel.h"
#include "morvane/order.h"
#include "morvane/records.h"
#include "morvane/slofac.h"

namespace morvane {

using common::pad;
using common::rec;
using common::rtrim;

namespace {

constexpr const char* VERSION = "1.0";
constexpr const char* RELEASE = "26 December 2026";

common::TextOut& log_of(common::Io& io) { return io.ch.out(kULog); }

std::string trimmed(const std::string& s) { return std::string(rtrim(s)); }

// A fault of the run's own: lines on the console and in the log, pause, stop.
// Their "--> " lines show the whole name field, as error messages do.
[[noreturn]] void refuse(common::Io& io, std::initializer_list<std::string> lines) {
  common::fatal(io, lines, kULog, PROMPT_EXIT, "");
}

// An output file of the run that cannot be created.
void open_output(common::Io& io, int U, const std::string& name) {
  if (!io.ch.open_out(U, name))
    common::output_open_fault(io, pad(name, common::kNameLen), {.prompt = PROMPT_EXIT});
}

void write_clock(common::TextOut& log, const common::ClockReading& c) {
  common::log_date_time(log, c, "Date: ", "Time: ");
}

// ---- start ----

const common::ProgramTexts& texts() {
  const std::string v = std::string(VERSION) + ", " + RELEASE;
  // The static table is built on the first call, so the returned reference stays valid for the
  // rest of the run.
  static const common::ProgramTexts t{
      .log_name = LOG_NAME,
      .log_fault_code = "",
      .log_head = {"Starting Morvane", "Version: " + v},
      .date_key = "Date: ",
      .time_key = "Time: ",
      .finished = "Morvane finished normally",
      .banner = {"   Morvane: flow-routing preparation",
                 "   weighting the flow between neighboring cells",
                 "   of an elevation grid for runoff routing", "     Wersion " + v},
      .default_init = DEFAULT_INIT,
      .init_len = common::kNameLen,
      .missing_init = "Cannot locate default initialization file",
      .opened_default = "",
      .open_fault = {"*** Error opening intialization file ***", "Check file name and location"},
      .open_code = "",
      .read_fault = {"*** Error reading file ***", "Check file format and data"},
      .listing_key = "",
      .listing_begin = "-- LISTING OF INITIALIZATION DATA --",
      .listing_end = "-- END OF INITIALIZATION DATA --"};
  return t;
}

// ---- initialization file ----

void read_init(common::Io& io, Run& r) {
  r.INIT = common::open_init(io, texts(), kUInit, kULog).name;
  common::InitFile f(io, texts(), kUInit, kULog, r.INIT, r.HEADING);
  f.begin();
  InitData& d = r.in;
  // No key is passed with these calls, so an entry is known only by its place: their order must
  // match the order of entries in the file.
  f.text_pair(d.TITLE, common::kNameLen);
  f.value_pair(d.ROW, d.COL, d.DIRCNV);
  f.value_pair(d.EXPNT, d.ITMAX);
  f.text_pair(d.ELVFIL, common::kNameLen);
  f.text_pair(d.DIRFIL, common::kNameLen);
  for (bool& sw : d.OUTSW) f.value_pair(sw);
  f.text_pair(d.FOLDER, FOLDER_LEN);
  f.text_pair(d.SUFFIX, SUFFIX_LEN);
  f.end(&d.TITLE);
  io.con.rec(d.TITLE);
}

// Values that would leave arrays unsized, the order unformed or the weights undefined.
void check_init(common::Io& io, Run& r) {
  const InitData& d = r.in;
  // The product is formed in 64 bits because 50000 by 50000 is 2500000000, more than an int32_t
  // holds. Rows and columns are also tested singly, since two negative values would give a
  // positive product.
  const int64_t grd = static_cast<int64_t>(d.ROW) * d.COL;
  if (d.ROW < 1 || d.COL < 1 || grd > std::numeric_limits<int32_t>::max()) {
    refuse(io, {rec("Invalid grid capacity: rows and columns must be positive"),
                rec("and their product at most 2147483647"),
                rec("Check row and column values of the initialization file")});
  }
  if (d.ITMAX < 1) {
    refuse(io, {rec("Maximum number of correction passes must be at least 1"),
                rec("Check iteration limit of the initialization file")});
  }
  // A NaN compares false with every number, so it would also slip past the cell-size check in
  // read_elevation, which applies only when EXPNT <= 20.
  if (std::isnan(d.EXPNT)) {
    refuse(io, {rec("Weighting exponent is not a number"),
                rec("Check exponent of the initialization file")});
  }
  r.GRD = static_cast<int32_t>(grd);
}

// Tells whether LAYOUT is needed. Switches 1 and 2 ask for cell grids and switch 4 for the
// converted grid, which exists only with conversion on; switches 0 and 3 give plain lists. A new
// grid output must be added here too, or it would be written from an unallocated layout.
bool writes_grids(const InitData& d) {
  return d.OUTSW[1] || d.OUTSW[2] || (d.OUTSW[4] && d.DIRCNV == 1);
}

// A failed allocation ends the run as a fatal run-time error (run_program).
void allocate(Run& r) {
  Arrays& a = r.a;
  // Sizes come from the initialization file, as no grid header has been read yet. The readers
  // later fault a grid that exceeds them; TEMP holds a single row, so COL also limits the columns.
  const int64_t n = r.GRD;
  for (auto* f : {&a.PF, &a.PF1}) f->allocate(n);
  a.TEMP.allocate(r.in.COL);
  for (auto* v : {&a.cel, &a.DIR, &a.CELL, &a.CELS, &a.INDX, &a.LKUP, &a.RNDX, &a.ORDR}) {
    v->allocate(n);
  }
  a.LIST.allocate(2 * static_cast<int64_t>(r.in.COL));
  if (writes_grids(r.in)) a.LAYOUT.allocate(n);
}

// ---- elevation grid ----

void write_parameters(common::TextOut& log, const Run& r) {
  log.rec("Parameters for file--> " + trimmed(r.in.ELVFIL));
  log.rec("Data cells, Rows, Columns");
  log.rec(r.CTR, r.NROW, r.NCOL);
}

// The reader packs every value not equal to the no-data value, the later steps
// take values within 0.1 of it as no data: both must number the cells alike.
void check_elevations(common::Io& io, const Run& r) {
  const float nd = gridio::single_nodata(r.NODAT);
  const int64_t n = static_cast<int64_t>(r.NROW) * r.NCOL;
  const float* z = r.a.PF1.data();
  for (int64_t p = 0; p < n; ++p) {
    // A position passes when both tests agree on it. With a no-data value of -9999, an elevation
    // of -9998.95 fails both: the reader would number it in cel, but nxtcel would give it no
    // number in CELL, and all later cell numbers would differ.
    if (gridio::equals_nodata(z[p], nd) || gridio::is_data_value(z[p], nd)) continue;
    refuse(io, {rec("Elevation within 0.1 of the no-data value, or not a number,"),
                rec("at row " + std::to_string(p / r.NCOL + 1) + ", column " +
                    std::to_string(p % r.NCOL + 1)),
                rec("--> " + r.in.ELVFIL), rec("Check elevation grid values")});
  }
}

void read_elevation(common::Io& io, Run& r) {
  // IMAX goes in as the capacity and comes back as the number of data cells, which correct()
  // passes on.
  r.IMAX = r.GRD;
  r.CTR = 0;
  io.con.rec("Reading elevation grid data");
  Arrays& a = r.a;
  const bool complete =
      srdgrd1(io, r.elv_bounds, r.GRD, r.in.COL, r.NCOL, r.NROW, r.CELSIZ, r.NODAT, a.PF.data(),
              a.PF1.data(), r.CTR, r.IMAX, a.TEMP.data(), kUElev, r.in.ELVFIL, r.PARAM,
              r.HEADER, a.cel.data(), kULog, r.ELVMND);
  if (!complete) {
    refuse(io, {rec("Elevation grid ends before its last row"),
                rec("--> " + r.in.ELVFIL),
                rec("Check file contents and the row count of its header")});
  }
  check_elevations(io, r);
  write_parameters(log_of(io), r);
  // Kept because rdflodir writes the direction grid's shape over NCOL and NROW.
  r.ELVNCOL = r.NCOL;
  r.ELVNROW = r.NROW;
  // The negated form also refuses a NaN cell size, for which the comparison is false. With an
  // exponent above 20 the cell size is not checked here.
  if (r.in.EXPNT <= 20 && !(r.CELSIZ > 0 && std::isfinite(r.CELSIZ))) {
    refuse(io, {rec("Cell size of the elevation grid is not positive"),
                rec("--> " + r.in.ELVFIL),
                rec("Check cellsize or the bounds in its header")});
  }
}

void order_by_elevation(common::Io& io, Run& r) {
  // Only the packed elevations go in, so no-data positions take no part in the order.
  elevation_order(r.CTR, r.a.PF.data(), r.a.INDX.data(), r.a.LKUP.data());
  io.con.rec("Initial elevation indexing completed");
}

// ---- flow-direction grid ----

void direction_grid_missing(common::Io& io, const Run& r) {
  // Tested ahead of rdflodir, so that a missing file ends the run with the elevation counts and
  // the time in the log instead of an open fault.
  if (common::file_exists(trimmed(r.in.DIRFIL))) return;
  io.con.rec("Flow-direction data not available");
  auto& log = log_of(io);
  log.rec();
  write_parameters(log, r);
  log.rec();
  log.rec("Flow-direction data not available");
  write_clock(log, common::read_clock());
  io.ch.close(kULog);
  common::stop_error("");
}

// The no-data code marks the routing lists and fills the output grids, whose
// layout holds it in single precision.
void check_direction_grid(common::Io& io, Run& r) {
  const std::string name = "--> " + r.in.DIRFIL;
  if (r.MND == 0) {
    refuse(io, {rec("Flow-direction grid names no no-data value"), rec(name),
                rec("Check NODATA_value in its header")});
  }
  // The upper bound keeps the no-data code apart from the keypad codes 1 to 9. The lower one keeps
  // it within -16777216 after truncation, the range in which a float holds every integer exactly,
  // so LAYOUT can carry it unchanged. A NaN fails both comparisons and is refused.
  if (!(r.DIRNOD < 1 && r.DIRNOD > -16777217.0)) {
    refuse(io, {rec("Flow-direction no-data value cannot be used"), rec(name),
                rec("Use -9999 as NODATA_value of the flow-direction grid")});
  }
  if (r.NCOL != r.ELVNCOL || r.NROW != r.ELVNROW) {
    refuse(io, {rec("Elevation and flow-direction grids differ in rows or columns"), rec(name),
                rec("Check the headers of both grids")});
  }
  r.IDNOD = common::trunc_i32(r.DIRNOD);
  // veldra expects the flow-direction grid's no-data value to be -9999 itself.
  if (r.DIRNOD != -9999.0) {
    const std::string lines[] = {rec("Warning: flow-direction no-data value is not -9999;"),
                                 rec("veldra reads the weighting-factor list with marker -9999")};
    common::console_and_log(io, lines, &log_of(io));
  }
}

void read_direction(common::Io& io, Run& r) {
  direction_grid_missing(io, r);
  log_of(io).rec("Reading flow-direction data");
  // Zero means that no key was found: rdflodir leaves MND alone when the header names no no-data
  // value, and check_direction_grid tests for that.
  r.MND = 0;
  rdflodir(io, r.dir_bounds, r.GRD, r.NROW, r.NCOL, r.a.DIR.data(), r.in.DIRFIL, kUDir,
           r.DIRNOD, r.MND, kULog);
  check_direction_grid(io, r);
}

std::string output_name(const Run& r, const char* prefix) {
  // No separator is put after the folder, so FOLDER must end with its own: "out/" and suffix "a"
  // with prefix "MVdsneiList_" give "out/MVdsneiList_a.txt".
  return trimmed(r.in.FOLDER) + prefix + trimmed(r.in.SUFFIX) + ".txt";
}

// Makes the mask that isvgrd walks to place packed values: data positions take the next value, the
// others print the direction no-data code. It needs IDNOD, so it can run only after
// read_direction.
void build_layout(Run& r) {
  if (!r.a.LAYOUT.allocated()) return;
  const float nd = gridio::single_nodata(r.NODAT);
  const float code = static_cast<float>(r.IDNOD);
  const int64_t n = static_cast<int64_t>(r.NROW) * r.NCOL;
  const float* z = r.a.PF1.data();
  float* out = r.a.LAYOUT.data();
  for (int64_t p = 0; p < n; ++p) out[p] = gridio::is_data_value(z[p], nd) ? LAYOUT_DATA : code;
}

// The codes of every position, no-data codes included, as an integer grid
// under the elevation header.
void write_converted_grid(common::Io& io, Run& r) {
  const std::string name = output_name(r, "MVflodirGrid_");
  open_output(io, kUGrid, name);   // the program's own message when it cannot be created
  // isvgrd opens the unit itself, so this trial opening has to be closed first.
  io.ch.close(kUGrid);
  const double every_position = 0.5;   // an integer layout value never lies within 0.1
  // With 0.5 as the no-data value every position takes a packed value, so the writer's counter
  // moves in step with the position and each code lands in its own place. The capacity passed is
  // therefore the full grid size.
  gridio::isvgrd(io, r.a.DIR.data(), r.NROW * r.NCOL, r.a.LAYOUT.data(), r.NROW, r.NCOL, kUGrid,
                 every_position, r.DIRNOD, r.ELVMND, r.PARAM, kULog, pad(name, common::kNameLen),
                 gridio::TI, r.HEADER);
}

void convert_directions(common::Io& io, Run& r) {
  // Built before the switch is tested, because the cell grids of save_results need the layout even
  // when no codes are converted.
  build_layout(r);
  if (r.in.DIRCNV != 1) return;
  io.con.rec("Converting directional data");
  mpfldr(r.NROW * r.NCOL, r.a.DIR.data(), r.IDNOD);
  if (r.in.OUTSW[4]) write_converted_grid(io, r);
}

// ---- downslope cells, order, weights ----

void find_downslope(common::Io& io, Run& r) {
  io.con.rec("Finding D8 neighbor cells");
  // A unit that is not positive tells nxtcel to write no neighbor list.
  int U = -1;
  if (r.in.OUTSW[0]) {
    open_output(io, kUNeiList, output_name(r, "MVdsneiList_"));
    U = kUNeiList;
  }
  // A grid of one row may have up to 2147483647 columns, and twice that does not fit the int32_t
  // parameter, so the size is capped in the call.
  const int64_t lstsz = 2 * static_cast<int64_t>(r.in.COL);
  Arrays& a = r.a;
  nxtcel(io, r.NROW, r.NCOL, r.GRD,
         static_cast<int32_t>(std::min<int64_t>(lstsz, std::numeric_limits<int32_t>::max())), U,
         r.NODAT, r.IDNOD, a.PF1.data(), a.DIR.data(), a.CELL.data(), a.LIST.data(),
         a.CELS.data(), kULog);
  if (U > 0) io.ch.close(U);
}

void correct(common::Io& io, Run& r) {
  io.con.rec("Correcting cell index numbers");
  Arrays& a = r.a;
  if (correct_order(io, a.INDX.data(), a.LKUP.data(), a.CELS.data(), r.IMAX, r.CTR, r.in.ITMAX,
                    a.RNDX.data(), a.ORDR.data(), kULog)) {
    return;
  }
  // Reached when the order is still not settled after ITMAX passes; the run stops here, so no
  // weights are computed from an unfinished order.
  log_of(io).rec("Corrections did not converge after", r.in.ITMAX, " iterations");
  io.ch.close(kULog);
  common::stop_error("");
}

void weights(common::Io& io, Run& r) {
  io.con.rec("Computing weighting factors");
  const std::string dsc = pad(output_name(r, "MVdscelList_"), common::kNameLen);
  const std::string wf = pad(output_name(r, "MVwfactorList_"), common::kNameLen);
  Arrays& a = r.a;
  slofac(io, r.NROW, r.NCOL, r.GRD, a.PF1.data(), r.CELSIZ, r.NODAT, r.IDNOD, a.cel.data(),
         kUDscList, dsc, r.in.EXPNT, a.CELS.data(), a.ORDR.data(), kUWfList, wf, r.NDSC,
         a.DIR.data());
}

// ---- results ----

void write_cell_grid(common::Io& io, Run& r, const int32_t* values, int U, const char* prefix) {
  // The values hold one entry per data cell, not per position: a layout of data, code, data prints
  // values[0], the code, values[1]. When ELVMND is 1 to 6, isvgrd also puts DIRNOD on that line of
  // PARAM, so the header names the value printed in the grid.
  gridio::isvgrd(io, values, r.GRD, r.a.LAYOUT.data(), r.NROW, r.NCOL, U, r.IDNOD, r.DIRNOD,
                 r.ELVMND, r.PARAM, kULog, pad(output_name(r, prefix), common::kNameLen),
                 gridio::TI, r.HEADER);
}

void write_index_list(common::Io& io, const Run& r) {
  open_output(io, kUNdxList, output_name(r, "MVcelindxList_"));
  auto& out = io.ch.out(kUNdxList);
  const int32_t* RNDX = r.a.RNDX.data();
  std::string buf;
  for (int32_t k = 1; k <= r.CTR; ++k) int_record(out, buf, k, RNDX[k - 1]);
  io.ch.close(kUNdxList);
}

void save_results(common::Io& io, Run& r) {
  io.con.rec("Saving results to disk");
  if (r.in.OUTSW[1]) write_cell_grid(io, r, r.a.CELS.data(), kUGrid, "MVdscelGrid_");
  if (r.in.OUTSW[2]) write_cell_grid(io, r, r.a.ORDR.data(), kUNdxGrid, "MVcelindxGrid_");
  if (r.in.OUTSW[3]) write_index_list(io, r);
}

void finish(common::Io& io, const Run& r) {
  auto& log = log_of(io);
  log.rec("Parameters for file--> " + trimmed(r.in.ELVFIL));
  log.rec("Exponent ", r.in.EXPNT);
  log.rec("Data cells, Rows, Columns, Downslope cells");
  log.rec(r.CTR, r.NROW, r.NCOL, r.NDSC);
  log.rec();
  common::log_end(io, texts(), kULog);
}

}  // namespace

void morvan(common::Io& io) {
  common::start_fp();
  Run r;
  r.start = common::read_clock();
  // The log is opened before anything is read, since the faults of the later steps write to it.
  common::open_log(io, texts(), kULog, r.start);
  common::banner(io.con, texts());
  read_init(io, r);
  check_init(io, r);
  allocate(r);
  read_elevation(io, r);
  order_by_elevation(io, r);
  read_direction(io, r);
  // Conversion must come before find_downslope, because nxtcel accepts only codes 1 to 9 and the
  // no-data code.
  convert_directions(io, r);
  find_downslope(io, r);
  correct(io, r);
  weights(io, r);
  save_results(io, r);
  finish(io, r);
}

}  // namespace morvane
