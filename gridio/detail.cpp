/*
 * Narrows doubles to float or 32-bit counts with defined results when out of range, and passes
 * failed reads on with their channel number.
 */
#include "gridio/detail.h"
#include "gridio/gridio.h"

#include <cmath>
#include <limits>

namespace gridio::detail {

std::string channel_name(int u) { return std::to_string(u); }

float to_single(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // Below FLT_MAX plus half an ulp the value still rounds to FLT_MAX.
  constexpr double kRoundsToMax = kMax + 0x1p103;
  // NaN needs its own test since it fails every comparison; casting a finite double beyond FLT_MAX
  // would be undefined.
  if (std::isnan(v) || std::fabs(v) <= kMax) return static_cast<float>(v);
  float inf = std::numeric_limits<float>::infinity();
  // Strict, so an exact tie becomes infinity, as round-to-even gives.
  if (std::fabs(v) < kRoundsToMax) return v > 0 ? std::numeric_limits<float>::max()
                                                  : -std::numeric_limits<float>::max();
  return v > 0 ? inf : -inf;
}

int32_t header_count(double v) {
  bool ok = true;
  int32_t n = common::trunc_i32(v, &ok);
  if (ok) return n;
  // -3e9 gives -2147483648; a rejected NaN is not below zero and gives the maximum.
  return v < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

// End of input counts as failure too.
void must_read(common::ReadStatus st, const common::TextIn& in, int u) {
  if (st != common::ReadStatus::ok) common::read_failed(in, st, channel_name(u));
}

}  // namespace gridio::detail

namespace gridio {

float single_nodata(double NODAT) { return detail::to_single(NODAT); }

}  // namespace gridio
