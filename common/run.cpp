/*
 * Carries a program from start to exit status. Stops and fatal errors are thrown as StopRun from
 * any depth and unwind to run_program, which closes the channels, flushes the console and only
 * then writes to stderr. Status 255 marks a fatal error and selects its report; other ends write
 * their stop code. The remaining functions serve the program body: console dialogue, clock,
 * floating-point state and checked truncation.
 */
#include "common/run.h"

#include <fcntl.h>
#include <fenv.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <exception>
#include <new>

#include "common/ffwrite.h"

namespace common {

namespace {
// A program started with a console descriptor closed gets /dev/null there:
// otherwise the first file it opens would take that number and receive the
// console records.
void keep_console_descriptors() {
  // Ascending order matters: open returns the lowest free number, which is fd once all lower ones
  // are in use.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int n = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (n >= 0 && n != fd) ::close(n);  // lower numbers are open, so n is fd
  }
}
}  // namespace

Io::Io() {
  // Must come first, so that descriptors 0 and 1 exist when the console is attached to them.
  keep_console_descriptors();
  con.open_stdout();
  kbd.open_stdin();
  kbd.tie(&con);
}

void stop_normal(std::string_view code) { throw StopRun{std::string(code), 0, ""}; }
void stop_error(std::string_view code) { throw StopRun{std::string(code), 1, ""}; }

void runtime_error(std::string_view what, std::string_view statement, std::string_view channel) {
  std::string r = "? Run-time error: ";
  r.append(what);
  r += "\n? ";
  r.append(statement);
  r += " on channel ";
  r.append(channel);
  r += '\n';
  throw StopRun{"", 255, std::move(r)};
}

void read_failed(const TextIn& in, ReadStatus st, std::string_view channel) {
  std::string what = st == ReadStatus::eof ? std::string("end of file") : in.last_error();
  // A reader that recorded no message still gets a cause in the report.
  if (what.empty()) what = "bad input";
  what += " in ";
  what += in.name();
  what += ", record ";
  what += std::to_string(in.records_read());
  runtime_error(what, "READ", channel);
}

ReadStatus read_console_line(Io& io, Field f) {
  // Makes a prompt still in the buffer visible before the program waits for the answer.
  io.con.flush();
  return read_line(io.kbd, f);
}

void pause(Io& io, std::string_view prompt) {
  io.con.rec(prompt);
  io.con.flush();
  std::string_view answer;
  if (!io.kbd.next_line(answer)) read_failed(io.kbd, ReadStatus::eof, "*");
}

void console_and_log(Io& io, std::span<const std::string> lines, TextOut* log) {
  for (const auto& l : lines) io.con.record(l);
  if (log)
    for (const auto& l : lines) log->record(l);
}

void start_fp() {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
#if defined(__GLIBC__)
  // A glibc extension that turns traps off, so a division by zero yields infinity instead of
  // raising SIGFPE.
  fedisableexcept(FE_ALL_EXCEPT);
#endif
}

ClockReading read_clock() {
  // Date and time come from a single reading, so they cannot fall on different sides of midnight.
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char d[16], h[16];
  std::strftime(d, sizeof d, "%m/%d/%Y", &t);
  std::strftime(h, sizeof h, "%H:%M:%S", &t);
  return {d, h};
}

void log_date_time(TextOut& log, const ClockReading& c, std::string_view date_key,
                   std::string_view time_key) {
  log.rec(date_key, c.date);
  log.rec(time_key, c.time);
}

int32_t trunc_i32(double v, bool* ok) {
  // The bounds lie one beyond the integer range because the cast drops the fraction: 2147483647.9
  // still gives 2147483647. The test precedes the cast, which is undefined for values out of
  // range.
  const bool in_range = v > -2147483649.0 && v < 2147483648.0;  // false for NaN
  if (ok) *ok = in_range;
  return in_range ? static_cast<int32_t>(v) : INT32_MIN;
}

namespace {

void write_stderr(std::string_view s) {
  while (!s.empty()) {
    // write may accept only part of the text, so the rest is sent again; errors other than an
    // interruption end the attempt silently.
    const ssize_t n = ::write(2, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    s.remove_prefix(static_cast<size_t>(n));
  }
}

bool code_is_written(std::string_view code) {
  return code.size() > 1 || (code.size() == 1 && code[0] != ' ');
}

}  // namespace

std::string diagnostic_report(std::string_view program, std::string_view cause) {
  const std::string p(program);
  return "? " + p + ": diagnostic report\n? " + p + ": the run was ended by " + std::string(cause) +
         "; results not yet written are lost\n";
}

int run_program(Io& io, const std::function<void()>& body, std::string_view fatal_report) {
  // This value stands when the body simply returns: no code, status 0.
  StopRun end{"", 0, ""};
  try {
    body();
  } catch (StopRun& s) {
    // StopRun does not derive from std::exception and needs its own handler; bad_alloc does, so it
    // must be caught before the general case.
    end = std::move(s);
  } catch (const std::bad_alloc&) {
    end = StopRun{"", 255, "? Run-time error: memory allocation failed\n? ALLOCATE\n"};
  } catch (const std::exception& e) {
    end = StopRun{"", 255, std::string("? Run-time error: ") + e.what() + "\n"};
  }
  // Everything written so far reaches its file before the stop is reported.
  try {
    io.ch.close_all();
    io.con.flush();
  } catch (StopRun& s) {
    // Closing can itself fail with a StopRun. It replaces a normal or error stop, but an earlier
    // fatal error keeps its own report.
    if (end.status != 255) end = std::move(s);
  }
  if (end.status == 255) {
    write_stderr(end.report);
    write_stderr(fatal_report);
  } else if (code_is_written(end.code)) {
    write_stderr(end.code + "\n");
  }
  return end.status;
}

}  // namespace common
