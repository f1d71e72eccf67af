// The general form of grid values: "d.ddd", "dd.dd", ..., "0.dddd" or
// "0.ddddE+xx", four significant digits.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/fixfmt.h"
#include "gridio/detail.h"

namespace gridio::detail {
namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxScale = 22;   // the powers of ten that doubles hold exactly
// How far from an exact half the scaled value must lie for its double rounding
// error (below 1e-11 here) to be harmless.
constexpr double kTieMargin = 1e-6;

bool exact_scale(int s) { return s >= -kMaxScale && s <= kMaxScale; }

// a x 10^s, correctly rounded (|s| <= kMaxScale).
double scaled(double a, int s) { return s >= 0 ? a * kPow10[s] : a / kPow10[-s]; }

void put_digits(std::string& out, const char* d, int n) { out.append(d, static_cast<size_t>(n)); }

}  // namespace

void general_text(std::string& out, float v) {
  float a = std::fabs(v);
  // Zero is below 0.1, so it takes the exponent form like every small value.
  if (a == 0) {
    out += "0.0000E+00";
    return;
  }
  // Rounded to four significant digits these have five whole digits; the
  // exponent form keeps them as wide as every other value.
  if (a >= 9999.5f && a < 10000.0f) {
    out += v < 0 ? "-0.1000E+05" : "0.1000E+05";
    return;
  }
  general_text(out, v, 4);
}

void general_text(std::string& out, float v, int digits) {
  size_t start = out.size();
  common::fmt_g(out, v, digits + 8, digits);
  out.erase(std::remove(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), ' '),
            out.end());
}

bool quick_general_text(std::string& out, float v) {
  const double a = std::fabs(static_cast<double>(v));
  if (!(a >= 1e-19 && a < 1e25)) return false;   // zero, NaN, infinities and the far ends
  const int e2 = static_cast<int>((std::bit_cast<uint32_t>(v) >> 23) & 0xff) - 127;
  int s = 3 - ((e2 * 1233) >> 12);                  // 3 - floor(log10 a), maybe off by one
  if (!exact_scale(s)) return false;
  double r = scaled(a, s);
  if (r >= 10000 || r < 1000) {
    s += r >= 10000 ? -1 : 1;
    if (!exact_scale(s)) return false;
    r = scaled(a, s);
  }
  if (r < 1000 || r >= 10000) return false;
  const double whole = std::floor(r);
  const double frac = r - whole;
  if (std::fabs(frac - 0.5) < kTieMargin) return false;
  int N = static_cast<int>(whole) + (frac > 0.5 ? 1 : 0);
  if (N == 10000) {
    N = 1000;
    --s;
  }
  const int X = 4 - s;                             // the value is 0.NNNN x 10^X
  if (X == -1 && N >= 9994) return false;          // near 0.1, where the fixed form starts
  const char d[4] = {static_cast<char>('0' + N / 1000), static_cast<char>('0' + N / 100 % 10),
                     static_cast<char>('0' + N / 10 % 10), static_cast<char>('0' + N % 10)};
  if (v < 0) out += '-';
  if (X >= 1 && X <= 4) {
    put_digits(out, d, X);
    out += '.';
    put_digits(out, d + X, 4 - X);
    return true;
  }
  out += "0.";
  put_digits(out, d, 4);
  if (X == 0) return true;
  const int ae = X < 0 ? -X : X;
  out += X < 0 ? "E-" : "E+";
  out += static_cast<char>('0' + ae / 10);
  out += static_cast<char>('0' + ae % 10);
  return true;
}

}  // namespace gridio::detail
