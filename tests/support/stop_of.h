// The stop a call ends with, for tests of how a run stops.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "common/run.h"

namespace test_support {

// A call that returns instead of stopping is a test failure, and the stop
// returned then matches no real one (code "<none>", status -1).
inline common::StopRun stop_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const common::StopRun& s) {
    return s;
  }
  ADD_FAILURE() << "the call did not stop the run";
  return common::StopRun{"<none>", -1, ""};
}

}  // namespace test_support
