/*
 * Loads the two input grids through gridio and turns power-of-two direction codes into keypad
 * codes. Both readers open the unit, read the header, check the shape it gives against the
 * caller's arrays and only then store rows. The elevation reader fills the full grid, the packed
 * list and the cell map in one pass, so all three share one cell numbering. A short elevation file
 * is left to the caller to report, while a short direction file is fatal here.
 */
#include "morvane/inputgrids.h"

#include <array>
#include <limits>

#include "common/fault.h"
#include "common/ffwrite.h"
#include "common/textio.h"
#include "gridio/gridio.h"

namespace morvane {

using common::pad;
using common::rec;
using common::rtrim;

namespace {

// The console shows the whole name field, the log the trimmed name.
[[noreturn]] void elevation_open_failed(common::Io& io, const std::string& INFIL, int U1) {
  const std::string_view what = "*** Error opening input file ***";
  const std::string_view hint = "Check file name and location";
  const std::string shown = pad(INFIL, common::kNameLen);
  common::fault(io, common::fault_lines({what, shown, hint}),
                common::fault_lines({what, rtrim(INFIL), hint}), {.log_u = U1, .code = "-10"});
}

}  // namespace

bool srdgrd1(common::Io& io, gridio::Bounds& b, int32_t GRD, int32_t PTH, int32_t& NCOL,
             int32_t& NROW, double& CELSIZ, double& NODAT, float* PF, float* PF1, int32_t& CTR,
             int32_t& IMAX, float* TEMP, int U, const std::string& INFIL, gridio::Params& PARAM,
             gridio::Header& HEADER, int32_t* cel, int U1, int32_t& NODAT_LINE) {
  if (!io.ch.open_in(U, std::string(rtrim(INFIL)))) elevation_open_failed(io, INFIL, U1);
  gridio::read_header(io, b, U, NCOL, NROW, CELSIZ, NODAT, NODAT_LINE, PARAM, HEADER, U1);
  if (gridio::exceeds_capacity(NCOL, NROW, GRD, PTH))
    common::grid_size_fault(io, rtrim(INFIL), {.log_u = U1});
  const float NODATS = gridio::single_nodata(NODAT);
  CTR = 0;
  const int32_t rows = NCOL > 0 ? NROW : 0;   // a grid without columns has no rows to read
  for (int32_t M = 1; M <= rows; ++M) {
    if (!gridio::read_row(io, U, TEMP, NCOL)) {
      io.ch.close(U);
      return false;
    }
    const int64_t row0 = static_cast<int64_t>(M - 1) * NCOL;
    for (int32_t I = 0; I < NCOL; ++I) {
      const int64_t p = row0 + I;
      const float v = TEMP[I];
      PF1[p] = v;
      cel[p] = 0;
      if (!gridio::equals_nodata(v, NODATS)) {
        // CTR is raised before the test, so the fault comes before PF is written past IMAX
        // entries. Cell numbers start at 1, which leaves 0 free in cel: a first row of 5, no-data,
        // 7 gives cel 1, 0, 2 and PF 5, 7.
        if (++CTR > IMAX) common::cell_count_fault(io, rtrim(INFIL), {.log_u = U1, .code = "-12"});
        PF[CTR - 1] = v;
        cel[p] = CTR;
      }
    }
  }
  IMAX = CTR;
  io.ch.close(U);
  return true;
}

void rdflodir(common::Io& io, gridio::Bounds& b, int32_t GRD, int32_t& NROW, int32_t& NCOL,
              int32_t* DIR, const std::string& INFIL, int U, double& NODATA, int32_t& MND,
              int U1) {
  if (!io.ch.open_in(U, std::string(rtrim(INFIL)))) {
    common::fatal(io,
                  {rec("Error opening file < " + pad(INFIL, common::kNameLen) + " >"),
                   rec("Check file name and location")},
                  U1, "Press RETURN to continue", "");
  }
  gridio::Params param{};
  gridio::Header header{};
  double cellsize = 0;
  gridio::read_header(io, b, U, NCOL, NROW, cellsize, NODATA, MND, param, header, U1);
  // No row buffer here: the codes go straight into DIR, so only GRD limits the shape.
  if (gridio::exceeds_capacity(NCOL, NROW, GRD, std::numeric_limits<int32_t>::max())) {
    common::grid_size_fault(io, rtrim(INFIL), {.log_u = U1});
  }
  const int32_t rows = NCOL > 0 ? NROW : 0;
  for (int32_t M = 1; M <= rows; ++M) {
    // The offset is formed in 64 bits; with NCOL 4, row 3 starts at DIR[8].
    if (!gridio::read_row(io, U, DIR + static_cast<int64_t>(M - 1) * NCOL, NCOL)) {
      common::fatal(io, {rec("Error reading direction grid file.")}, U1,
                    "Press return/enter to quit program", "");
    }
  }
  io.ch.close(U);
}

void mpfldr(int32_t GRD, int32_t* DIR, int32_t IDNOD) {
  std::array<int32_t, 256> adr;
  // Codes in 1..255 that are not a single power of two, such as 3, become 5, the cell itself.
  // Convert a grid only once: code 4 becomes 8, and a second pass would turn that 8 into 7.
  adr.fill(5);
  adr[1] = 6;
  adr[2] = 9;
  adr[4] = 8;
  adr[8] = 7;
  adr[16] = 4;
  adr[32] = 1;
  adr[64] = 2;
  adr[128] = 3;
  for (int32_t p = 0; p < GRD; ++p) {
    const int32_t d = DIR[p];
    if (d != IDNOD && d >= 1 && d <= 255) DIR[p] = adr[d];
  }
}

}  // namespace morvane
