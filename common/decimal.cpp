#include "common/decimal.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace common::decimal {
namespace {

// std::to_chars rounds exact ties to even; these helpers find the ties so that
// they can be rounded up instead.  a = m * 2^k with m odd.
struct Binary {
  uint64_t m;
  int k;
};

Binary decompose(double a) {
  const uint64_t bits = std::bit_cast<uint64_t>(a);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  int k;
  if (biased == 0) {
    k = -1074;
  } else {
    m |= uint64_t{1} << 52;
    k = biased - 1075;
  }
  if (m == 0) return {0, 0};  // zero: never a tie
  const int tz = std::countr_zero(m);
  return {m >> tz, k + tz};
}

// True when a lies exactly half-way between two multiples of 10^s and the
// round-to-even result is the lower one, so half-up needs one more unit.
// a = (q + 1/2) 10^s holds exactly when k == s - 1 and, for s > 0, 5^s divides m;
// then 2q + 1 is congruent to m modulo 4, so q is even exactly when m % 4 == 1.
bool tie_rounded_down(double a, int s) {
  const Binary b = decompose(a);
  if (b.k != s - 1 || (b.m & 3) != 1) return false;
  if (s <= 0) return true;
  if (s > 27) return false;
  uint64_t p = 1;
  for (int i = 0; i < s; ++i) p *= 5;
  return b.m % p == 0;
}

// The last digit of a tie rounded down is even, so adding one never carries.
void bump_last(char* last) { ++*last; }

// Digits and exponent of a "d.ddde+xx" text.
int split_scientific(const char* first, const char* last, char* digits, int& nd) {
  nd = 0;
  const char* p = first;
  for (; p < last && *p != 'e'; ++p)
    if (*p != '.') digits[nd++] = *p;
  int e = 0;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), last, e);
  return e;
}

// A single-precision value to at most 5 digits from its shortest text S, which
// is far cheaper than the exact expansion.  S and the value lie in one rounding
// interval narrower than 1e-7 relative (normal values), so a rounding boundary (n + 1 digits
// ending in 5) between them would be a shorter text in that interval; rounding S
// is exact unless S is such a boundary itself.  Returns false for that case.
bool round_sig_float(float f, int n, char* digits, int& e) {
  char buf[32];
  char s[16];
  int k = 0;
  const auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  e = split_scientific(buf, r.ptr, s, k);
  if (k == n + 1 && s[n] == '5') return false;
  for (int i = 0; i < n; ++i) digits[i] = i < k ? s[i] : '0';
  if (k <= n || s[n] < '5') return true;
  int i = n - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    ++digits[i];
  } else {
    digits[0] = '1';
    ++e;
  }
  return true;
}

}  // namespace

int round_sig(double a, int n, char* digits) {
  // Subnormal values have wide rounding intervals: exact path only.
  if (n <= 5 && a >= 0x1p-126 && a <= 0x1.fffffep127 &&
      static_cast<double>(static_cast<float>(a)) == a) {
    int e = 0;
    if (round_sig_float(static_cast<float>(a), n, digits, e)) return e;
  }
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, n - 1);
  int nd = 0;
  const int e = split_scientific(buf, r.ptr, digits, nd);
  if (tie_rounded_down(a, e - n + 1)) bump_last(digits + n - 1);
  return e;
}

int round_fixed(double a, int d, char* buf) {
  const auto r = std::to_chars(buf, buf + kFixedMax, a, std::chars_format::fixed, d);
  int len = static_cast<int>(r.ptr - buf);
  if (tie_rounded_down(a, -d)) bump_last(buf + len - 1);
  if (d == 0) buf[len++] = '.';
  return len;
}

}  // namespace common::decimal
