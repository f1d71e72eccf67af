// Initialization file of veldra: finds and reads it into INPUT_VARS and
// INPUT_FILE_DEFS, echoes it to the log, allocates the per-zone, per-period
// and output-time arrays and marks the zones that use the unsaturated model.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/start.h"

#include "veldra/setup/records.h"

namespace veldra {

// Largest number of output times: their file names carry a 4-digit number.
inline constexpr int32_t kMaxOutputTimes = 9999;

inline constexpr std::string_view kVRSN = "1.0.0.1";
inline constexpr std::string_view kBLDATE = "26 Dec 2026";

// The texts of veldra's start, initialization file and end.
const common::ProgramTexts& veldra_texts();

// ULOG: open log channel; UINI: channel for the file.  Stops the run with
// "201", "420" or "421" on any failure.
void trini(VeldraRun& r, int ULOG, int UINI, float DG2RAD);

}  // namespace veldra
