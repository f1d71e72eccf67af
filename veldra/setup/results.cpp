/*
 * Writes the result grids at the end of a run: first those of each output time, then the basal
 * flux of each step, then the non-convergence grids. Real results are stored cell-by-slot, so
 * fill_buffer copies one slot into a one-grid buffer that save_real_grid writes out. TFG and IR
 * serve as these buffers, so their earlier contents are lost here.
 */
#include "veldra/setup/results.h"

#include <algorithm>

#include "gridio/gridio.h"
#include "veldra/setup/filenames.h"

namespace veldra {

namespace {

// File prefixes of the result grids.
const std::string kFMINFIL = "VDfs_min_     ";
const std::string kZFMINFIL = "VDz_at_fs_min_";
const std::string kPMINFIL = "VDp_at_fs_min_";

// The packed buffer of one grid: cells 1..IMX1 from slot J of `values`, the
// cells beyond IMX1 written as 0.
void fill_buffer(Array1<float>& buf, const Array1<float>& values, int32_t IMAX, int32_t IMX1,
                 int32_t J) {
  buf.allocate(IMAX, 0.0f);
  // One-based index of the slot's first cell: IMAX = 100 and J = 3 give 201, thus offset 200.
  const int64_t first = slot_index(IMAX, J, 1);
  // Elements left from that cell to the end of the array; zero or less means the slot is not
  // there, and the buffer stays all 0.
  const int64_t held = values.size() - (first - 1);
  const int64_t cells = std::min({int64_t{IMX1}, int64_t{IMAX}, held});
  if (cells > 0) std::copy_n(values.data() + (first - 1), cells, buf.data());
}

void save_real_grid(VeldraRun& r, const Array1<float>& buf, int U, const std::string& OUTFIL) {
  gridio::ssvgrd(r.io, buf.data(), r.in.IMAX, r.grids.PF1.data(), r.NROW, r.NCOL, U,
                 kTEST1, r.model.PARAM, kULog, OUTFIL, r.model.TI, r.HEADER);
}

void save_int_grid(VeldraRun& r, const Array1<int32_t>& values, const std::string& OUTFIL) {
  gridio::isvgrd(r.io, values.data(), r.in.IMAX, r.grids.PF1.data(), r.NROW, r.NCOL, kUIni,
                 kTEST, kTEST, r.MND, r.model.PARAMI, kULog, OUTFIL, r.model.TI,
                 r.HEADER);
}

void write_output_time(VeldraRun& r, int32_t J) {
  struct Kind {
    int switch_index;
    const std::string& prefix;
    const Array1<float>& values;
    int U;
  };
  const Kind kinds[] = {{3, kFMINFIL, r.grids.FSMIN, kUFsmin},
                        {4, kZFMINFIL, r.grids.ZFMIN, kUZfmin},
                        {5, kPMINFIL, r.grids.PMIN, kUPmin}};
  // The kinds share one buffer, so each grid must be saved before the next fill.
  for (const Kind& k : kinds) {
    if (!r.in.OUTP[k.switch_index]) continue;
    fill_buffer(r.grids.TFG, k.values, r.in.IMAX, r.IMX1, J);
    save_real_grid(r, r.grids.TFG, k.U, output_time_grid_name(r.files, k.prefix, J));
  }
}

void write_basal_flux(VeldraRun& r) {
  // RIK1 has NTS+1 slots; the loop writes slots 1 to NTS.
  for (int32_t J = 1; J <= r.model.NTS; ++J) {
    fill_buffer(r.grids.IR, r.grids.RIK1, r.in.IMAX, r.IMX1, J);
    r.model.TI = gridio::TI;
    save_real_grid(r, r.grids.IR, kUPmin, basal_flux_grid_name(r.files, J));
  }
}

}  // namespace

void write_results(VeldraRun& r) {
  r.io.con.rec("Saving results");
  r.model.TI = gridio::TI;
  for (int32_t J = 1; J <= r.in.NOUT; ++J) write_output_time(r, J);
  if (r.in.OUTP[7] && r.in.UNSAT0) write_basal_flux(r);
  // A non-convergence grid is written only when its counter is above zero.
  if (r.NCC > 0) save_int_grid(r, r.grids.NVU, non_convergence_grid_name(r.files, "UZ_"));
  if (r.NCCS > 0) save_int_grid(r, r.grids.NV, non_convergence_grid_name(r.files, "SZ_"));
}

}  // namespace veldra
