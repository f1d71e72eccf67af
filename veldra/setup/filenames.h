// File names of a veldra run: the grids written per rainfall period, per
// output time and per time step, the non-convergence grids and the
// depth-profile list file.  Each is FOLDER, a prefix, SUFFIX and ".txt" put
// together from their parts without trailing blanks; all but the period-grid
// name come blank-padded (or cut) to common::kNameLen, the name-field length.
#pragma once

#include <cstdint>
#include <string>

#include "veldra/setup/records.h"

namespace veldra {

// Name without trailing blanks.
std::string trimmed(const std::string& name);

// A number left-adjusted from a right-aligned field of `width` digits: no
// blanks; asterisks when it does not fit.
std::string number_text(int64_t n, int width);

// Name of a period grid: FOLDER prefix period SUFFIX ".txt" (not padded).
std::string period_grid_name(const INPUT_FILE_DEFS& files, const char* prefix, int32_t J);

// Name of a per-output-time grid: FOLDER prefix SUFFIX "_" number ".txt".
std::string output_time_grid_name(const INPUT_FILE_DEFS& files, const std::string& prefix,
                                  int32_t J);

// Name of the basal-flux grid of time step J.
std::string basal_flux_grid_name(const INPUT_FILE_DEFS& files, int32_t J);

// Name of a non-convergence grid; zone is "UZ_" or "SZ_".
std::string non_convergence_grid_name(const INPUT_FILE_DEFS& files, const char* zone);

// Name of the depth-profile list file: FOLDER PROFIL SUFFIX ".txt".
std::string list_name(const INPUT_FILE_DEFS& files, const std::string& PROFIL);

}  // namespace veldra
