// Rules shared by the downslope search and the weighting factors: the
// data-cell test and the keypad layout of the eight neighbours.
#pragma once

#include <cmath>
#include <cstdint>

namespace morvane {

// A position is a data cell when its value lies at least 0.1 from the no-data
// value, in single precision; a NaN is no data cell.
inline bool is_data(float z, float nodata) { return std::fabs(z - nodata) >= 0.1f; }

// Keypad code k (1..9): 1 2 3 the row above, 4 5 6 the cell's row, 7 8 9 the
// row below, each from west to east; rows count downward from the north edge.
inline constexpr int32_t key_row(int32_t k) { return (k - 1) / 3 - 1; }
inline constexpr int32_t key_col(int32_t k) { return (k - 1) % 3 - 1; }
inline constexpr bool is_diagonal(int32_t k) { return k != 5 && k % 2 == 1; }

}  // namespace morvane
