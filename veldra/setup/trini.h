// Initialization file of veldra: finds and reads it into INPUT_VARS and
// INPUT_FILE_DEFS, echoes it to the log, allocates the per-zone, per-period
// and output-time arrays and marks the zones that use the unsaturated model.
#pragma once

#include <cstdint>

#include "veldra/setup/records.h"

namespace veldra {

// Largest number of output times: their file names carry a 4-digit number.
inline constexpr int32_t kMaxOutputTimes = 9999;

// ULOG: open log channel; UINI: channel for the file.  Stops the run with
// "201", "420" or "421" on any failure.
void trini(VeldraRun& r, int ULOG, int UINI, float DG2RAD);

}  // namespace veldra
