/*
 * Converts whole number tokens with from_chars, adding what it lacks: a leading plus sign, D
 * exponents, and a defined result for reals out of range. A real is first checked by shape_of(),
 * whose estimate of the magnitude later decides between infinity and zero. The target is written
 * only on success.
 */
#include "common/numparse.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace common {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The second argument must already be lower case; only A to Z are folded, whatever the locale.
bool iequals(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// Shape of an unsigned decimal real: mantissa digits, optional point, exponent.
struct RealShape {
  bool ok = false;
  size_t exp_at = std::string_view::npos;  // index of the exponent letter
  long est_exp = 0;                        // rough decimal exponent of the value
};

// Checks the complete token and estimates its power of ten. 1234.5 has four integer digits, so the
// estimate is 4; 0.001 has two zeros after the point, so it is -2. ok stays false on each early
// return.
RealShape shape_of(std::string_view t) {
  RealShape r;
  size_t i = 0;
  int digits = 0;
  long lead = 0;         // position of the value's first non-zero digit relative to the point
  bool seen_nonzero = false, seen_point = false;
  long int_digits = 0, zeros_after_point = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (is_digit(c)) {
      ++digits;
      if (c != '0') seen_nonzero = true;
      if (!seen_point && seen_nonzero) ++int_digits;
      if (seen_point && !seen_nonzero) ++zeros_after_point;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  // At least one digit is needed, on either side of the point: 5. and .5 pass, a lone point does
  // not.
  if (digits == 0) return r;
  lead = int_digits > 0 ? int_digits : -zeros_after_point;
  long ev = 0;
  if (i < t.size()) {
    const char c = t[i];
    if (c != 'e' && c != 'E' && c != 'd' && c != 'D') return r;
    r.exp_at = i++;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i == t.size()) return r;
    for (; i < t.size(); ++i) {
      if (!is_digit(t[i])) return r;
      // Growth stops once ev reaches six digits, so a very long exponent cannot overflow, yet
      // stays large enough to show its direction.
      if (ev < 100000) ev = ev * 10 + (t[i] - '0');
    }
    if (neg) ev = -ev;
  }
  r.est_exp = lead + ev;
  r.ok = true;
  return r;
}

template <class T>
bool parse_real_t(std::string_view tok, T& v) {
  bool neg = false;
  std::string_view t = tok;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    neg = t[0] == '-';
    // from_chars takes no plus sign, so the sign is removed here and applied at the end, which
    // also gives -0 its sign. A second sign is refused by shape_of().
    t.remove_prefix(1);
  }
  if (iequals(t, "nan")) {
    v = std::numeric_limits<T>::quiet_NaN();
    return true;
  }
  if (iequals(t, "inf") || iequals(t, "infinity")) {
    v = neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return true;
  }
  const RealShape s = shape_of(t);
  if (!s.ok) return false;
  char buf[128];
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // from_chars knows only e, so 1.5D3 is copied and read as 1.5e3; the token itself is read-only.
  if (s.exp_at != std::string_view::npos && (t[s.exp_at] == 'd' || t[s.exp_at] == 'D')) {
    if (t.size() > sizeof buf) return false;
    std::memcpy(buf, t.data(), t.size());
    buf[s.exp_at] = 'e';
    first = buf;
    last = buf + t.size();
  }
  T x{};
  const auto r = std::from_chars(first, last, x, std::chars_format::general);
  // from_chars leaves x alone here and does not say which end of the range was passed. 1e400 has
  // the estimate 401 and becomes infinity; 1e-400 has -399 and becomes zero.
  if (r.ec == std::errc::result_out_of_range) {
    x = s.est_exp > 0 ? std::numeric_limits<T>::infinity() : T(0);
  } else if (r.ec != std::errc() || r.ptr != last) {
    return false;
  }
  v = neg ? -x : x;
  return true;
}

}  // namespace

bool parse_int32(std::string_view tok, int32_t& v) {
  if (tok.empty()) return false;
  const char* first = tok.data();
  const char* last = first + tok.size();
  if (*first == '+') {
    ++first;
    // A digit must follow the plus, or from_chars would accept the minus of +-5.
    if (first == last || !is_digit(*first)) return false;
  }
  int32_t x = 0;
  const auto r = std::from_chars(first, last, x);
  if (r.ec != std::errc() || r.ptr != last) return false;
  v = x;
  return true;
}

bool parse_real(std::string_view tok, float& v) { return parse_real_t(tok, v); }
bool parse_real(std::string_view tok, double& v) { return parse_real_t(tok, v); }

}  // namespace common
