// Result grids of a veldra run: per output time the minimum factor of safety,
// its depth and the pressure head there; per time step the basal flux of a
// coupled run; the grids of cells whose series did not converge.
#pragma once

#include "veldra/setup/records.h"

namespace veldra {

// Writes every result grid the initialization file asks for.
void write_results(VeldraRun& r);

}  // namespace veldra
