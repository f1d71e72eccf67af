/*
 * Numbers the data cells row by row and finds for each the number of the cell it drains to,
 * checking that the two grids agree. All cells are numbered before any direction is followed,
 * because a neighbor may lie in a later row. Mismatches are logged and counted while the scan goes
 * on, and stop the run after it; an invalid code stops it at once.
 */
#include "morvane/nxtcel.h"

#include <string>

#include "common/fault.h"
#include "common/ffwrite.h"
#include "common/textio.h"
#include "gridio/gridio.h"
#include "morvane/keypad.h"
#include "morvane/listout.h"
#include "morvane/records.h"

namespace morvane {

using common::rec;

namespace {

void number_cells(int32_t NROW, int32_t NCOL, const float* Z, float z0, int32_t* CELL) {
  const int64_t n = static_cast<int64_t>(NROW) * NCOL;
  int32_t count = 0;
  for (int64_t p = 0; p < n; ++p) {
    // Only data cells are written, so CELL must come in filled with zeros: downslope_cell takes 0
    // as a no-data position.
    if (gridio::is_data_value(Z[p], z0)) CELL[p] = ++count;
  }
}

// A code outside the keypad would step through no neighbour table.
[[noreturn]] void bad_code(common::Io& io, int32_t i, int32_t j, int32_t d, int U1) {
  common::fatal(io,
                {rec("Invalid flow-direction code at row " + std::to_string(i) + ", column " +
                     std::to_string(j) + ": " + std::to_string(d)),
                 rec("Codes must be 1 to 9 or the no-data value"),
                 rec("Check direction grid and conversion switch")},
                U1, PROMPT_EXIT, "");
}

int32_t downslope_cell(int32_t NROW, int32_t NCOL, const int32_t* CELL, int32_t i, int32_t j,
                       int32_t d, int32_t c) {
  const int32_t i1 = i + key_row(d);
  const int32_t j1 = j + key_col(d);
  // Code 5 or a step off the grid makes the cell its own downslope cell, as does a no-data
  // neighbor below. From row 2, column 4, code 3 leads to row 1, column 5, which is outside a grid
  // of 4 columns.
  if ((i1 == i && j1 == j) || i1 < 1 || i1 > NROW || j1 < 1 || j1 > NCOL) return c;
  const int32_t t = CELL[static_cast<int64_t>(i1 - 1) * NCOL + (j1 - 1)];
  return t == 0 ? c : t;
}

[[noreturn]] void mismatch_stop(common::Io& io, int32_t count, int U1) {
  const std::string lines[] = {rec(count, " mismatched cells"),
                               rec("Reconcile elevation grid and direction grid"),
                               rec("before attempting to use Morvane")};
  common::fault(io, lines, {.log_u = U1, .prompt = "Press <enter> to exit", .close_log = true});
}

}  // namespace

void nxtcel(common::Io& io, int32_t NROW, int32_t NCOL, [[maybe_unused]] int32_t GRD,
            int32_t LSTSZ, int U, double NODAT, int32_t IDNOD, const float* Z,
            const int32_t* DIR, int32_t* CELL, int32_t* LIST, int32_t* CELS, int U1) {
  const float z0 = gridio::single_nodata(NODAT);
  io.con.rec("nxtcel() nodata (integer,floating)= ", IDNOD, z0);
  number_cells(NROW, NCOL, Z, z0, CELL);
  io.con.rec("Identifying downslope cells and grid mismatches");
  auto& log = io.ch.out(U1);
  log.rec();
  log.rec("         Listing of grid mismatches");
  log.rec("Mismatch counter, Row, Column, Direction code");
  int32_t mismatches = 0;
  std::string buf;
  for (int32_t i = 1; i <= NROW; ++i) {
    for (int32_t j = 1; j <= NCOL; ++j) {
      const int64_t p = static_cast<int64_t>(i - 1) * NCOL + (j - 1);
      if (!gridio::is_data_value(Z[p], z0)) continue;
      const int32_t c = CELL[p];
      const int32_t d = DIR[p];
      // Tested before the range check, as the no-data code itself lies outside 1 to 9. Such a cell
      // gets no entry in CELS, which is why any mismatch must stop the run.
      if (d == IDNOD) {
        log.rec(++mismatches, i, j, d);
        continue;
      }
      if (d < 1 || d > 9) bad_code(io, i, j, d, U1);
      const int32_t t = downslope_cell(NROW, NCOL, CELL, i, j, d, c);
      if (LSTSZ > 0) LIST[0] = t;
      if (U > 0) {
        auto& out = io.ch.out(U);
        // Each cell takes three records, with the no-data code as a marker in front: cell 7
        // draining to 12 gives -9999, 7 and 12 when that code is -9999.
        int_record(out, buf, IDNOD);
        int_record(out, buf, c);
        int_record(out, buf, t);
      }
      CELS[c - 1] = t;
    }
  }
  if (mismatches > 0) mismatch_stop(io, mismatches, U1);
  log.rec(mismatches, ",  --,   --,  --");
  io.con.rec("No grid mismatch found!");
  log.rec("No grid mismatch found!");
  log.rec("Subroutine nxtcel completed normally");
}

}  // namespace morvane
