// Runoff routing and mass balance: for every rainfall period and cell the
// infiltration rate IR and its ratio to the zone's conductivity, RIK.  With
// the four routing inputs, water that cannot infiltrate is passed downslope in
// the order of the cell-index list, a mass balance per period goes to the log
// and runoff and infiltration-rate grids can be written.
#pragma once

#include "veldra/setup/records.h"

namespace veldra {

// Uses SUMEX and IMX1 of the run; every grid read here updates the run's
// "last grid read" state as a read by the driver would.
void rnoff(VeldraRun& r);

// Whether the four routing inputs are all named (none is "no_input") and all exist.
bool routing_inputs_available(const INPUT_FILE_DEFS& files);

}  // namespace veldra
