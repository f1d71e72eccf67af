// Small rules shared by the grid readers, writers and list readers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/run.h"

namespace gridio::detail {

// Channel number as the run-time error lines name it.
std::string channel_name(int u);

// Nearest single-precision value, +-infinity beyond the float range (never UB).
float to_single(double v);

// A header count (ncols, nrows): truncated toward zero; NaN and values above the
// 32-bit range give INT32_MAX so that the capacity check refuses them.
int32_t header_count(double v);

// Fails the run when a free-format read did not end well.
void must_read(common::ReadStatus st, const common::TextIn& in, int u);

// The general form of a grid value (four significant digits, blanks removed),
// exact on the value's decimal expansion, ties rounded away from zero.
void general_text(std::string& out, float v);
// The same form with `digits` significant digits (the plain general format: no
// special case near a power of ten).
void general_text(std::string& out, float v, int digits);
// The same text by a quick scaling; false (nothing appended) whenever the value
// lies too close to a rounding or form boundary for the quick result to be sure.
bool quick_general_text(std::string& out, float v);

}  // namespace gridio::detail
