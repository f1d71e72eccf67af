// The keypad layout of the eight neighbours, shared by the downslope search and
// the weighting factors (their data-cell test is gridio::is_data_value).
#pragma once

#include <cstdint>

namespace morvane {

// Keypad code k (1..9): 1 2 3 the row above, 4 5 6 the cell's row, 7 8 9 the
// row below, each from west to east; rows count downward from the north edge.
inline constexpr int32_t key_row(int32_t k) { return (k - 1) / 3 - 1; }
inline constexpr int32_t key_col(int32_t k) { return (k - 1) % 3 - 1; }
inline constexpr bool is_diagonal(int32_t k) { return k != 5 && k % 2 == 1; }

}  // namespace morvane
