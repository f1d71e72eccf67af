#include "common/fixfmt.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "common/decimal.h"

namespace common {
namespace {

constexpr int kMaxDigits = 40;

void stars(std::string& out, int w) {
  if (w > 0) out.append(static_cast<size_t>(w), '*');
}

// Right-aligns sign and body in w columns, or fills them with asterisks.
void place(std::string& out, bool minus, std::string_view body, int w) {
  const int len = static_cast<int>(body.size()) + (minus ? 1 : 0);
  if (len > w) return stars(out, w);
  out.append(static_cast<size_t>(w - len), ' ');
  if (minus) out += '-';
  out.append(body);
}

// "NaN", "INF", "-INF" right-aligned; false for a finite value.
bool put_special(std::string& out, double v, int w) {
  if (std::isnan(v)) {
    place(out, false, "NaN", w);
    return true;
  }
  if (std::isinf(v)) {
    place(out, v < 0, "INF", w);
    return true;
  }
  return false;
}

bool all_zero_digits(std::string_view s) {
  return s.find_first_of("123456789") == std::string_view::npos;
}

// A fixed-point body "int.frac": the minus sign only when a non-zero digit shows;
// the 0 before the point is optional and goes first when room is short.
void place_fixed(std::string& out, bool negative, std::string_view body, int w) {
  const bool minus = negative && !all_zero_digits(body);
  if (body.size() > 1 && body[0] == '0' && body[1] == '.' &&
      static_cast<int>(body.size()) + (minus ? 1 : 0) > w)
    body.remove_prefix(1);
  place(out, minus, body, w);
}

void put_fixed(std::string& out, double v, int w, int d) {
  const double a = std::fabs(v);
  if (a >= 1e300 || d > kMaxDigits || d < 0) return stars(out, w);
  char buf[decimal::kFixedMax];
  const int len = decimal::round_fixed(a, d, buf);
  place_fixed(out, v < 0, std::string_view(buf, static_cast<size_t>(len)), w);
}

// 0.<d digits>E+xx for the value 0.digits x 10^e.  A three-digit exponent drops
// the E unless keep_e, which widens the field by one.
void place_exponent(std::string& out, bool negative, const char* digits, int d, int e, int w,
                    bool keep_e) {
  char body[kMaxDigits + 12];
  int n = 0;
  body[n++] = '0';
  body[n++] = '.';
  for (int i = 0; i < d; ++i) body[n++] = digits[i];
  const int ae = e < 0 ? -e : e;
  const bool wide = ae > 99;
  if (!wide || keep_e) body[n++] = 'E';
  body[n++] = e < 0 ? '-' : '+';
  if (wide) body[n++] = static_cast<char>('0' + ae / 100);
  body[n++] = static_cast<char>('0' + ae / 10 % 10);
  body[n++] = static_cast<char>('0' + ae % 10);
  const int width = w + (wide && keep_e ? 1 : 0);
  std::string_view text(body, static_cast<size_t>(n));
  if (static_cast<int>(text.size()) + (negative ? 1 : 0) > width) text.remove_prefix(1);
  place(out, negative, text, width);
}

void put_exponent(std::string& out, double v, int w, int d, bool keep_e) {
  if (d < 1 || d > kMaxDigits) return stars(out, w);
  const double a = std::fabs(v);
  char digits[kMaxDigits + 8];
  int e = 0;
  if (a == 0) {
    for (int i = 0; i < d; ++i) digits[i] = '0';
  } else {
    e = decimal::round_sig(a, d, digits) + 1;
  }
  place_exponent(out, v < 0, digits, d, e, w, keep_e);
}

// The fixed part of a general field: w - 4 columns and 4 blanks, or asterisks throughout.
void place_general_fixed(std::string& out, bool negative, std::string_view body, int w) {
  if (w < 5) return stars(out, w);
  place_fixed(out, negative, body, w - 4);
  out.append(4, out.back() == '*' ? '*' : ' ');
}

}  // namespace

void fmt_i(std::string& out, int64_t v, int w) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  place(out, false, std::string_view(buf, static_cast<size_t>(r.ptr - buf)), w);
}

void fmt_f(std::string& out, double v, int w, int d) {
  if (!put_special(out, v, w)) put_fixed(out, v, w, d);
}

void fmt_e(std::string& out, double v, int w, int d, bool keep_e) {
  if (!put_special(out, v, w)) put_exponent(out, v, w, d, keep_e);
}

// One rounding to d significant digits serves every branch: the fixed form's
// digits are the same d digits, whatever the place of the point.
void fmt_g(std::string& out, double v, int w, int d, bool keep_e) {
  if (put_special(out, v, w)) return;
  if (d < 1 || d > kMaxDigits) return stars(out, w);
  const double a = std::fabs(v);
  const bool negative = v < 0;
  if (a == 0) {
    char body[kMaxDigits + 2] = {'0', '.'};
    for (int i = 0; i < d; ++i) body[2 + i] = '0';
    return place_general_fixed(out, false, std::string_view(body, static_cast<size_t>(d + 2)), w);
  }
  if (a >= 1e300) return put_exponent(out, v, w, d, keep_e);
  char digits[kMaxDigits + 8];
  const int e = decimal::round_sig(a, d, digits);  // a ~ d1.d2... x 10^e
  char body[kMaxDigits + 8];
  int n = 0;
  if (e <= -2) {
    // Below 0.1 at d significant digits; still 0.1 once rounded to d decimals
    // only when a lies within half a unit of the d-th decimal below 0.1.
    char fixed[decimal::kFixedMax];
    const int len = decimal::round_fixed(a, d, fixed);
    if (e < -2 || std::string_view(fixed, static_cast<size_t>(len)) < "0.1")
      return place_exponent(out, negative, digits, d, e + 1, w, keep_e);
    body[n++] = '0';
    body[n++] = '.';
    body[n++] = '1';
    for (int i = 1; i < d; ++i) body[n++] = '0';
  } else if (e == -1) {
    body[n++] = '0';
    body[n++] = '.';
    for (int i = 0; i < d; ++i) body[n++] = digits[i];
  } else {
    const int whole = e + 1;
    if (whole > d) return place_exponent(out, negative, digits, d, e + 1, w, keep_e);
    for (int i = 0; i < whole; ++i) body[n++] = digits[i];
    body[n++] = '.';
    for (int i = whole; i < d; ++i) body[n++] = digits[i];
  }
  place_general_fixed(out, negative, std::string_view(body, static_cast<size_t>(n)), w);
}

}  // namespace common
