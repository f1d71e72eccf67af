/*
 * Checks the decimal rounding routines against known results. Random and near-tie numbers go
 * through expect_same, which rounds an exact expansion from the standard library and compares both
 * digits and exponent; fixed-point rounding is held to a short table of literal texts.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include "common/decimal.h"

namespace {

// Reference: the full exact expansion, rounded half-up by hand.
std::string exact_sig(double a, int n, int& e) {
  // A double has at most 767 significant decimal digits, so 1100 places show it exactly, padded
  // with zeros.
  static char buf[1200];
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 1100);
  std::string d;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') d += *p;
  e = 0;
  // from_chars takes a minus sign but not a plus, so only the plus is stepped over.
  std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, e);
  std::string out = d.substr(0, static_cast<size_t>(n));
  // One digit decides, since nothing was rounded before it. 9.9996 to four digits has 9999 then 6:
  // the nines become 0000, then 1000, and the exponent goes from 0 to 1.
  if (d[static_cast<size_t>(n)] >= '5') {
    int i = n - 1;
    while (i >= 0 && out[static_cast<size_t>(i)] == '9') out[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++out[static_cast<size_t>(i)];
    } else {
      out[0] = '1';
      ++e;
    }
  }
  return out;
}

void expect_same(double a, int n) {
  int e_ref = 0;
  const std::string ref = exact_sig(a, n, e_ref);
  char dig[48];
  const int e = common::decimal::round_sig(a, n, dig);
  ASSERT_EQ(std::string(dig, static_cast<size_t>(n)), ref) << a << " to " << n << " digits";
  ASSERT_EQ(e, e_ref) << a;
}

TEST(common_decimal, SignificantDigitsMatchExactExpansion) {
  std::mt19937_64 g(12345);
  for (int i = 0; i < 20000; ++i) {
    // Random single values over the whole range, subnormals included.
    const float f = std::bit_cast<float>(static_cast<uint32_t>(g() & 0x7f7fffffu) | 1u);
    for (int n = 1; n <= 8; ++n) expect_same(f, n);
    // Clearing the sign and the lowest exponent bit rules out negatives, infinity and NaN; zero is
    // skipped below.
    const double d = std::bit_cast<double>(g() & 0x7fefffffffffffffULL);
    if (d > 0)
      for (int n : {1, 6, 7, 15, 16, 17}) expect_same(d, n);
  }
  // Short decimals whose next digit is an exact or near tie.
  for (int k = 1; k < 100000; k += 7) {
    // k = 8 gives 0.125, a tie at two digits.
    const float f = static_cast<float>(k) / 64.0f;  // exact binary fractions: many ties
    for (int n = 1; n <= 6; ++n) expect_same(f, n);
    expect_same(static_cast<float>(k) * 0.00005f, 4);
  }
}

TEST(common_decimal, FixedDecimalsRoundHalfUp) {
  struct Case {
    double v;
    int d;
    const char* text;
  };
  const Case cases[] = {{2.5, 0, "3."},         {0.125, 2, "0.13"},  {0.375, 2, "0.38"},
                        {1234.5, 0, "1235."},   {1.0625, 3, "1.063"}, {0.0999, 4, "0.0999"},
                        {0.099951171875, 4, "0.1000"}, {1e-300, 3, "0.000"}};
  for (const auto& c : cases) {
    char buf[common::decimal::kFixedMax];
    const int len = common::decimal::round_fixed(c.v, c.d, buf);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(len)), c.text) << c.v;
  }
}

}  // namespace
