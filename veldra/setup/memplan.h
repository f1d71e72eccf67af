// The bytes of the arrays a run will hold, worked out from the initialization
// values alone, so that a run too large for the machine is refused before
// anything is allocated rather than after it has filled the memory.
#pragma once

#include <cstdint>
#include <string>

#include "veldra/setup/records.h"

namespace veldra {

struct ArrayNeed {
  const char* name = "";
  uint64_t bytes = 0;
  std::string sized_by;   // the initialization values that size it
};

struct MemoryPlan {
  uint64_t total = 0;     // the larger of the set-up and the model phase
  ArrayNeed largest;      // the largest array of that phase
};

// Needs INPUT_VARS as the initialization file left them (CAPT, T, TX for the steps).
MemoryPlan memory_plan(const INPUT_VARS& in);

// A run whose plan exceeds the memory this process can still be given ends
// with the allocation run-time error, its line also in the log.
void check_run_memory(VeldraRun& r);

}  // namespace veldra
