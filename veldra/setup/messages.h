// Messages of a veldra run that the user must see on the console and find
// again in the log: plain ones, and the ones that end the run.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "veldra/setup/records.h"

namespace veldra {

// Each line (already a full record) to the console, then the same lines to the log.
void console_and_log(VeldraRun& r, std::initializer_list<std::string> lines);

// Console lines, then the same lines in the log (when open), then the pause
// and an error stop.  With close_log the log is closed before the pause.
[[noreturn]] void stop_run(VeldraRun& r, std::initializer_list<std::string> lines,
                           std::string_view prompt, std::string_view code, bool close_log = false);

}  // namespace veldra
