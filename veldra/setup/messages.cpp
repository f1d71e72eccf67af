/*
 * Sends message lines to the console and to the log channel kULog through the common helpers;
 * console_and_log returns to its caller, while stop_run ends the run.
 */
#include "veldra/setup/messages.h"

#include "common/fault.h"
#include "common/run.h"

namespace veldra {

void console_and_log(VeldraRun& r, std::initializer_list<std::string> lines) {
  common::console_and_log(r.io, lines, &r.io.ch.out(kULog));
}

void stop_run(VeldraRun& r, std::initializer_list<std::string> lines, std::string_view prompt,
              std::string_view code, bool close_log) {
  common::fault(r.io, lines,
                {.log_u = kULog, .code = code, .prompt = prompt, .close_log = close_log});
}

}  // namespace veldra
