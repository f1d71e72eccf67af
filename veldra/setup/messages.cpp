#include "veldra/setup/messages.h"

#include "common/run.h"

namespace veldra {

void console_and_log(VeldraRun& r, std::initializer_list<std::string> lines) {
  common::console_and_log(r.io, lines, &r.io.ch.out(kULog));
}

void stop_run(VeldraRun& r, std::initializer_list<std::string> lines, std::string_view prompt,
              std::string_view code, bool close_log) {
  if (!close_log) common::fatal(r.io, lines, kULog, prompt, code);
  common::TextOut& log = r.io.ch.out(kULog);
  const bool logged = log.is_open();
  common::console_and_log(r.io, lines, logged ? &log : nullptr);
  if (logged) r.io.ch.close(kULog);
  common::pause(r.io, prompt);
  common::stop_error(code);
}

}  // namespace veldra
