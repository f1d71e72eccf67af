// Result grids of a veldra run: per output time the minimum factor of safety,
// its depth and the pressure head there; per time step the basal flux of a
// coupled run; the grids of cells whose series did not converge.
#pragma once

#include <cstdint>
#include <string>

#include "veldra/setup/records.h"

namespace veldra {

// Writes every result grid the initialization file asks for.
void write_results(VeldraRun& r);

// ---- building blocks ----

// A number left-adjusted from a right-aligned field of `width` digits: no
// blanks; asterisks when it does not fit.
std::string number_text(int64_t n, int width);

// Name of a per-output-time grid: FOLDER prefix SUFFIX "_" number ".txt",
// each part without trailing blanks.
std::string output_time_grid_name(const INPUT_FILE_DEFS& files, const std::string& prefix,
                                  int32_t J);

// Name of the basal-flux grid of time step J.
std::string basal_flux_grid_name(const INPUT_FILE_DEFS& files, int32_t J);

// Name of a non-convergence grid; zone is "UZ_" or "SZ_".
std::string non_convergence_grid_name(const INPUT_FILE_DEFS& files, const char* zone);

}  // namespace veldra
