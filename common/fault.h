// Faults that end a run: their lines on the console (and the log), the pause,
// the error stop.  One function per kind of fault, so that each message is
// built in one place.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "common/run.h"

namespace common {

inline constexpr std::string_view kExitPrompt = "Press RETURN to exit";

// Where a fault's lines go and how the run ends after them.
struct FaultRoute {
  int log_u = -1;                         // log channel; below 0 (or closed) the console only
  std::string_view code = "";             // stop code
  std::string_view prompt = kExitPrompt;  // pause prompt
  bool close_log = false;                 // the log is closed before the pause
  int close_u = -1;                       // channel closed first (the file the fault is about)
};

// `lines` on the console, `log_lines` in the log, then the pause and stop_error(code).
[[noreturn]] void fault(Io& io, std::span<const std::string> lines,
                        std::span<const std::string> log_lines, const FaultRoute& route);
// The same lines on the console and in the log.
[[noreturn]] void fault(Io& io, std::span<const std::string> lines, const FaultRoute& route);
[[noreturn]] void fault(Io& io, std::initializer_list<std::string> lines, const FaultRoute& route);

// A file fault: what failed, "--> " and the name as shown, the hint.
struct FileFault {
  std::string_view what;
  std::string_view name;
  std::string_view hint;
};
std::array<std::string, 3> fault_lines(const FileFault& f);
[[noreturn]] void file_fault(Io& io, const FileFault& f, const FaultRoute& route);

inline constexpr std::string_view kCheckPath = "Check file path and status";

// An output file that cannot be created ("Error opening output file").
[[noreturn]] void output_open_fault(Io& io, std::string_view shown, const FaultRoute& route,
                                    std::string_view hint = kCheckPath);

// Capacity faults of a grid file (named without trailing blanks): more rows or
// columns than the arrays hold, more data cells than the cell arrays hold.
[[noreturn]] void grid_size_fault(Io& io, std::string_view name, const FaultRoute& route);
[[noreturn]] void cell_count_fault(Io& io, std::string_view name, const FaultRoute& route);

}  // namespace common
