// The run of morvane from start to stop.
#pragma once

#include "common/run.h"

namespace morvane {

// Creates the log, reads the initialization file and the two grids, and writes
// the routing lists and the requested grids and lists.  Every stop throws
// common::StopRun; a normal end returns.
void morvan(common::Io& io);

}  // namespace morvane
