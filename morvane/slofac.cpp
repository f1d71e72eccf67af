#include "morvane/slofac.h"

#include <array>
#include <cmath>

#include "common/fault.h"
#include "common/ffwrite.h"
#include "common/textio.h"
#include "gridio/gridio.h"
#include "morvane/keypad.h"
#include "morvane/listout.h"
#include "morvane/records.h"

namespace morvane {

int32_t thousandths(double w) {
  const double y = w * 1000.0;
  const double e = std::fma(w, 1000.0, -y);   // exact error of the product
  const double fl = std::floor(y);
  const double f = y - fl;                   // exact: y is far below 2^52
  // f - 0.5 is a multiple of the spacing of y, so only a tie needs e.
  const bool up = f > 0.5 || (f == 0.5 && e >= 0);
  return static_cast<int32_t>(fl) + (up ? 1 : 0);
}

namespace {

// The neighbour one step clockwise (rh) and counter-clockwise (lh) of a code.
constexpr std::array<int32_t, 10> rh = {0, 2, 3, 6, 1, 5, 9, 4, 7, 8};
constexpr std::array<int32_t, 10> lh = {0, 4, 1, 2, 7, 5, 3, 8, 9, 6};

struct Setup {
  double celsiz, diag;
  float nd;    // no-data value in single precision
  float pi4;   // pi/4 in single precision
  float c;     // sqrt(2)/2 in single precision
};

Setup make_setup(double CELSIZ, double NODAT) {
  const float pi = 3.1415927f;
  const float sq2 = static_cast<float>(std::sqrt(2.0));
  return {CELSIZ, CELSIZ * std::sqrt(2.0), gridio::single_nodata(NODAT), pi * 45.0f / 180.0f,
          sq2 * 0.5f};
}

// Work values of one cell, in neighbour order 1..9 (element 0 unused).
struct CellWork {
  std::array<double, 10> slope;
  std::array<int32_t, 10> num;
  std::array<double, 10> w;
  std::array<int32_t, 10> m;   // rounded shares in thousandths
};

void neighbours(const Setup& s, int32_t NROW, int32_t NCOL, const float* z, const int32_t* cel,
                int32_t i, int32_t j, CellWork& cw) {
  const float zc = z[static_cast<int64_t>(i - 1) * NCOL + (j - 1)];
  for (int32_t k = 1; k <= 9; ++k) {
    cw.slope[k] = 0;
    cw.num[k] = 0;
    const int32_t i1 = i + key_row(k);
    const int32_t j1 = j + key_col(k);
    if (i1 < 1 || i1 > NROW || j1 < 1 || j1 > NCOL) continue;
    const int64_t q = static_cast<int64_t>(i1 - 1) * NCOL + (j1 - 1);
    const float zn = z[q];
    if (!gridio::is_data_value(zn, s.nd)) {
      cw.slope[k] = 10.0;
      continue;
    }
    cw.num[k] = cel[q];
    const float dz = zn - zc;
    cw.slope[k] = static_cast<double>(dz) / (is_diagonal(k) ? s.diag : s.celsiz);
  }
}

// Split between the flow direction d and its steeper side neighbour, by the
// angle of steepest descent within their triangular facet.  Returns false
// where the cell takes the single entry.
bool facet_split(const Setup& s, int32_t d, CellWork& cw) {
  if (d < 1 || d > 9) return false;
  if (static_cast<float>(cw.slope[d]) >= 0) return false;
  const double s1 = cw.slope[lh[d]];
  const double s2 = cw.slope[rh[d]];
  if (s1 == s2 || s1 >= 0 || s2 >= 0) return false;
  const int32_t e = s1 > s2 ? rh[d] : lh[d];
  const float a = static_cast<float>(cw.slope[d]);
  const float b = static_cast<float>(cw.slope[e]);
  const float t1 = (b - s.c * a) / s.c;   // across d
  const float t2 = (b - s.c * t1) / s.c;  // along d
  const float q = t1 / t2;
  const float r = static_cast<float>(std::atan(static_cast<double>(q)));
  if (r < 0 || r > s.pi4) return false;
  float wd = s.pi4 - r;
  float we = r;
  if (we > wd) std::swap(wd, we);
  cw.w[d] = wd;
  cw.w[e] = we;
  return true;
}

// Raw weights of the rule chosen by EXPNT; returns false for the single entry.
bool raw_weights(const Setup& s, float EXPNT, int32_t d, CellWork& cw, double& sum) {
  cw.w.fill(0);
  sum = 0;
  if (EXPNT == 0) {
    for (int32_t k = 1; k <= 9; ++k) {
      if (cw.slope[k] < 0) {
        cw.w[k] = 1;
        sum += 1;
      }
    }
  } else if (EXPNT == 1) {
    for (int32_t k = 1; k <= 9; ++k) {
      if (cw.slope[k] < 0) cw.w[k] = cw.slope[k];
      sum += cw.w[k];
    }
  } else if (EXPNT > 0) {
    for (int32_t k = 1; k <= 9; ++k) {
      if (cw.slope[k] < 0) cw.w[k] = std::pow(std::fabs(cw.slope[k]), static_cast<double>(EXPNT));
      sum += cw.w[k];
    }
  } else if (EXPNT < 0) {
    if (!facet_split(s, d, cw)) return false;
    sum = s.pi4;
  }
  return true;
}

// Normalised shares rounded to thousandths; the rounding residual goes to the
// D8 cell.  Returns the number of shares counted before the residual.
int32_t round_shares(double sum, int32_t D8, CellWork& cw) {
  const double threshold = 0.001f;
  int32_t counted = 0;
  int32_t total = 0;
  for (int32_t k = 1; k <= 9; ++k) {
    double w = cw.w[k] / sum;
    if (w < threshold) w = 0;
    cw.m[k] = 0;
    if (w > 0) {
      ++counted;
      cw.m[k] = thousandths(w);
      total += cw.m[k];
    }
  }
  for (int32_t k = 1; k <= 9; ++k) {
    if (cw.num[k] == D8) cw.m[k] += 1000 - total;
  }
  return counted;
}

// A share (at most 1, so one whole digit) as a 6-character field with 3
// decimals, e.g. " 0.250".
void share_text(std::string& out, int32_t m) {
  out.assign(" 0.000");
  out[1] = static_cast<char>('0' + m / 1000 % 10);
  out[3] = static_cast<char>('0' + m / 100 % 10);
  out[4] = static_cast<char>('0' + m / 10 % 10);
  out[5] = static_cast<char>('0' + m % 10);
}

void open_list(common::Io& io, int U, const std::string& name) {
  if (io.ch.open_out(U, std::string(common::rtrim(name)))) return;
  common::file_fault(io,
                     {"*** Error opening output file ***", common::pad(name, common::kNameLen),
                      common::kCheckPath},
                     {.prompt = PROMPT_EXIT});
}

struct Lists {
  common::TextOut& dsc;
  common::TextOut& wf;
  std::string text;   // record being written
  int32_t& NDSC;

