// Background infiltration: RIKZERO, the background rate normalised by the
// zone's saturated conductivity and limited against the slope, and SUMEX, the
// total exfiltration of the cells whose water table is at the surface.
#pragma once

#include <cstdint>

#include "veldra/setup/records.h"

namespace veldra {

// Cells 1..IMX1; every ZO of them must lie in 1..NZON (the driver checks it).
void steady(VeldraRun& r, double& SUMEX, int ULOG, int32_t IMX1);

}  // namespace veldra
