// Flow-distribution weighting factors and the two routing list files.
#pragma once

#include <cstdint>
#include <string>

#include "common/run.h"

namespace morvane {

// For every data cell of z, in cell order, writes a group to the downslope-cell
// list (channel U1, file name1: receiving cells) and to the weighting-factor
// list (channel U2, file name2: their shares, 3 decimals, adding up to 1).
// EXPNT selects the rule: > 20 all flow to the D8 cell next(c); 0 equal shares
// among downhill neighbours; > 0 shares by slope to that power; < 0 a split
// between the flow direction dir and one side neighbour.  NDSC counts the
// entries of each list.  Arrays are element 1 first; ORDR is not used.
void slofac(common::Io& io, int32_t NROW, int32_t NCOL, int32_t GRD, const float* z,
            double CELSIZ, double NODAT, int32_t IDNOD, const int32_t* cel, int U1,
            const std::string& name1, float EXPNT, const int32_t* next, const int32_t* ORDR,
            int U2, const std::string& name2, int32_t& NDSC, const int32_t* dir);

// A share rounded half-up to thousandths, judged on its exact binary value.
int32_t thousandths(double w);

}  // namespace morvane
