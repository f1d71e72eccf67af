/*
 * Opens the log and the initialization file of a grid utility, echoes the initialization records
 * to the log as they are read, and ends the program when one cannot be read. The InitReader calls
 * must follow the layout of the file, because each read takes the next line: begin first, then the
 * reads, then end, which closes the channel. Failed reads lead to init_read_fault, which does not
 * return, so callers of the reader have no status to check.
 */
#include "tessik/utility_start.h"

#include <limits>
#include <string>
#include <vector>

namespace utility {

using common::rec;

namespace {
constexpr size_t kNameField = 255;
}

void open_log(common::Io& io, int log_u, const std::string& log_name) {
  if (io.ch.open_out(log_u, log_name)) return;
  common::fatal(io,
                {rec("Error opening output file"), rec("--> ", common::pad(log_name, kNameField)),
                 rec("Check file path and status")},
                -1, kPrompt, "");
}

void log_end(common::Io& io, int log_u, std::string_view finished) {
  common::TextOut& log = io.ch.out(log_u);
  log.rec(finished);
  common::log_date_time(log, common::read_clock());
  // Closing comes last, so nothing may be written to this channel after log_end.
  io.ch.close(log_u);
}

void banner_tail(common::TextOut& con, std::string_view label, std::string_view separator,
                 std::string_view date) {
  con.rec("       Version ", label, separator, date);
  con.rec(std::string(41, '-'));
  con.rec();
}

std::string open_init(common::Io& io, std::string_view default_name, size_t name_len,
                      int init_u, int log_u) {
  std::string name = common::pad(default_name, name_len);
  // The check uses the default name without its padding, and the console question is asked only
  // when that file is missing.
  if (!common::file_exists(std::string(default_name))) {
    io.con.rec("Cannot locate default initialization file");
    io.con.rec("Type name of initialization file and");
    io.con.rec("press RETURN to continue");
    // The answer goes into the same field that held the default name, so the code below treats
    // both alike.
    common::must(common::read_console_line(io, common::Field{name, name_len}), io.kbd, "*");
  }
  // Trailing blanks are trimmed only for the open; the caller gets the name with its padding, as
  // the messages print it.
  if (io.ch.open_in(init_u, std::string(common::rtrim(name)))) return name;
  io.con.rec("*** Error opening initialization file ***");
  io.con.rec("--> ", name);
  io.con.rec("Check file name and location");
  common::TextOut& log = io.ch.out(log_u);
  log.rec("Error reading initialization file");
  log.rec("--> ", name);
  log.rec("Check file contents and organization");
  common::pause(io, kPrompt);
  common::stop_error();
}

void init_read_fault(common::Io& io, const std::string& init_name, int log_u,
                     const std::string& detail) {
  std::vector<std::string> lines = {rec("Error reading initialization file"),
                                    rec("--> ", init_name),
                                    rec("Check file contents and organization")};
  if (!detail.empty()) lines.push_back(rec(detail));
  common::TextOut& log = io.ch.out(log_u);
  // The fault can be raised while the log is not open, so the log is passed on only when it is.
  common::console_and_log(io, lines, log.is_open() ? &log : nullptr);
  common::pause(io, kPrompt);
  common::stop_error();
}

void InitReader::begin() {
  log().rec("Initialization file -->", init_name);
  log().rec("-- LISTING OF INITIALIZATION FILE --");
}

void InitReader::end() {
  log().rec("-- END INITIALIZATION DATA --");
  log().rec();
  io.ch.close(init_u);
}

void InitReader::line(std::string& text, size_t len) {
  if (common::read_line(io.ch.in(init_u), common::Field{text, len}) != common::ReadStatus::ok)
    fail();
}

// Both lines are read before either is echoed, so when the second read fails the log does not show
// the label either.
void InitReader::labelled_line(std::string& label, std::string& text, size_t len) {
  line(label, kLabelLen);
  line(text, len);
  log().rec(label);
  log().rec(text);
}

void InitReader::shape(std::string& label, int32_t& rows, int32_t& cols, int32_t& GRD) {
  labelled_values(label, rows, cols);
  // GRD is set only on success. A product above the 32-bit maximum gets the detail line with the
  // numbers; one below the minimum falls through to the plain fault.
  if (grid_capacity(rows, cols, GRD)) return;
  const int64_t n = static_cast<int64_t>(rows) * cols;
  // The usual lines alone would point at the file's layout, not at its size.
  if (n > std::numeric_limits<int32_t>::max())
    init_read_fault(io, init_name, log_u,
                    "Rows x columns = " + std::to_string(n) + ", more than the limit " +
                        std::to_string(std::numeric_limits<int32_t>::max()));
  fail();
}

bool grid_capacity(int32_t rows, int32_t cols, int32_t& GRD) {
  // Widening one factor first makes the product exact: 46340 x 46340 = 2147395600 is stored, while
  // 46341 x 46341 = 2147488281 is over the limit and returns false with GRD unchanged.
  int64_t n = static_cast<int64_t>(rows) * cols;
  if (n > std::numeric_limits<int32_t>::max() || n < std::numeric_limits<int32_t>::min())
    return false;
  GRD = static_cast<int32_t>(n);
  return true;
}

}  // namespace utility
