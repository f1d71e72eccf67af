#include "common/ffwrite.h"

#include <charconv>
#include <cmath>

#include "common/decimal.h"

namespace common {
namespace {

// Precision rules of a free-format real: significant digits in fixed form, the
// magnitude below which the fixed form holds, and the exponent digits.
struct RealForm {
  int sig;          // significant digits of the fixed form
  int fixed_below;  // fixed form for rounded values below 10^fixed_below
  int exp_digits;   // exponent digits of the exponent form
};
constexpr RealForm kSingle{6, 6, 2};
constexpr RealForm kDouble{15, 15, 3};

void put_sign_slot(std::string& out, bool negative) { out += negative ? " -" : "  "; }

void put_exponent_form(std::string& out, double a, const RealForm& f) {
  char dig[48];
  const int n = f.sig + 1;
  int e = decimal::round_sig(a, n, dig);
  out += dig[0];
  out += '.';
  out.append(dig + 1, static_cast<size_t>(n - 1));
  out += 'E';
  out += e < 0 ? '-' : '+';
  if (e < 0) e = -e;
  char ebuf[8];
  int len = static_cast<int>(std::to_chars(ebuf, ebuf + sizeof ebuf, e).ptr - ebuf);
  for (int i = len; i < f.exp_digits; ++i) out += '0';
  out.append(ebuf, static_cast<size_t>(len));
}

void put_real_as(std::string& out, double v, const RealForm& f) {
  if (std::isnan(v)) {
    out += "  NaN";
    return;
  }
  put_sign_slot(out, v < 0);
  const double a = std::fabs(v);
  if (std::isinf(a)) {
    out += "INF";
    return;
  }
  if (a == 0) {
    out += "0.";
    out.append(static_cast<size_t>(f.sig), '0');
    return;
  }
  // The form follows the value rounded to the fixed form's digits, at both ends
  // of the range: 0.09999999 is 0.100000 and 999999.94 is 9.999999E+05.
  char dig[48];
  const int e = decimal::round_sig(a, f.sig, dig);
  if (e < -1 || e >= f.fixed_below) {
    put_exponent_form(out, a, f);
    return;
  }
  if (e < 0) {  // 0.1 <= a < 1: "0." and sig digits
    out += "0.";
    out.append(dig, static_cast<size_t>(f.sig));
    return;
  }
  out.append(dig, static_cast<size_t>(e + 1));
  out += '.';
  out.append(dig + e + 1, static_cast<size_t>(f.sig - e - 1));
}

}  // namespace

void put_int(std::string& out, int32_t v) {
  put_sign_slot(out, v < 0);
  char buf[16];
  const int64_t mag = v < 0 ? -static_cast<int64_t>(v) : v;
  out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, mag).ptr - buf));
}

void put_real(std::string& out, float v) { put_real_as(out, static_cast<double>(v), kSingle); }
void put_real(std::string& out, double v) { put_real_as(out, v, kDouble); }
void put_logical(std::string& out, bool v) { out += v ? " T" : " F"; }

// The record is " " until its first item; a first non-text item replaces that
// blank with its own separator.
Rec::Rec() : text_(" ") {}

namespace {
template <class F>
void value_item(std::string& text, bool& started, bool& last_text, F&& put) {
  if (!started) text.clear();
  put(text);
  started = true;
  last_text = false;
}
}  // namespace

Rec& Rec::item(int32_t v) {
  value_item(text_, started_, last_text_, [v](std::string& s) { put_int(s, v); });
  return *this;
}
Rec& Rec::item(float v) {
  value_item(text_, started_, last_text_, [v](std::string& s) { put_real(s, v); });
  return *this;
}
Rec& Rec::item(double v) {
  value_item(text_, started_, last_text_, [v](std::string& s) { put_real(s, v); });
  return *this;
}
Rec& Rec::item(bool v) {
  value_item(text_, started_, last_text_, [v](std::string& s) { put_logical(s, v); });
  return *this;
}
Rec& Rec::item(std::string_view s) {
  if (started_ && !last_text_) text_ += ' ';
  text_.append(s);
  started_ = true;
  last_text_ = true;
  return *this;
}

}  // namespace common
