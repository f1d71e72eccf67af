// Exhaustive check of the grid writers' value text: every one of the 2^32 float
// bit patterns is formatted by real_value_text (quick path with its fallback)
// and by general_text (the exact path alone) and compared with a reference
// built here independently: std::to_chars at four significant digits, which
// rounds ties to even, corrected at the exact ties, which are enumerated.
// Not part of the test suite (a few minutes on 8 cores):
//   cmake --build <build> --target gridio_all_floats && <build>/bin/gridio_all_floats
#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gridio/detail.h"
#include "gridio/gridio.h"

namespace {

// Floats exactly halfway between two four-digit decimals: T x 10^m with T a
// five-digit integer ending in 5.  Beyond these m no such value is a float.
std::vector<uint32_t> exact_ties() {
  std::vector<uint32_t> ties;
  for (int m = -8; m <= 5; ++m) {
    const double p = std::pow(10.0, std::abs(m));   // exact for these m
    for (int T = 10005; T <= 99995; T += 10) {
      const float f = static_cast<float>(m >= 0 ? T * p : T / p);
      // Both products are exact in double (at most 24 + 24 bits, or below 2^53).
      const bool exact = m >= 0 ? static_cast<double>(f) == T * p
                                : static_cast<double>(f) * p == T;
      if (exact) ties.push_back(std::bit_cast<uint32_t>(f));
    }
  }
  std::sort(ties.begin(), ties.end());
  return ties;
}

int digits_of(const char* s, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i)
    if (s[i] != '.') v = v * 10 + (s[i] - '0');
  return v;
}

// Four significant digits half-up: the value is 0.D x 10^X, D in 1000..9999.
void round4(float a, bool tie, int& D, int& X) {
  char buf[32];
  const int prec = tie ? 4 : 3;
  char* end = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, prec).ptr;
  *end = 0;
  const char* e = std::find(buf, end, 'e');
  D = digits_of(buf, static_cast<int>(e - buf));
  X = std::atoi(e + 1) + 1;
  if (!tie) return;
  D = D / 10 + 1;   // the fifth digit is the 5 of the tie: round up
  if (D == 10000) {
    D = 1000;
    ++X;
  }
}

std::string reference(float v, const std::vector<uint32_t>& ties) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  const float a = std::fabs(v);
  if (a == 0) return "0.0000E+00";
  const std::string sign = v < 0 ? "-" : "";
  int D = 0, X = 0;
  round4(a, std::binary_search(ties.begin(), ties.end(), std::bit_cast<uint32_t>(a)), D, X);
  const std::string d = std::to_string(D);
  // Fixed form when rounded to four decimals it is >= 0.1 and below 10000; no
  // float lies within double rounding of either decimal bound.
  const bool fixed = a >= 0.09995 && a < 9999.99995;
  if (fixed && a < 0.1) return sign + "0.1000";
  if (fixed && X == 0) return sign + "0." + d;
  if (fixed && X >= 1 && X <= 4) return sign + d.substr(0, X) + "." + d.substr(X);
  char ex[8];
  std::snprintf(ex, sizeof ex, "E%c%02d", X < 0 ? '-' : '+', std::abs(X) % 100);
  return sign + "0." + d + ex;
}

}  // namespace

int main() {
  const std::vector<uint32_t> ties = exact_ties();
  const unsigned n = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<uint64_t> bad{0};
  std::mutex mu;
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < n; ++t)
    pool.emplace_back([&, t] {
      std::string quick, exact;
      for (uint64_t b = t; b < (uint64_t{1} << 32); b += n) {
        const float v = std::bit_cast<float>(static_cast<uint32_t>(b));
        quick.clear();
        exact.clear();
        gridio::real_value_text(quick, v, false);
        gridio::detail::general_text(exact, v);
        const std::string want = reference(v, ties);
        if (quick == want && exact == want) continue;
        if (bad++ < 50) {
          std::lock_guard<std::mutex> lock(mu);
          std::printf("%08llx %.9g: quick '%s' exact '%s' reference '%s'\n",
                      static_cast<unsigned long long>(b), static_cast<double>(v), quick.c_str(),
                      exact.c_str(), want.c_str());
        }
      }
    });
  for (auto& th : pool) th.join();
  std::printf("%zu exact ties; %llu of 2^32 patterns differ\n", ties.size(),
              static_cast<unsigned long long>(bad.load()));
  return bad.load() == 0 ? 0 : 1;
}
