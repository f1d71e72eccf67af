/*
 * Multiplies the data values of one ASCII grid by a factor and writes the result as a second grid.
 * The initialization file supplies the capacity, both file names and the factor; the arrays are
 * sized from it, and then reading, scaling and writing all work on the same Quendal object. Only
 * the packed cells in X are scaled; PF1 keeps the grid as read and goes to the writer beside X,
 * with the header and the no-data value.
 */
#include "quendal/quendal.h"

#include <algorithm>
#include <string_view>

#include "common/start.h"
#include "gridio/detail.h"

namespace quendal {
namespace {

using common::rtrim;

constexpr std::string_view kVRSN = "1.0.00";
constexpr std::string_view kBLDATE = "26 Dec 2026";
constexpr std::string_view kLogName = "QuendalLog.txt";

// The lambda fills the texts on the first call; later calls return a reference to the same object.
const common::ProgramTexts& texts() {
  static const common::ProgramTexts t = [] {
    common::ProgramTexts t = common::utility_init_texts();
    t.log_name = kLogName;
    t.log_head = {"Starting Quendal"};
    t.finished = "Quendal finished normally";
    t.banner = {"   Quendal: Grid unit converter,", "    multiplies every data value",
                "    of an ASCII grid by a factor",
                "       Version " + std::string(kVRSN) + ", " + std::string(kBLDATE)};
    t.default_init = "qd_in.txt";
    t.init_len = kInitNameLen;
    return t;
  }();
  return t;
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
  common::InitFile in(io, texts(), kUInit, kULog, q.init_name, q.label);
  in.begin();
  in.text_pair(q.title, common::kNameLen);
  in.shape(q.rows, q.cols, q.GRD);
  in.text_pair(q.INFIL, common::kNameLen);
  in.text_pair(q.OUTFIL, common::kNameLen);
  in.value_pair(q.factor);
  in.end();
}

int32_t read_input(common::Io& io, Quendal& q) {
  int32_t M = 0;
  gridio::srdgrd(io, q.rs, q.GRD, q.cols, q.NCOL, q.NROW, q.CELSIZ, q.NODAT, q.X.data(),
                 q.PF1.data(), q.CTR, q.GRD, q.TEMP.data(), kUGrid, q.INFIL, q.PARAM, q.HEADER,
                 kULog, &M);
  // The cells are floats while the header value is a double, so the writer is given the no-data
  // value in single precision.
  q.NODATS = gridio::single_nodata(q.NODAT);
  return M;
}

// Stops at CTR because X is allocated for the full capacity GRD, which can exceed the number of
// data cells.
void scale(common::Array1<float>& X, int32_t CTR, double factor) {
  float* x = X.data();
  for (int32_t I = 0; I < CTR; ++I)
    x[I] = gridio::detail::to_single(static_cast<double>(x[I]) * factor);
}

void quendal(common::Io& io, Quendal& q) {
  common::start_fp();
  q.start = common::read_clock();
  common::banner(io.con, texts());
  // Placeholder content: read_init replaces it with the output grid name.
  q.OUTFIL = common::pad(kLogName, common::kNameLen);
  common::open_log(io, texts(), kULog, q.start);
  q.init_name = common::open_init(io, texts(), kUInit, kULog).name;
  read_init(io, q);
  // GRD and cols are 0 until read_init has run, so the arrays cannot be allocated earlier.
  q.X.allocate(q.GRD);
  q.PF1.allocate(q.GRD);
  q.TEMP.allocate(q.cols);
  int32_t rows_read = read_input(io, q);
  // A short file is not fatal: the warning is logged and the rows that were read are still scaled
  // and written.
  if (rows_read < q.NROW) warn_truncated(io, q, rows_read);
  scale(q.X, q.CTR, q.factor);
  gridio::ssvgrd(io, q.X.data(), q.GRD, q.PF1.data(), q.NROW, q.NCOL, kUOut, q.NODATS, q.PARAM,
                 kULog, q.OUTFIL, gridio::TI, q.HEADER);
  common::log_end(io, texts(), kULog);
  common::stop_normal();
}

}  // namespace quendal
