// Number tokens of free-format input, independent of the locale.
#pragma once

#include <cstdint>
#include <string_view>

namespace common {

// Optional sign and decimal digits, within the 32-bit range.
bool parse_int32(std::string_view tok, int32_t& v);

// Optional sign, digits with an optional point, an optional E or D exponent;
// or NaN, Inf, Infinity in any case.  Beyond the range of the type: +-infinity;
// below it: a signed zero.
bool parse_real(std::string_view tok, float& v);
bool parse_real(std::string_view tok, double& v);

}  // namespace common
