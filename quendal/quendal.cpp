#include "quendal/quendal.h"

#include <algorithm>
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

void warn_truncated(common::Io& io, const Quendal& q, int32_t rows_read) {
  const std::string lines[] = {
      common::rec("Warning: grid file ends before its last row, rows read:", rows_read),
      common::rec("--> ", rtrim(q.INFIL)),
      common::rec("Cells of the missing rows are written with the value 0.")};
  common::console_and_log(io, lines, &io.ch.out(kULog));
}

}  // namespace

void read_init(common::Io& io, Quendal& q) {
  utility::InitReader in{io, kUInit, q.init_name, kULog};
  in.begin();
  in.labelled_line(q.label, q.title, common::kNameLen);
  in.shape(q.label, q.rows, q.cols, q.GRD);
  in.labelled_line(q.label, q.INFIL, common::kNameLen);
  in.labelled_line(q.label, q.OUTFIL, common::kNameLen);
  in.labelled_values(q.label, q.factor);
  in.end();
}

int32_t read_input(common::Io& io, Quendal& q) {
  int32_t M = 0;
  gridio::srdgrd(io, q.rs, q.GRD, q.cols, q.NCOL, q.NROW, q.CELSIZ, q.NODAT, q.X.data(),
                 q.PF1.data(), q.CTR, q.GRD, q.TEMP.data(), kUGrid, q.INFIL, q.PARAM, q.HEADER,
                 kULog, &M);
  q.NODATS = gridio::single_nodata(q.NODAT);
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
  q.OUTFIL = common::pad(kLogName, common::kNameLen);
  utility::open_log(io, kULog, std::string(kLogName));
  log_start(io.ch.out(kULog), q.start);
  q.init_name = utility::open_init(io, kDefaultInit, kInitNameLen, kUInit, kULog);
  read_init(io, q);
  q.X.allocate(q.GRD);
  q.PF1.allocate(q.GRD);
  q.TEMP.allocate(q.cols);
  int32_t rows_read = read_input(io, q);
  if (rows_read < q.NROW) warn_truncated(io, q, rows_read);
  scale(q.X, q.CTR, q.factor);
  gridio::ssvgrd(io, q.X.data(), q.GRD, q.PF1.data(), q.NROW, q.NCOL, kUOut, q.NODATS, q.PARAM,
                 kULog, q.OUTFIL, gridio::TI, q.HEADER);
  utility::log_end(io, kULog, "Quendal finished normally");
  common::stop_normal();
}

}  // namespace quendal
