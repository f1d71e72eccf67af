// ASCII grid readers and writers, and the cell value list readers.
//
// Arrays are passed as pointers to their first element (index 1 of the
// one-based arrays is element 0).  Channels are numbers of io.ch.  The readers
// and writers end the run themselves (common::stop_error) on the failures
// their messages describe.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/run.h"

namespace gridio {

using Header = std::array<std::string, 6>;   // six 14-character keys, blank-padded
using Params = std::array<double, 6>;        // six header values

// A header of five lines (no no-data line; the sixth line begins with a number
// and is the first row) leaves HEADER[5] empty, not blank-padded, and PARAM[5] 0;
// the writers write no line for an empty key, so such a header is written back
// as it was read.  Keys are matched without regard to case and kept as read.
inline bool absent_line(const std::string& key) { return key.empty(); }

// ---- no-data tests ----
// A real grid's no-data value is compared in single precision: the header's
// value rounded to the nearest float (+-infinity beyond the float range).
float single_nodata(double NODAT);

// The readers (and the grid comparison) keep a value out of the packed list
// only when it equals the no-data value exactly, so a NaN is a data cell.
inline bool equals_nodata(float v, float NODATS) { return v == NODATS; }
inline bool equals_nodata(int32_t v, int32_t INODAT) { return v == INODAT; }

// The writers and the neighbour and weighting steps of the flow routing share
// one distance rule: within 0.1 of the no-data value, 0.1 included, is no-data.
// The difference is taken in single precision and compared with the float 0.1,
// so a value whose exact distance lies just beyond 0.1 can still round onto it.
// A NaN distance is neither within 0.1 nor beyond it.
inline constexpr float kNodataDistance = 0.1f;
inline float nodata_distance(float z, float NODATA) { return std::fabs(z - NODATA); }

// Printed as no-data by the writers; a value equal to an infinite no-data
// value counts too, although their difference is NaN.
inline bool prints_as_nodata(float z, float NODATA) {
  return equals_nodata(z, NODATA) || nodata_distance(z, NODATA) <= kNodataDistance;
}

// A data cell of the neighbour and weighting steps: farther than 0.1 from the
// no-data value (a NaN is no data cell).
inline bool is_data_value(float z, float NODATA) {
  return nodata_distance(z, NODATA) > kNodataDistance;
}

// Bounds kept from one call of a reader to the next (one instance per reader).
struct Bounds {
  double EAST = 0, WEST = 0, NORTH = 0, SOUTH = 0;
};

// What every program carries for the readers: the bounds of srdgrd and of irdgrd.
struct ReaderState {
  Bounds real_bounds;
  Bounds int_bounds;
};

// ---- readers ----

void srdgrd(common::Io& io, ReaderState& rs, int32_t GRD, int32_t PTH, int32_t& NCOL,
            int32_t& NROW, double& CELSIZ, double& NODAT, float* PF, float* PF1, int32_t& CTR,
            int32_t IMAX, float* TEMP, int U, const std::string& INFIL, Params& PARAM,
            Header& HEADER, int U1, int32_t* ROWS = nullptr);

void irdgrd(common::Io& io, ReaderState& rs, int32_t GRD, int32_t PTH, int32_t& NCOL,
            int32_t& NROW, double& CELSIZ, int32_t& INODAT, int32_t& MND, int32_t* Y,
            int32_t* Y1, int32_t& CTR, int32_t IMAX, int32_t* ITEMP, int U,
            const std::string& INFIL, Params& PARAM, Header& HEADER, int U1,
            int32_t* ROWS = nullptr);

// ROWS, when given, receives the number of complete rows stored (a file may end
// before NROW rows; the positions of the missing rows keep their contents).

// Building blocks of the readers, for the variants of other programs.
//
// Reads the header records (six, or five; see absent_line) from io.ch.in(U) into HEADER/PARAM, then sets
// NODAT = -9999 and CELSIZ = -10 and applies the known keys.  NODAT_LINE is set to
// the header line (1..6) of the last no-data key, and left unchanged without one.
// Computes the cell size from the bounds when CELSIZ <= 0 (with the
// "Rectangular cells " record on the console and the log U1).
void read_header(common::Io& io, Bounds& b, int U, int32_t& NCOL, int32_t& NROW,
                 double& CELSIZ, double& NODAT, int32_t& NODAT_LINE, Params& PARAM,
                 Header& HEADER, int U1);

// One grid row: a free-format read of NCOL values.  Returns false at end of file
// (the incomplete row is not to be stored); any other fault is a fatal input error.
bool read_row(common::Io& io, int U, float* TEMP, int32_t NCOL);
bool read_row(common::Io& io, int U, int32_t* ITEMP, int32_t NCOL);

// The capacity check of the readers: NCOL x NROW (64-bit) > GRD, or NCOL > PTH.
bool exceeds_capacity(int32_t NCOL, int32_t NROW, int32_t GRD, int32_t PTH);

// ---- writers ----

// Tolerance of the integer test of header values: the smallest normal double.
inline constexpr double TI = 2.2250738585072014e-308;

// Z2 is the whole grid (NCOL x NROW); Z3 the packed values, GRD of them.  A position
// whose Z2 value differs from NODATA takes the next packed value; it is printed as
// no-data (Z2 itself) when within 0.1 of NODATA, so no packed value is ever shifted.
// More such positions than GRD stops the run before the file is created.
// A no-data position is printed with four significant digits unless that text
// reads back as neither the no-data value nor its own value (-32768 would read
// back as -32770): then with the fewest digits, up to nine, that give it back.
// Header entries with an empty key are not written (see absent_line).
void ssvgrd(common::Io& io, const float* Z3, int32_t GRD, const float* Z2, int32_t NROW,
            int32_t NCOL, int U, float NODATA, const Params& PARAM, int U1,
            const std::string& OUTFIL, double TI, const Header& HEADER);

void isvgrd(common::Io& io, const int32_t* Z3, int32_t GRD, const float* Z2, int32_t NROW,
            int32_t NCOL, int U, double NODAT, double NODATA, int32_t MND, Params& PARAM,
            int U1, const std::string& OUTFIL, double TI, const Header& HEADER);

// Value texts of the writers (appended to out).
void real_value_text(std::string& out, float v, bool packed);   // "0." for packed zero
void int_value_text(std::string& out, int32_t v);

// ---- cell value list readers ----
// Channel U is open on the list file; X has LEN values, CTR has JMAX + 1.

void srdswm(common::Io& io, int32_t LEN, int32_t JMAX, int U, float TEST, float* X,
            int32_t* CTR);
void irdswm(common::Io& io, int32_t LEN, int32_t JMAX, int U, int32_t TEST, int32_t* X,
            int32_t* CTR);

}  // namespace gridio
