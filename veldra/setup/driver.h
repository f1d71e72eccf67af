// Run driver of veldra: one analysis from start to stop.
#pragma once

#include "veldra/setup/records.h"

namespace veldra {

// The whole run; ends by throwing common::StopRun (code "0" at the normal end).
void veldra_main(VeldraRun& r);

// ---- the steps of the road, in order ----

// Start: floating-point state, clock, constants, banner, log.
void start_run(VeldraRun& r);
// Per-cell and whole-grid arrays, right after the initialization file.
void allocate_cell_arrays(VeldraRun& r);
// Slope grid, property zones and the optional grids.
void read_input_grids(VeldraRun& r);
// After routing: routing arrays released, result and depth-node arrays allocated.
void release_routing_arrays(VeldraRun& r);
void allocate_result_arrays(VeldraRun& r);
// "VELDRA finished!", the log's last lines and the stop "0".
[[noreturn]] void end_run(VeldraRun& r);

}  // namespace veldra
