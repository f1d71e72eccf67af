// Downslope cells and the grid-mismatch check.
#pragma once

#include <cstdint>

#include "common/run.h"

namespace morvane {

// Numbers the data cells of Z into CELL (which the caller passes cleared) and
// sets CELS(c), the data cell into which the keypad code of cell c points (c
// itself for code 5, a step off the grid or onto no data cell).  Writes the
// downslope-neighbour list on channel U when U > 0.  Returns only when no data
// cell carries the no-data code IDNOD and every other code is 1..9; otherwise
// it reports and ends the run.  Arrays are element 1 first.
void nxtcel(common::Io& io, int32_t NROW, int32_t NCOL, int32_t GRD, int32_t LSTSZ, int U,
            double NODAT, int32_t IDNOD, const float* Z, const int32_t* DIR, int32_t* CELL,
            int32_t* LIST, int32_t* CELS, int U1);

}  // namespace morvane
