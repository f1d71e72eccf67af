#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "gridio/detail.h"

namespace gridio::detail {
namespace {

// The quick path must agree with the exact one wherever it answers.
void expect_same(float v) {
  std::string quick, exact;
  if (!quick_general_text(quick, v)) {
    EXPECT_EQ(quick, "") << v;
    return;
  }
  general_text(exact, v);
  ASSERT_EQ(quick, exact) << std::hexfloat << v;
}

TEST(gridio_general, QuickPathMatchesTheExactTextAcrossTheFloatRange) {
  for (uint64_t bits = 0; bits < (uint64_t{1} << 32); bits += 4093) {
    float v = std::bit_cast<float>(static_cast<uint32_t>(bits));
    if (std::isfinite(v)) expect_same(v);
  }
}

TEST(gridio_general, QuickPathMatchesNearRoundingAndFormBoundaries) {
  // Ties and neighbours of every boundary where the text changes form or width.
  for (float edge : {0.09995f, 0.1f, 0.99995f, 1.0f, 9.9995f, 10.0f, 99.995f, 999.95f, 1000.0f,
                     9999.5f, 10000.0f, 1.0625f, 0.15625f, 1234.5f, 1e-19f, 1e25f, 3e38f}) {
    float v = edge;
    for (int k = 0; k < 64; ++k) v = std::nextafter(v, 0.0f);
    for (int k = 0; k < 128; ++k, v = std::nextafter(v, std::numeric_limits<float>::infinity())) {
      expect_same(v);
      expect_same(-v);
    }
  }
}

TEST(gridio_general, QuickPathAnswersForOrdinaryValues) {
  for (float v : {1.5f, -123.4f, 0.25f, 2468.2f, 0.0123f, 45678.9f}) {
    std::string out;
    EXPECT_TRUE(quick_general_text(out, v)) << v;
  }
}

}  // namespace
}  // namespace gridio::detail
