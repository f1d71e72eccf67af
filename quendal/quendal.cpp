#include "quendal/quendal.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "gridio/detail.h"
#include "tessik/utility_start.h"

namespace quendal {
namespace {

using common::rtrim;

constexpr std::string_view kVRSN = "1.0.00";
constexpr std::string_view kBLDATE = "26 Dec 2026";
constexpr std::string_view kLogName = "QuendalLog.txt";
constexpr std::string_view kDefaultInit = "qd_in.txt";

// Marks the positions the reader has not reached; a signalling NaN with this
// payload never comes out of reading a number.
constexpr uint32_t kUnreadBits = 0x7FBADBADu;

void banner(common::TextOut& con) {
  con.rec("   Quendal: Grid unit converter,");
  con.rec("    multiplies every data value");
  con.rec("    of an ASCII grid by a factor");
  utility::banner_tail(con, kVRSN, ", ", kBLDATE);
}

void log_start(common::TextOut& log, const common::ClockReading& clock) {
  log.rec();
  log.rec("Starting Quendal");
  common::log_date_time(log, clock);
}

bool unread(float v) { return std::bit_cast<uint32_t>(v) == kUnreadBits; }

// Whole rows the reader stored, all complete rows coming first.
int32_t rows_stored(const float* PF1, int32_t NCOL, int32_t NROW) {
  if (NCOL <= 0) return NROW;
  int32_t M = 0;
  while (M < NROW && !unread(PF1[static_cast<int64_t>(M) * NCOL])) ++M;
  return M;
}

void warn_truncated(common::Io& io, const Quendal& q, int32_t rows_read) {
  const std::string lines[] = {
      common::rec("Warning: grid file ends before its last row, rows read:", rows_read),
      common::rec("--> ", rtrim(q.INFIL)),
      common::rec("Cells of the missing rows are written with the value 0.")};
  for (const std::string& s : lines) io.con.record(s);
  for (const std::string& s : lines) io.ch.out(kLogU).record(s);
}

}  // namespace

void read_init(common::Io& io, Quendal& q) {
  utility::InitReader in{io, kInitU, q.init_name, kLogU};
  in.begin();
  in.labelled_line(q.label, q.title, kNameLen);
  in.shape(q.label, q.rows, q.cols, q.GRD);
  in.labelled_line(q.label, q.INFIL, kNameLen);
  in.labelled_line(q.label, q.OUTFIL, kNameLen);
  in.labelled_values(q.label, q.factor);
  in.end();
}

int32_t read_input(common::Io& io, Quendal& q) {
  std::fill(q.PF1.vec().begin(), q.PF1.vec().end(), std::bit_cast<float>(kUnreadBits));
  gridio::srdgrd(io, q.rs, q.GRD, q.cols, q.NCOL, q.NROW, q.CELSIZ, q.NODAT, q.X.data(),
                 q.PF1.data(), q.CTR, q.GRD, q.TEMP.data(), kGridU, q.INFIL, q.PARAM, q.HEADER,
                 kLogU);
  q.NODATS = gridio::detail::to_single(q.NODAT);
  int32_t M = rows_stored(q.PF1.data(), q.NCOL, q.NROW);
  std::fill(q.PF1.vec().begin() + static_cast<int64_t>(M) * std::max(q.NCOL, 0),
            q.PF1.vec().end(), 0.0f);
  return M;
}

void scale(common::Array1<float>& X, int32_t CTR, double factor) {
  float* x = X.data();
  for (int32_t I = 0; I < CTR; ++I)
    x[I] = gridio::detail::to_single(static_cast<double>(x[I]) * factor);
}

void quendal(common::Io& io, Quendal& q) {
  common::start_fp();
  q.start = common::read_clock();
  banner(io.con);
  q.OUTFIL = common::pad(kLogName, kNameLen);
  utility::open_log(io, kLogU, std::string(kLogName));
  log_start(io.ch.out(kLogU), q.start);
  q.init_name = utility::open_init(io, kDefaultInit, kInitNameLen, kInitU, kLogU);
  read_init(io, q);
  q.X.allocate(q.GRD);
  q.PF1.allocate(q.GRD);
  q.TEMP.allocate(q.cols);
  int32_t rows_read = read_input(io, q);
  if (rows_read < q.NROW) warn_truncated(io, q, rows_read);
  scale(q.X, q.CTR, q.factor);
  gridio::ssvgrd(io, q.X.data(), q.GRD, q.PF1.data(), q.NROW, q.NCOL, kOutU, q.NODATS, q.PARAM,
                 kLogU, q.OUTFIL, gridio::TI, q.HEADER);
  utility::log_end(io, kLogU, "Quendal finished normally");
  common::stop_normal();
}

}  // namespace quendal
