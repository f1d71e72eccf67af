// Cell processing order: cells sorted by elevation, then corrected until every
// cell stands after its downslope cell, then reversed (upslope cells first).
// Arrays are element 1 first.
#pragma once

#include <cstdint>

#include "common/run.h"

namespace morvane {

// Index heapsort: ra[ndx(1)-1] <= ra[ndx(2)-1] <= ... for n >= 2 values.  The
// order of equal values is part of the program's results.  Works on a copy of
// the values (n entries of 8 bytes).
void sindex(int32_t n, const float* ra, int32_t* ndx);

// INDX by ascending elevation of the CTR packed values PF, LKUP its inverse.
void elevation_order(int32_t CTR, const float* PF, int32_t* INDX, int32_t* LKUP);

// Up to ITMAX correction passes, each logged on U1; fills RNDX (upslope first)
// and ORDR (its inverse).  Returns false when every pass made corrections.
bool correct_order(common::Io& io, int32_t* INDX, int32_t* LKUP, const int32_t* CELS,
                   int32_t IMAX, int32_t CTR, int32_t ITMAX, int32_t* RNDX, int32_t* ORDR,
                   int U1);

}  // namespace morvane
