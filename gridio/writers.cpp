// Real and integer grid writers.
#include <charconv>
#include <cmath>

#include "common/fault.h"
#include "common/numparse.h"
#include "gridio/detail.h"
#include "gridio/gridio.h"

namespace gridio {
namespace {

using common::rec;

// The header value: an integer when it is one (to within TI), else free format.
void header_value_text(std::string& out, double A, double TI) {
  bool ok = true;
  int32_t IA = common::trunc_i32(A, &ok);
  if (ok && std::fabs(A - IA) <= TI) {
    int_value_text(out, IA);
    return;
  }
  std::string SCRATCH;
  common::put_real(SCRATCH, A);
  out += common::ltrim(SCRATCH);
}

void write_header(common::TextOut& f, const Params& PARAM, double TI, const Header& HEADER) {
  std::string line;
  for (int M = 0; M < 6; ++M) {
    if (absent_line(HEADER[M])) continue;
    line = common::rtrim(common::pad(HEADER[M], 14));
    line.resize(14, ' ');
    header_value_text(line, PARAM[M], TI);
    f.record(line);
  }
}

void open_output(common::Io& io, int U, const std::string& OUTFIL, int U1) {
  if (io.ch.open_out(U, std::string(common::rtrim(OUTFIL)))) return;
  common::output_open_fault(io, common::pad(OUTFIL, common::kNameLen), {.log_u = U1, .close_u = U},
                            "Check file name and status");
}

// A position takes a packed value whenever the readers would have packed it
// (its value differs from the no-data value), even when it is printed as
// no-data: so no packed value is ever shifted to another cell.
inline bool takes_packed(float z, float NODATA) { return !equals_nodata(z, NODATA); }

int64_t packed_positions(const float* Z2, int64_t n, float NODATA) {
  int64_t count = 0;
  for (int64_t p = 0; p < n; ++p) count += takes_packed(Z2[p], NODATA);
  return count;
}

// Refuses a call whose packed values would run past the end of Z3, before the
// file is created, so that no truncated grid is left behind.
void check_packed(common::Io& io, const float* Z2, int32_t NROW, int32_t NCOL, float NODATA,
                  int32_t GRD, const std::string& OUTFIL, int U1) {
  if (NROW <= 0 || NCOL <= 0) return;
  if (packed_positions(Z2, static_cast<int64_t>(NROW) * NCOL, NODATA) <= GRD) return;
  common::cell_count_fault(io, common::rtrim(OUTFIL), {.log_u = U1});
}

// Whether the text from `start` on reads back to `a` or to `b`.
bool reads_back(const std::string& out, size_t start, float a, float b) {
  float back = 0;
  return common::parse_real(std::string_view(out).substr(start), back) &&
         (back == a || back == b);
}

// A no-data position keeps its four-digit text when that reads back to the
// no-data value or to the position's own value; otherwise (-32768 would become
// -32770, a data cell for every reader) it takes the fewest significant digits,
// up to nine, that give its value back.
void nodata_text(std::string& out, float z, float NODATA) {
  const size_t start = out.size();
  real_value_text(out, z, false);
  for (int digits = 5; digits <= 9 && !reads_back(out, start, z, NODATA); ++digits) {
    out.resize(start);
    detail::general_text(out, z, digits);
  }
}

// Texts of the real writer; that of the no-data value itself is made once.
class RealText {
 public:
  explicit RealText(float NODATA) : NODATA_(NODATA) { nodata_text(exact_, NODATA, NODATA); }
  void operator()(std::string& out, const float* Z3, float z, bool nodata, int32_t CTR) const {
    if (!nodata) real_value_text(out, Z3[CTR - 1], true);
    else if (equals_nodata(z, NODATA_)) out += exact_;
    else nodata_text(out, z, NODATA_);
  }

 private:
  float NODATA_;
  std::string exact_;
};

struct IntText {
  void operator()(std::string& out, const int32_t* Z3, float z, bool nodata,
                  int32_t CTR) const {
    int_value_text(out, nodata ? common::trunc_i32(z) : Z3[CTR - 1]);
  }
};

// The rows of both writers; `text` appends the text of one position.
template <class V, class Text>
void write_rows(common::TextOut& f, const V* Z3, const float* Z2, int32_t NROW, int32_t NCOL,
                float NODATA, Text text) {
  if (NCOL <= 0) return;
  // A long row goes out in pieces: its text is never held whole.
  constexpr size_t kPiece = size_t{1} << 16;
  std::string line;
  int32_t CTR = 0;
  for (int32_t I = 1; I <= NROW; ++I) {
    line.clear();
    const float* row = Z2 + static_cast<int64_t>(I - 1) * NCOL;
    for (int32_t J = 0; J < NCOL; ++J) {
      if (J > 0) line += ' ';
      float z = row[J];
      CTR += takes_packed(z, NODATA);
      text(line, Z3, z, prints_as_nodata(z, NODATA), CTR);
      if (line.size() >= kPiece) {
        f.write(line);
        line.clear();
      }
    }
    f.record(line);
  }
}

}  // namespace

void real_value_text(std::string& out, float v, bool packed) {
  if (packed && v == 0) {
    out += "0.";
    return;
  }
  if (!detail::quick_general_text(out, v)) detail::general_text(out, v);
}

void int_value_text(std::string& out, int32_t v) {
  char buf[12];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void ssvgrd(common::Io& io, const float* Z3, int32_t GRD, const float* Z2, int32_t NROW,
            int32_t NCOL, int U, float NODATA, const Params& PARAM, int U1,
            const std::string& OUTFIL, double TI, const Header& HEADER) {
  check_packed(io, Z2, NROW, NCOL, NODATA, GRD, OUTFIL, U1);
  open_output(io, U, OUTFIL, U1);
  common::TextOut& f = io.ch.out(U);
  write_header(f, PARAM, TI, HEADER);
  write_rows(f, Z3, Z2, NROW, NCOL, NODATA, RealText(NODATA));
  io.ch.close(U);
}

void isvgrd(common::Io& io, const int32_t* Z3, int32_t GRD, const float* Z2, int32_t NROW,
            int32_t NCOL, int U, double NODAT, double NODATA, int32_t MND, Params& PARAM,
            int U1, const std::string& OUTFIL, double TI, const Header& HEADER) {
  float NODATS = single_nodata(NODAT);
  check_packed(io, Z2, NROW, NCOL, NODATS, GRD, OUTFIL, U1);
  open_output(io, U, OUTFIL, U1);
  if (MND >= 1 && MND <= 6) PARAM[MND - 1] = NODATA;
  common::TextOut& f = io.ch.out(U);
  write_header(f, PARAM, TI, HEADER);
  write_rows(f, Z3, Z2, NROW, NCOL, NODATS, IntText{});
  io.ch.close(U);
}

}  // namespace gridio
