#include "veldra/setup/gridread.h"

#include "common/fault.h"
#include "common/ffwrite.h"
#include "common/textio.h"
#include "veldra/setup/filenames.h"
#include "veldra/setup/messages.h"

namespace veldra {

using common::rec;

namespace {

// Every result grid takes its no-data layout from the last real grid read,
// within 0.1 of -9999; a grid with another no-data value would garble them all.
void check_no_data(VeldraRun& r, const std::string& name) {
  if (r.model.NODAT == kTEST) return;
  stop_run(r,
           {rec("No-data value ", gridio::single_nodata(r.model.NODAT), " of grid ", trimmed(name)),
            rec("Real-valued input grids must use -9999 as their no-data value.")},
           "Press RETURN to exit", "-13");
}

// Cells are numbered by the slope grid; a grid of another shape would put its
// values on the wrong cells.
void check_shape(VeldraRun& r, const std::string& name) {
  if (r.NCOL == r.slope_ncol && r.NROW == r.slope_nrow) return;
  stop_run(r,
           {rec("Grid mismatch ", trimmed(name)),
            rec("Rows or columns differ from those of the slope grid.")},
           "Press return/enter to quit", "-1", true);
}

// Leaves the shape unchecked, because the slope grid also comes through here before there is a
// shape to compare with.
void srdgrd_into(VeldraRun& r, Array1<float>& values, int U, const std::string& name) {
  gridio::srdgrd(r.io, r.readers, r.GRD, r.in.COL, r.NCOL, r.NROW, r.model.CELSIZ,
                 r.model.NODAT, values.data(), r.grids.PF1.data(), r.SCTR, r.in.IMAX,
                 r.grids.TEMP.data(), U, name, r.model.PARAM, r.HEADER, kULog);
  check_no_data(r, name);
}

}  // namespace

void read_slope_grid(VeldraRun& r) {
  srdgrd_into(r, r.grids.SLO, kUSlope, r.files.SLOFIL);
  // Copied because NCOL and NROW are overwritten by the next grid read.
  r.slope_ncol = r.NCOL;
  r.slope_nrow = r.NROW;
}

void read_real_grid(VeldraRun& r, Array1<float>& values, int U, const std::string& name) {
  srdgrd_into(r, values, U, name);
  check_shape(r, name);
}

void read_int_grid(VeldraRun& r, Array1<int32_t>& values, int U, const std::string& name) {
  // An integer row buffer replaces TEMP, and PF2 replaces PF1, so PF1 still holds the last real
  // grid for the output layout.
  Array1<int32_t> ITEMP;
  ITEMP.allocate(r.in.COL);
  gridio::irdgrd(r.io, r.readers, r.GRD, r.in.COL, r.NCOL, r.NROW, r.model.CELSIZ, r.NODATA,
                 r.MND, values.data(), r.grids.PF2.data(), r.SCTR, r.in.IMAX, ITEMP.data(), U,
                 name, r.model.PARAMI, r.HEADER, kULog);
  check_shape(r, name);
}

void log_grid_read(VeldraRun& r, std::string_view title, const std::string& name) {
  common::TextOut& log = r.io.ch.out(kULog);
  log.rec(title);
  log.rec(trimmed(name), r.SCTR, " data cells");
}

// Valid only right after a read, while SCTR still belongs to the named grid.
void warn_cell_count(VeldraRun& r, const std::string& name) {
  if (r.SCTR != r.IMX1) r.io.ch.out(kULog).rec("Grid mismatch ", trimmed(name));
}

}  // namespace veldra
