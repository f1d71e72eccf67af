// Grid reads of veldra: every input grid goes through these, so that each one
// updates the "last grid read" state of the run the same way and is checked
// against the slope grid the same way.
#pragma once

#include <string>
#include <string_view>

#include "veldra/setup/records.h"

namespace veldra {

// The slope grid: it defines the cell numbering and the shape every other grid must have.
void read_slope_grid(VeldraRun& r);

// Any other real grid into `values` (cell order), checked against the slope grid.
void read_real_grid(VeldraRun& r, Array1<float>& values, int U, const std::string& name);

// An integer grid into `values`, header values into PARAMI; checked against the slope grid.
void read_int_grid(VeldraRun& r, Array1<int32_t>& values, int U, const std::string& name);

// Log: the grid's title, then its name and data-cell count.
void log_grid_read(VeldraRun& r, std::string_view title, const std::string& name);

// Log-only warning when the last grid read has not IMX1 data cells.
void warn_cell_count(VeldraRun& r, const std::string& name);

}  // namespace veldra
