// Start and end of the grid utilities (tessik, quendal): the log, the
// initialization file and its read faults, shared by both programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/run.h"

namespace utility {

inline constexpr std::string_view kPrompt = "Press RETURN to exit";

// Creates the log on channel log_u; when it cannot be created, reports on the
// console only, pauses and stops.
void open_log(common::Io& io, int log_u, const std::string& log_name);

// The last log lines: `finished`, a second clock reading, then the log is closed.
void log_end(common::Io& io, int log_u, std::string_view finished);

// Banner tail: the version line ("       Version " label, separator, release
// date), 41 dashes and a blank line.
void banner_tail(common::TextOut& con, std::string_view label, std::string_view separator,
                 std::string_view date);

// Finds the initialization file (asking on the console for a name when the
// default one is missing, the answer cut or padded to name_len) and opens it on
// init_u.  Returns the name in its field of name_len characters.
std::string open_init(common::Io& io, std::string_view default_name, size_t name_len,
                      int init_u, int log_u);

// The initialization file could not be read as expected: lines on the console
// and in the log (with `detail` as one more record when it is not empty),
// pause, stop.
[[noreturn]] void init_read_fault(common::Io& io, const std::string& init_name, int log_u,
                                  const std::string& detail = "");

// Reads of the initialization file, each echoed to the log as one record per
// line read; a failed read (a bad item or the end of the file) is an
// initialization-read fault.
struct InitReader {
  common::Io& io;
  int init_u;
  const std::string& init_name;
  int log_u;

  // "Initialization file -->" with the name field, then the listing's first line.
  void begin();
  // The listing's last lines; the file is closed.
  void end();
  // A whole line into a field of len characters (not echoed).
  void line(std::string& text, size_t len);
  // A label line, then a whole line of text; both echoed.
  void labelled_line(std::string& label, std::string& text, size_t len);
  // A label line, then one free-format record of the given items; both echoed.
  template <class... Items>
  void labelled_values(std::string& label, Items&... items) {
    line(label, kLabelLen);
    if (common::read_list(io.ch.in(init_u), items...) != common::ReadStatus::ok) fail();
    log().rec(label);
    log().rec(items...);
  }
  // The label and record of rows and columns, and the capacity they give.
  void shape(std::string& label, int32_t& rows, int32_t& cols, int32_t& GRD);
  [[noreturn]] void fail() { init_read_fault(io, init_name, log_u); }
  common::TextOut& log() { return io.ch.out(log_u); }

  static constexpr size_t kLabelLen = 255;
};

// Capacity of the grid arrays, rows x columns; false when the product does not
// fit a 32-bit count (such a file is refused rather than wrapped around).
bool grid_capacity(int32_t rows, int32_t cols, int32_t& GRD);

}  // namespace utility
