// Run context of a program: console, file channels, pause, stop, fatal errors,
// program start (floating-point state, clock) and log start/end lines.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "common/textio.h"

namespace common {

// Files addressed by channel number (0..kMaxChannel).  A channel is either an
// input or an output file at a time.
class Channels {
 public:
  static constexpr int kMaxChannel = 99;
  Channels();
  TextIn& in(int u);
  TextOut& out(int u);
  bool open_in(int u, const std::string& path);       // existing file
  bool open_out(int u, const std::string& path);      // create / replace, mode 0664
  void close(int u);
  void flush_all();
  void close_all();

 private:
  std::array<TextIn, kMaxChannel + 1> in_;
  std::array<TextOut, kMaxChannel + 1> out_;
};

// Everything a program talks through.  One per program run, passed by reference.
struct Io {
  Io();                 // console attached to stdin / stdout (/dev/null where closed)
  TextOut con;          // console output
  TextIn kbd;           // console input
  Channels ch;
};

// Thrown by stop() and by the fatal run-time error; caught by run_program().
struct StopRun {
  std::string code;     // written to stderr when longer than one character or one non-blank character
  int status;           // process exit status
  std::string report;   // "? " lines of a fatal run-time error, each ending in a line feed
};

// Normal end: code written as for any stop, exit status 0.
[[noreturn]] void stop_normal(std::string_view code = "");
// Stop after an error message: exit status 1.
[[noreturn]] void stop_error(std::string_view code = "");

// Fatal run-time error of an I/O statement (or allocation) without an error branch:
// "? " lines on stderr naming the error, the statement ("READ", "WRITE", "OPEN", ...)
// and the channel ("*" for the console), then exit status 255.
[[noreturn]] void runtime_error(std::string_view what, std::string_view statement,
                                std::string_view channel);
// The same for a failed read: names the end of file or the reader's last_error().
[[noreturn]] void read_failed(const TextIn& in, ReadStatus st, std::string_view channel);
inline void must(ReadStatus st, const TextIn& in, std::string_view channel) {
  if (st != ReadStatus::ok) read_failed(in, st, channel);
}

// Whole-line read of a typed answer from the console (the console output is
// flushed first).
ReadStatus read_console_line(Io& io, Field f);

// Pause: the prompt as one free-format record on the console, then one console
// line read and discarded; end of console input there is a fatal input error.
void pause(Io& io, std::string_view prompt);

// Each line (already a full record) to the console, then the same lines to
// `log` unless it is null.
void console_and_log(Io& io, std::span<const std::string> lines, TextOut* log);
inline void console_and_log(Io& io, std::initializer_list<std::string> lines, TextOut* log) {
  console_and_log(io, std::span<const std::string>(lines.begin(), lines.size()), log);
}

// The usual fatal message: each line (already a full record) to the console,
// then to the log channel when log_u >= 0 and open, then pause with `prompt`,
// then stop_error(code).  (The other kinds of fault: fault.h.)
[[noreturn]] void fatal(Io& io, std::initializer_list<std::string> lines, int log_u,
                        std::string_view prompt, std::string_view code);

// Program start: floating-point exceptions cleared and masked, rounding to nearest.
void start_fp();

struct ClockReading {
  std::string date;     // "MM/DD/YYYY"
  std::string time;     // "HH:MM:SS"
};
ClockReading read_clock();

// The log's date and time records: `date_key` + date, `time_key` + time
// (" Date 05/06/2024", " Time 04:05:06"; morvane passes "Date: " and "Time: ").
void log_date_time(TextOut& log, const ClockReading& c, std::string_view date_key = "Date ",
                   std::string_view time_key = "Time ");

// The "? " lines of a diagnostic report: they name `program` and say that
// `cause` ended the run, so that results not yet written are lost.
std::string diagnostic_report(std::string_view program, std::string_view cause);

// Runs a program body: catches StopRun, closes all channels, writes the stop
// code to stderr, returns the exit status.  After a fatal run-time error's own
// "? " lines it writes `fatal_report` (the program's own lines, if any).
int run_program(Io& io, const std::function<void()>& body, std::string_view fatal_report = "");

// The diagnostic report a program writes after its fatal run-time errors.
inline std::string run_time_error_report(std::string_view program) {
  return diagnostic_report(program, "the fatal run-time error above");
}

// Fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) write out the
// pending output of every open file, then the signal and the diagnostic
// report naming `program` on stderr, and exit 255.  SIGINT, SIGTERM and
// SIGHUP do the same and then end the process by the signal's default
// action.  SIGPIPE is ignored: a closed console pipe is a failed write (a
// fatal run-time error).
void install_fatal_signal_report(const char* program);

// 32-bit truncation toward zero that is never undefined: ok=false (and INT32_MIN)
// for NaN or values outside the 32-bit range.
int32_t trunc_i32(double v, bool* ok = nullptr);

}  // namespace common