  void head(int32_t IDNOD, int32_t cell) {
    int_record(dsc, text, IDNOD);
    int_record(dsc, text, cell);
    int_record(wf, text, IDNOD);
    int_record(wf, text, cell);
  }
  void entry(int32_t cell, int32_t m) {
    int_record(dsc, text, cell);
    share_text(text, m);
    wf.record(text);
    ++NDSC;
  }
};

}  // namespace

void slofac(common::Io& io, int32_t NROW, int32_t NCOL, [[maybe_unused]] int32_t GRD,
            const float* z, double CELSIZ, double NODAT, int32_t IDNOD, const int32_t* cel,
            int U1, const std::string& name1, float EXPNT, const int32_t* next,
            [[maybe_unused]] const int32_t* ORDR, int U2, const std::string& name2,
            int32_t& NDSC, const int32_t* dir) {
  open_list(io, U1, name1);
  open_list(io, U2, name2);
  NDSC = 0;
  const Setup s = make_setup(CELSIZ, NODAT);
  Lists out{io.ch.out(U1), io.ch.out(U2), std::string(), NDSC};
  CellWork cw{};
  for (int32_t i = 1; i <= NROW; ++i) {
    for (int32_t j = 1; j <= NCOL; ++j) {
      const int64_t p = static_cast<int64_t>(i - 1) * NCOL + (j - 1);
      if (!gridio::is_data_value(z[p], s.nd)) continue;
      const int32_t me = cel[p];
      const int32_t D8 = next[me - 1];
      out.head(IDNOD, me);
      double sum = 0;
      if (EXPNT > 20) {
        out.entry(D8, 1000);
        continue;
      }
      neighbours(s, NROW, NCOL, z, cel, i, j, cw);
      if (!raw_weights(s, EXPNT, dir[p], cw, sum) || round_shares(sum, D8, cw) == 0) {
        out.entry(D8, 1000);
        continue;
      }
      for (int32_t k = 1; k <= 9; ++k) {
        if (cw.m[k] > 0) out.entry(cw.num[k], cw.m[k]);
      }
    }
  }
  io.ch.close(U1);
  io.ch.close(U2);
}

}  // namespace morvane
