/*
 * Reports an error and stops: the message goes to the console and, when one is open, to the log,
 * followed by the prompt and stop_error with the route's code. The other functions only build
 * message lines or fill in a route, and all of them end in the first fault overload.
 */
#include "common/fault.h"

#include "common/ffwrite.h"

namespace common {

void fault(Io& io, std::span<const std::string> lines, std::span<const std::string> log_lines,
           const FaultRoute& route) {
  // A negative channel means there is nothing to close. This comes before the log test, so a log
  // on the same channel is tested after its closing.
  if (route.close_u >= 0) io.ch.close(route.close_u);
  const int u = route.log_u;
  // The range test must come first, because it keeps a number such as -1 from reaching out().
  const bool logged = u >= 0 && u <= Channels::kMaxChannel && io.ch.out(u).is_open();
  for (const auto& l : lines) io.con.record(l);
  if (logged) {
    for (const auto& l : log_lines) io.ch.out(u).record(l);
    if (route.close_log) io.ch.close(u);
  }
  pause(io, route.prompt);
  stop_error(route.code);
}

void fault(Io& io, std::span<const std::string> lines, const FaultRoute& route) {
  fault(io, lines, lines, route);
}

void fault(Io& io, std::initializer_list<std::string> lines, const FaultRoute& route) {
  // The span only points at the list's strings, which live until the caller's full expression
  // ends.
  fault(io, std::span<const std::string>(lines.begin(), lines.size()), route);
}

void fatal(Io& io, std::initializer_list<std::string> lines, int log_u, std::string_view prompt,
           std::string_view code) {
  fault(io, lines, {.log_u = log_u, .code = code, .prompt = prompt});
}

std::array<std::string, 3> fault_lines(const FileFault& f) {
  return {rec(f.what), rec("--> ", f.name), rec(f.hint)};
}

void file_fault(Io& io, const FileFault& f, const FaultRoute& route) {
  fault(io, fault_lines(f), route);
}

void output_open_fault(Io& io, std::string_view shown, const FaultRoute& route,
                       std::string_view hint) {
  file_fault(io, {"Error opening output file", shown, hint}, route);
}

void grid_size_fault(Io& io, std::string_view name, const FaultRoute& route) {
  file_fault(
      io, {"Grid file exceeds array size", name, "Check intialization file row and column values."},
      route);
}

void cell_count_fault(Io& io, std::string_view name, const FaultRoute& route) {
  file_fault(
      io,
      {"Number of data cells exceeds array size", name, "Check imax value in intialization file."},
      route);
}

}  // namespace common
