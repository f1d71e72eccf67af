// Real and integer grid readers.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "common/fault.h"
#include "common/numparse.h"

#include "gridio/detail.h"
#include "gridio/gridio.h"

namespace gridio {
namespace {

using common::rec;

// Assigned in read_header after the six records are read and before the keys are applied, so a
// header without a no-data key ends up with this value.
constexpr double kDefaultNodata = -9999;
// Any value of zero or less makes read_header derive the size from the bounds, so a header with
// cellsize 0 or -3 is treated like one without the key.
constexpr double kNoCellSize = -10;

// Keys are matched without regard to case: GIS tools write them in capitals,
// in lower case and mixed.
std::string_view lower_key(std::string_view key, char (&buf)[14]) {
  const size_t n = std::min(key.size(), sizeof buf);
  for (size_t i = 0; i < n; ++i)
    buf[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[i])));
  return {buf, n};
}

// Sets what a known key sets; other keys are only kept in HEADER / PARAM.
void apply_key(std::string_view read_key, double v, int32_t line, Bounds& b, int32_t& NCOL,
               int32_t& NROW, double& CELSIZ, double& NODAT, int32_t& NODAT_LINE) {
  char buf[14];
  const std::string_view key = lower_key(read_key, buf);
  if (key == "ncols" || key == "cols:") {
    NCOL = detail::header_count(v);
  } else if (key == "nrows" || key == "rows:") {
    NROW = detail::header_count(v);
  } else if (key == "cellsize") {
    CELSIZ = v;
  } else if (key == "nodata_value") {
    NODAT = v;
    NODAT_LINE = line;
  } else if (key == "east:") {
    b.EAST = v;
  } else if (key == "west:") {
    b.WEST = v;
  } else if (key == "north:") {
    b.NORTH = v;
  } else if (key == "south:") {
    b.SOUTH = v;
  }
}

// Needs the final counts, so it runs after all six keys are applied. The absolute differences make
// the order of opposite bounds irrelevant: east 0, west 40 and 4 columns still give a width of 10.
void cell_size_from_bounds(common::Io& io, const Bounds& b, int32_t NCOL, int32_t NROW,
                           double& CELSIZ, int U1) {
  double CEW = std::fabs(b.EAST - b.WEST) / NCOL;
  double CNS = std::fabs(b.NORTH - b.SOUTH) / NROW;
  if (CEW == CNS) {
    CELSIZ = CEW;
    return;
  }
  // The geometric mean keeps the cell area: cells of 10 by 5 become squares with side sqrt(50),
  // about 7.07.
  CELSIZ = std::sqrt(CEW * CNS);
  std::string line = rec("Rectangular cells ", CEW, " X ", CNS);
  io.con.record(line);
  if (io.ch.out(U1).is_open()) io.ch.out(U1).record(line);
}

// End of file is handed back as false because a short file is legal for the grid rows; must_read
// handles the remaining faults and names the channel.
template <class T>
bool read_row_values(common::Io& io, int U, T* TEMP, int32_t NCOL) {
  common::TextIn& in = io.ch.in(U);
  common::ReadStatus st = common::read_values(in, TEMP, NCOL);
  if (st == common::ReadStatus::eof) return false;
  detail::must_read(st, in, U);
  return true;
}

// What differs between the real and the integer reader.
template <class T>
struct Reader;

template <>
struct Reader<float> {
  static constexpr bool kFullNameOnOpenFault = false;
  static constexpr std::string_view kCapacityCode = "";
};

template <>
struct Reader<int32_t> {
  static constexpr bool kFullNameOnOpenFault = true;
  static constexpr std::string_view kCapacityCode = "-11";
};

template <class T>
void open_grid(common::Io& io, int U, const std::string& INFIL, int U1) {
  std::string name(common::rtrim(INFIL));
  if (io.ch.open_in(U, name)) return;
  std::string shown = Reader<T>::kFullNameOnOpenFault ? common::pad(INFIL, common::kNameLen) : name;
  common::file_fault(io,
                     {"*** Error opening input file ***", shown, "Check file name and location"},
                     {.log_u = U1, .code = "-10", .close_u = U});
}

template <class T>
void check_capacity(common::Io& io, int32_t NCOL, int32_t NROW, int32_t GRD, int32_t PTH,
                    int U, const std::string& INFIL, int U1) {
  if (!exceeds_capacity(NCOL, NROW, GRD, PTH)) return;
  common::grid_size_fault(io, common::rtrim(INFIL),
                          {.log_u = U1, .code = Reader<T>::kCapacityCode, .close_u = U});
}

[[noreturn]] void too_many_cells(common::Io& io, int U, const std::string& INFIL, int U1) {
  common::cell_count_fault(io, common::rtrim(INFIL), {.log_u = U1, .code = "-12", .close_u = U});
}

// Steps shared by both readers after the header: capacity, rows, packing, close.
template <class T>
void read_rows(common::Io& io, int32_t GRD, int32_t PTH, int32_t NCOL, int32_t NROW, T NOD,
               T* PF, T* PF1, int32_t& CTR, int32_t IMAX, T* TEMP, int U,
               const std::string& INFIL, int U1, int32_t* ROWS) {
  check_capacity<T>(io, NCOL, NROW, GRD, PTH, U, INFIL, U1);
  CTR = 0;
  int32_t stored = NCOL > 0 ? 0 : std::max(NROW, 0);
  if (NCOL > 0) {
    for (int32_t M = 1; M <= NROW; ++M, ++stored) {
      if (!read_row(io, U, TEMP, NCOL)) break;
      T* row = PF1 + static_cast<int64_t>(M - 1) * NCOL;
      for (int32_t I = 0; I < NCOL; ++I) {
        T v = TEMP[I];
        row[I] = v;
        if (equals_nodata(v, NOD)) continue;
        if (++CTR > IMAX) too_many_cells(io, U, INFIL, U1);
        PF[CTR - 1] = v;
      }
    }
  }
  if (ROWS) *ROWS = stored;
  io.ch.close(U);
}

