/*
 * Opens a program's log and initialization file, reads the file's records and turns failures into
 * faults whose lines come from ProgramTexts. open_log has to come first, because the later
 * functions fetch channel log_u without opening it. InitFile in turn needs init_u already open,
 * which is open_init's part. Its reads pass through accept, which either counts the record or ends
 * the run through fail. InitFile keeps references to its texts, name and heading, so these must
 * outlive it.
 */
#include "common/start.h"

#include <limits>

#include "common/ffwrite.h"
#include "common/textio.h"

namespace common {

ProgramTexts utility_init_texts() {
  return {
      .missing_init = "Cannot locate default initialization file",
      .open_fault = {"*** Error opening initialization file ***", "Check file name and location"},
      .open_fault_log = OpenFaultLog::read_fault,
      .read_fault = {"Error reading initialization file", "Check file contents and organization"},
      .read_fault_logged = true,
      .listing_key = "Initialization file -->",
      .listing_begin = "-- LISTING OF INITIALIZATION FILE --",
      .listing_end = "-- END INITIALIZATION DATA --"};
}

void open_log(Io& io, const ProgramTexts& t, int log_u, const ClockReading& start) {
  const std::string name(t.log_name);
  // The file is created under the bare name; the name padded to kNameLen is for the fault message
  // alone.
  if (!io.ch.open_out(log_u, name))
    output_open_fault(io, pad(name, kNameLen), {.code = t.log_fault_code});
  TextOut& log = io.ch.out(log_u);
  log.rec();
  for (const auto& l : t.log_head) log.rec(l);
  log_date_time(log, start, t.date_key, t.time_key);
}

void banner(TextOut& con, const ProgramTexts& t) {
  for (const auto& l : t.banner) con.rec(l);
  con.rec(std::string(41, '-'));
  con.rec();
}

// The reading returned is the same one the log shows, so a caller's closing time cannot differ
// from the log's.
ClockReading log_end(Io& io, const ProgramTexts& t, int log_u) {
  TextOut& log = io.ch.out(log_u);
  log.rec(t.finished);
  const ClockReading end = read_clock();
  log_date_time(log, end, t.date_key, t.time_key);
  io.ch.close(log_u);
  return end;
}

bool grid_capacity(int32_t rows, int32_t cols, int32_t& GRD) {
  // The product is formed in 64 bits, so it cannot wrap before the test: 50000 x 50000 gives
  // 2500000000, above 2147483647, and is refused with GRD left as it was.
  const int64_t n = static_cast<int64_t>(rows) * cols;
  if (n > std::numeric_limits<int32_t>::max() || n < std::numeric_limits<int32_t>::min())
    return false;
  GRD = static_cast<int32_t>(n);
  return true;
}

namespace {

std::array<std::string, 3> read_fault_lines(const ProgramTexts& t, const std::string& name) {
  return fault_lines({t.read_fault.what, name, t.read_fault.hint});
}

[[noreturn]] void init_open_fault(Io& io, const ProgramTexts& t, const std::string& name,
                                  int log_u) {
  const std::string shown = t.open_fault_trimmed ? std::string(rtrim(name)) : name;
  const auto lines = fault_lines({t.open_fault.what, shown, t.open_fault.hint});
  const FaultRoute route{.log_u = t.open_fault_log == OpenFaultLog::none ? -1 : log_u,
                         .code = t.open_code};
  if (t.open_fault_log == OpenFaultLog::read_fault)
    fault(io, lines, read_fault_lines(t, name), route);
  fault(io, lines, route);
}

}  // namespace

InitName open_init(Io& io, const ProgramTexts& t, int init_u, int log_u) {
  InitName n{pad(t.default_init, t.init_len), file_exists(std::string(t.default_init))};
  if (!n.found_default) {
    io.con.rec(t.missing_init);
    io.con.rec("Type name of initialization file and");
    io.con.rec("press RETURN to continue");
    must(read_console_line(io, Field{n.name, t.init_len}), io.kbd, "*");
  }
  // A name is asked for once at most; a typed one that does not open goes straight to the fault.
  // The field's padding has to come off first, or the blanks would count as part of the file name.
  if (!io.ch.open_in(init_u, std::string(rtrim(n.name)))) init_open_fault(io, t, n.name, log_u);
  if (n.found_default && !t.opened_default.empty()) io.con.rec(t.opened_default);
  return n;
}

void InitFile::begin() {
  if (texts.listing_key.empty())
    log().rec();
  else
    log().rec(texts.listing_key, name);
  log().rec(texts.listing_begin);
}

void InitFile::end(const std::string* title) {
  io.ch.close(init_u);
  log().rec(texts.listing_end);
  log().rec();
  if (!title) return;
  log().rec(*title);
  log().rec();
}

// line_no moves on only after a good record, so fail can name the refused one: with two records
// accepted, a bad third reports 3.
void InitFile::accept(ReadStatus st, bool valid) {
  if (st != ReadStatus::ok || !valid) fail();
  ++line_no;
}

void InitFile::line(std::string& text, size_t len) { accept(read_line(in(), Field{text, len})); }

// Both lines are read before either is echoed, so a value that fails leaves its heading out of the
// log too.
void InitFile::text_pair(std::string& text, size_t len) {
  line(heading, kNameLen);
  line(text, len);
  log().rec(heading);
  log().rec(text);
}

void InitFile::shape(int32_t& rows, int32_t& cols, int32_t& GRD) {
  value_pair(rows, cols);
  if (grid_capacity(rows, cols, GRD)) return;
  const int64_t n = static_cast<int64_t>(rows) * cols;
  // The usual lines alone would point at the file's layout, not at its size.
  if (n > std::numeric_limits<int32_t>::max())
    more.push_back(rec("Rows x columns = " + std::to_string(n) + ", more than the limit " +
                       std::to_string(std::numeric_limits<int32_t>::max())));
  fail();
}

void InitFile::fail() {
  std::vector<std::string> lines;
  for (auto& l : read_fault_lines(texts, name)) lines.push_back(std::move(l));
  // Relies on read_fault_lines putting the name in the middle of its three lines; the lines in
  // `more` then follow the hint.
  if (texts.read_fault_line_no) lines[1] = rec("--> ", rtrim(name), "at line ", line_no);
  lines.insert(lines.end(), more.begin(), more.end());
  fault(io, lines, {.log_u = texts.read_fault_logged ? log_u : -1, .code = code});
}

}  // namespace common
