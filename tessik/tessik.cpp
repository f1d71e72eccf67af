#include "tessik/tessik.h"

#include <algorithm>
#include <string_view>

#include "gridio/gridio.h"
#include "tessik/utility_start.h"

namespace tessik {
namespace {

using common::pad;
using common::rtrim;

constexpr std::string_view kVRSN = "1.0.00";
constexpr std::string_view kBLDATE = "26 Dec 2026";
constexpr std::string_view kLogName = "TessikLog.txt";
constexpr std::string_view kDefaultInit = "tk_in.txt";

std::string dashes() { return std::string(44, '-'); }

void log_start(common::TextOut& log, const common::ClockReading& clock) {
  log.rec();
  log.rec("Starting Tessik");
  log.rec("Version ", kVRSN, " ", kBLDATE);
  common::log_date_time(log, clock);
}

void banner(common::TextOut& con) {
  con.rec();
  con.rec("   Tessik: A simple utility for");
  con.rec("    checking ASCII grid data and");
  con.rec("      comparing the locations of");
  con.rec("             no-data  cells");
  utility::banner_tail(con, kVRSN, " ", kBLDATE);
}

void allocate_grid(Grid& g, int32_t GRD) {
  g.PF1.allocate(GRD);
  g.PF.allocate(GRD);
}

void log_reference(common::TextOut& log, const Grid& g, const std::string& name) {
  log.rec("Reference grid,");
  log.rec(rtrim(name));
  log.rec("contains ", g.CTR, " data cells");
  log.rec("contains ", g.NCOL, " columns");
  log.rec("contains ", g.NROW, " rows");
  log.rec(dashes());
}

void log_mismatch(common::TextOut& log, int32_t j, int32_t cols, bool ref_nodata,
                  std::string_view name) {
  int32_t row = (j - 1) / cols + 1;
  int32_t col = j - (row - 1) * cols;
  log.rec("Cell mismatch found! Cell", j);
  log.rec("at row, ", row, "column, ", col);
  if (ref_nodata) {
    log.rec("is a nodata cell in the reference grid");
    log.rec("and a data cell in grid ", name);
  } else {
    log.rec("is a data cell in the reference grid");
    log.rec("and a nodata cell in grid ", name);
  }
}

void compare_test_grid(common::Io& io, Tessik& t, int32_t K) {
  common::TextOut& log = io.ch.out(kULog);
  read_grid(io, t, t.test, kUTest, t.names(K));
  log.rec();
  log.rec("Results for grid,");
  log.rec(t.names(K));
  if (log_counts(log, t.ref, t.test)) {
    log.rec("Grid shape or size mismatch, skipping comparison of nodata cells");
    return;
  }
  int32_t count = compare_nodata(log, t.ref, t.test, t.names(K));
  log.rec("Number of mismatches found: ", count);
  log.rec(dashes());
}

}  // namespace

void read_init(common::Io& io, Tessik& t) {
  utility::InitReader in{io, kUInit, t.init_name, kULog};
  in.begin();
  in.labelled_values(t.label, t.N);
  if (t.N < 1) in.fail();  // no reference grid named
  in.shape(t.label, t.rows, t.cols, t.GRD);
  t.names.allocate(t.N);
  in.line(t.label, common::kNameLen);
  in.log().rec(t.label);
  for (int32_t K = 1; K <= t.N; ++K) {
    in.line(t.names(K), common::kNameLen);
    t.names(K) = pad(common::ltrim(t.names(K)), common::kNameLen);
    in.log().rec(t.names(K));
  }
  in.end();
}

void read_grid(common::Io& io, Tessik& t, Grid& g, int u, const std::string& name) {
  // A grid file that ends early must not leave the previous grid's values behind.
  std::fill(g.PF1.vec().begin(), g.PF1.vec().end(), 0.0f);
  gridio::srdgrd(io, t.rs, t.GRD, t.cols, g.NCOL, g.NROW, t.CELSIZ, t.NODAT, g.PF.data(),
                 g.PF1.data(), g.CTR, t.GRD, t.TEMP.data(), u, name, t.PARAM, t.HEADER, kULog);
  g.NODATS = gridio::single_nodata(t.NODAT);
}

bool log_counts(common::TextOut& log, const Grid& ref, const Grid& test) {
  constexpr std::string_view kNoMatch = "**** Does not match test grid! ****";
  bool shape_differs = false;
  log.rec("contains ", test.CTR, " data cells");
  if (test.CTR != ref.CTR) log.rec(kNoMatch);
  log.rec("contains ", test.NCOL, " columns");
  if (test.NCOL != ref.NCOL) {
    log.rec(kNoMatch);
    shape_differs = true;
  }
  log.rec("contains ", test.NROW, " rows");
  if (test.NROW != ref.NROW) {
    log.rec(kNoMatch);
    shape_differs = true;
  }
  return shape_differs;
}

int32_t compare_nodata(common::TextOut& log, const Grid& ref, const Grid& test,
                       const std::string& name) {
  const std::string_view shown = rtrim(name);
  const int64_t n = static_cast<int64_t>(ref.NCOL) * ref.NROW;
  const float* r = ref.PF1.data();
  const float* s = test.PF1.data();
  int32_t count = 0;
  for (int64_t p = 0; p < n; ++p) {
    bool ref_nodata = gridio::equals_nodata(r[p], ref.NODATS);
    bool test_nodata = gridio::equals_nodata(s[p], test.NODATS);
    if (ref_nodata == test_nodata) continue;
    log_mismatch(log, static_cast<int32_t>(p + 1), ref.NCOL, ref_nodata, shown);
    ++count;
  }
  return count;
}

void tessik(common::Io& io, Tessik& t) {
  common::start_fp();
  t.start = common::read_clock();
  utility::open_log(io, kULog, std::string(kLogName));
  log_start(io.ch.out(kULog), t.start);
  banner(io.con);
  t.init_name = utility::open_init(io, kDefaultInit, common::kNameLen, kUInit, kULog);
  read_init(io, t);
  allocate_grid(t.ref, t.GRD);
  allocate_grid(t.test, t.GRD);
  t.TEMP.allocate(t.cols);
  read_grid(io, t, t.ref, kURef, t.names(1));
  log_reference(io.ch.out(kULog), t.ref, t.names(1));
  for (int32_t K = 2; K <= t.N; ++K) compare_test_grid(io, t, K);
  utility::log_end(io, kULog, "Tessik finished normally");
  common::stop_normal();
}

}  // namespace tessik