// A row value, not a key: a sign or none, then a digit or a point and a digit;
// or a word that reads as NaN or infinity.
bool begins_with_number(std::string_view item) {
  std::string_view s = common::rtrim(item);
  float v = 0;
  if (common::parse_real(s, v)) return true;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (!s.empty() && s[0] == '.') s.remove_prefix(1);
  return !s.empty() && std::isdigit(static_cast<unsigned char>(s[0]));
}

// Takes the file again from its start up to the record after `records`.
void reread_to(common::Io& io, int U, int64_t records) {
  const std::string name = io.ch.in(U).name();
  common::TextIn& in = io.ch.in(U);
  if (!io.ch.open_in(U, name)) {
    in.set_error("file could not be opened again");
    common::read_failed(in, common::ReadStatus::error, detail::channel_name(U));
  }
  std::string_view line;
  for (int64_t r = 0; r < records && in.next_line(line); ++r) {
  }
}

// Line 6 of a header, or the first row of a grid whose header has five lines
// (GIS tools leave the no-data line out when a raster has none): then the key
// is left empty and the file is taken again up to that row.
void read_last_header_line(common::Io& io, int U, std::string& key, double& value) {
  common::TextIn& in = io.ch.in(U);
  const int64_t before = in.records_read();
  key.clear();
  const common::ReadStatus st = common::read_list(in, common::Field{key, 14}, value);
  if (!begins_with_number(key)) {
    detail::must_read(st, in, U);
    return;
  }
  key.clear();
  value = 0;
  reread_to(io, U, before);
}

}  // namespace

// The product needs 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass as a small grid.
bool exceeds_capacity(int32_t NCOL, int32_t NROW, int32_t GRD, int32_t PTH) {
  // A grid without rows never touches the row buffer.
  return static_cast<int64_t>(NCOL) * NROW > GRD || (NROW > 0 && NCOL > PTH);
}

void read_header(common::Io& io, Bounds& b, int U, int32_t& NCOL, int32_t& NROW,
                 double& CELSIZ, double& NODAT, int32_t& NODAT_LINE, Params& PARAM,
                 Header& HEADER, int U1) {
  common::TextIn& in = io.ch.in(U);
  for (int M = 0; M < 5; ++M)
    detail::must_read(common::read_list(in, common::Field{HEADER[M], 14}, PARAM[M]), in, U);
  read_last_header_line(io, U, HEADER[5], PARAM[5]);
  NODAT = kDefaultNodata;
  CELSIZ = kNoCellSize;
  for (int M = 0; M < 6; ++M)
    apply_key(common::rtrim(HEADER[M]), PARAM[M], M + 1, b, NCOL, NROW, CELSIZ, NODAT,
              NODAT_LINE);
  if (CELSIZ <= 0) cell_size_from_bounds(io, b, NCOL, NROW, CELSIZ, U1);
}

bool read_row(common::Io& io, int U, float* TEMP, int32_t NCOL) {
  return read_row_values(io, U, TEMP, NCOL);
}

bool read_row(common::Io& io, int U, int32_t* ITEMP, int32_t NCOL) {
  return read_row_values(io, U, ITEMP, NCOL);
}

void srdgrd(common::Io& io, ReaderState& rs, int32_t GRD, int32_t PTH, int32_t& NCOL,
            int32_t& NROW, double& CELSIZ, double& NODAT, float* PF, float* PF1, int32_t& CTR,
            int32_t IMAX, float* TEMP, int U, const std::string& INFIL, Params& PARAM,
            Header& HEADER, int U1, int32_t* ROWS) {
  open_grid<float>(io, U, INFIL, U1);
  int32_t nodata_line = 0;
  read_header(io, rs.real_bounds, U, NCOL, NROW, CELSIZ, NODAT, nodata_line, PARAM, HEADER,
              U1);
  float NODATS = single_nodata(NODAT);
  read_rows(io, GRD, PTH, NCOL, NROW, NODATS, PF, PF1, CTR, IMAX, TEMP, U, INFIL, U1, ROWS);
}

void irdgrd(common::Io& io, ReaderState& rs, int32_t GRD, int32_t PTH, int32_t& NCOL,
            int32_t& NROW, double& CELSIZ, int32_t& INODAT, int32_t& MND, int32_t* Y,
            int32_t* Y1, int32_t& CTR, int32_t IMAX, int32_t* ITEMP, int U,
            const std::string& INFIL, Params& PARAM, Header& HEADER, int U1, int32_t* ROWS) {
  open_grid<int32_t>(io, U, INFIL, U1);
  int32_t nodata_line = 0;
  double NODAT = kDefaultNodata;
  read_header(io, rs.int_bounds, U, NCOL, NROW, CELSIZ, NODAT, nodata_line, PARAM, HEADER,
              U1);
  // Drops the fraction, so a header value of -9999.9 marks cells of -9999 as no-data.
  INODAT = common::trunc_i32(NODAT);
  // Without a no-data key the caller's MND stays, although INODAT has been set to the default.
  if (nodata_line != 0) MND = nodata_line;
  read_rows(io, GRD, PTH, NCOL, NROW, INODAT, Y, Y1, CTR, IMAX, ITEMP, U, INFIL, U1, ROWS);
}

}  // namespace gridio
