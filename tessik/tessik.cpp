/*
 * Compares where the no-data cells lie in a set of ASCII grids, taking the first named grid as the
 * reference. The reference is loaded once into t.ref, and each further grid is loaded in turn into
 * the one t.test, so two grids are held however many are named. For each test grid the counts are
 * logged first, and the cell comparison runs only when columns and rows agree, because it walks
 * both grids with a single index. Results go to the log, which therefore has to be open before
 * anything is read.
 */
#include "tessik/tessik.h"

#include <algorithm>
#include <string_view>

#include "common/start.h"
#include "gridio/gridio.h"

namespace tessik {
namespace {

using common::pad;
using common::rtrim;

constexpr std::string_view kVRSN = "1.0.00";
constexpr std::string_view kBLDATE = "26 Dec 2026";

std::string dashes() { return std::string(44, '-'); }

const common::ProgramTexts& texts() {
  static const common::ProgramTexts t = [] {
    const std::string v = std::string(kVRSN) + " " + std::string(kBLDATE);
    common::ProgramTexts t = common::utility_init_texts();
    t.log_name = "TessikLog.txt";
    t.log_head = {"Starting Tessik", "Version " + v};
    t.finished = "Tessik finished normally";
    t.banner = {"",
                "   Tessik: A simple utility for",
                "    checking ASCII grid data and",
                "      comparing the locations of",
                "             no-data  cells",
                "       Version " + v};
    t.default_init = "tk_in.txt";
    t.init_len = common::kNameLen;
    return t;
  }();
  return t;
}

// Both arrays get the full capacity, since a grid without no-data cells packs as many values as it
// has cells.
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
  // Turns the 1-based cell number j into a 1-based row and column. With 3 columns, cell 6 gives
  // row (6 - 1) / 3 + 1 = 2 and column 6 - 3 = 3; without the subtraction of 1 the last cell of a
  // row would be placed in the next one.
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
  // Only a difference in columns or rows ends the work on this grid; tessik() then goes on to the
  // next name.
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
  common::InitFile in(io, texts(), kUInit, kULog, t.init_name, t.label);
  in.begin();
  in.value_pair(t.N);
  // N includes the reference, so 1 is the smallest usable count. Checking here also keeps a zero
  // or negative N away from names.allocate and from the later use of names(1).
  if (t.N < 1) in.fail();  // no reference grid named
  in.shape(t.rows, t.cols, t.GRD);
  t.names.allocate(t.N);
  in.line(t.label, common::kNameLen);
  in.log().rec(t.label);
  for (int32_t K = 1; K <= t.N; ++K) {
    in.line(t.names(K), common::kNameLen);
    // Leading blanks are dropped so that an indented name still opens, and the result is padded
    // back to the full field. The echo below therefore shows the name as used, not as typed.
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
  // t.NODAT is shared and overwritten by the next read, so each grid stores its own
  // single-precision copy. Without it the reference would be judged by the no-data value of the
  // latest test grid.
  g.NODATS = gridio::single_nodata(t.NODAT);
}

bool log_counts(common::TextOut& log, const Grid& ref, const Grid& test) {
  constexpr std::string_view kNoMatch = "**** Does not match test grid! ****";
  bool shape_differs = false;
  log.rec("contains ", test.CTR, " data cells");
  // A different data-cell count is reported but leaves shape_differs false: grids of equal shape
  // can still be compared cell by cell, and that comparison shows where the counts part.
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
  // The product is formed in 64 bits so that the multiplication cannot wrap.
  const int64_t n = static_cast<int64_t>(ref.NCOL) * ref.NROW;
  const float* r = ref.PF1.data();
  const float* s = test.PF1.data();
  int32_t count = 0;
  for (int64_t p = 0; p < n; ++p) {
    // Each value is tested against the no-data value of its own grid, so -9999 in one and -1 in
    // the other can both mark no-data. Two data cells with different values are not a mismatch.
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
  // The log comes before the initialization file because read_init echoes what it reads to this
  // channel.
  common::open_log(io, texts(), kULog, t.start);
  common::banner(io.con, texts());
  t.init_name = common::open_init(io, texts(), kUInit, kULog).name;
  read_init(io, t);
  // The capacity and the column count are known only after read_init; every grid named in the file
  // has to fit them.
  allocate_grid(t.ref, t.GRD);
  allocate_grid(t.test, t.GRD);
  t.TEMP.allocate(t.cols);
  read_grid(io, t, t.ref, kURef, t.names(1));
  log_reference(io.ch.out(kULog), t.ref, t.names(1));
  // Starts at 2 because names(1) is the reference. With N = 1 the loop does not run and the log
  // holds only the reference's counts.
  for (int32_t K = 2; K <= t.N; ++K) compare_test_grid(io, t, K);
  common::log_end(io, texts(), kULog);
  common::stop_normal();
}

}  // namespace tessik
