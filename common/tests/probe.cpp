// A tiny program that ends in each of the ways a program can end, for the
// stop-path tests: the mode is its only argument.
#include <csignal>
#include <string>

#include "common/ffwrite.h"
#include "common/run.h"

using namespace common;

namespace {

void bad_read(Io& io) {
  if (!io.ch.open_in(10, "bad.txt")) stop_error("no bad.txt");
  int32_t n = 0;
  must(read_list(io.ch.in(10), n), io.ch.in(10), "10");
}

void body(Io& io, const std::string& mode) {
  if (mode == "log-first") {  // as the utilities do: the log exists before any console line
    if (!io.ch.open_out(12, "log.txt")) stop_error("no log");
    io.ch.out(12).rec("log start");
    io.con.rec("console line");
    stop_normal();
  }
  io.con.rec("probe ", mode);
  if (mode == "normal") stop_normal("0");
  if (mode == "normal-blank") stop_normal();
  if (mode == "error-blank") stop_error(" ");
  if (mode == "error-char") stop_error("7");
  if (mode == "fatal") {
    if (!io.ch.open_out(12, "log.txt")) stop_error("no log");
    io.ch.out(12).rec("log start");
    fatal(io, {rec("*** Error opening input file ***"), rec("--> ", "x.asc"),
               rec("Check file name and location")},
          12, "Press RETURN to exit", "-10");
  }
  if (mode == "bad-read" || mode == "reported-bad-read") bad_read(io);
  if (mode == "write-fail") {
    if (!io.ch.open_out(13, "/dev/full")) stop_error("no /dev/full");
    io.ch.out(13).rec("lost");
    io.ch.close(13);
  }
  if (mode == "typed") {
    std::string name;
    io.con.rec("Type name");
    must(read_console_line(io, Field{name, 9}), io.kbd, "*");
    io.con.rec("[", name, "]");
    must(read_console_line(io, Field{name, 9}), io.kbd, "*");
    io.con.rec("[", name, "]");
  }
  const int sig = mode == "segv" ? SIGSEGV : mode == "sigint" ? SIGINT
                : mode == "sigterm" ? SIGTERM : mode == "sighup" ? SIGHUP : 0;
  if (sig != 0) {
    // Output still in the buffers when the signal comes must reach the files.
    if (!io.ch.open_out(12, "log.txt")) stop_error("no log");
    io.ch.out(12).rec("log line ", 1);
    io.ch.out(12).rec("log line ", 2);
    io.con.write(" partial console text");
    std::raise(sig);
  }
}

}  // namespace

int main(int argc, char** argv) {
  install_fatal_signal_report("probe");
  start_fp();
  Io io;
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool reported = mode.rfind("reported-", 0) == 0;
  return run_program(
      io, [&] { body(io, mode); }, reported ? run_time_error_report("probe") : "");
}
