// Program start and end shared by every program: the log's first and last
// records, the banner, the search for the initialization file and the reading
// of its heading-and-value records with their echo in the log.  The texts of
// each program are data (ProgramTexts), so that the rules live here once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fault.h"
#include "common/run.h"

namespace common {

// A fault message of the program's own: its first and last lines.
struct FaultText {
  std::string_view what;
  std::string_view hint;
};

// Where the log goes when the initialization file cannot be opened.
enum class OpenFaultLog { none, same, read_fault };

struct ProgramTexts {
  // The log
  std::string_view log_name{};
  std::string_view log_fault_code{};    // stop code when the log cannot be created
  std::vector<std::string> log_head{};  // records after the log's first, blank one
  std::string_view date_key = "Date ";
  std::string_view time_key = "Time ";
  std::string_view finished{};  // last record before the closing clock reading
  // The console banner through its version line (41 dashes and a blank follow)
  std::vector<std::string> banner{};
  // The initialization file
  std::string_view default_init{};
  size_t init_len = kNameLen;         // name field
  std::string_view missing_init{};    // first line of the prompt for another name
  std::string_view opened_default{};  // console line when the default file opens ("": none)
  FaultText open_fault{};
  bool open_fault_trimmed = false;  // the "--> " line without trailing blanks
  OpenFaultLog open_fault_log = OpenFaultLog::none;
  std::string_view open_code{};
  FaultText read_fault{};
  bool read_fault_logged = false;
  bool read_fault_line_no = false;  // the "--> " line names the trimmed file and the record
  std::string_view listing_key{};   // before the name; "" writes a blank record instead
  std::string_view listing_begin{};
  std::string_view listing_end{};
};

// The initialization-file texts the grid utilities share (default file name,
// log and banner left empty for the program to fill in).
ProgramTexts utility_init_texts();

// Creates the log on log_u and writes its head and the start clock; when it
// cannot be created, a console-only output-file fault.
void open_log(Io& io, const ProgramTexts& t, int log_u, const ClockReading& start);

// The banner lines, 41 dashes and a blank record on the console.
void banner(TextOut& con, const ProgramTexts& t);

// The log's last records (`finished`, a second clock reading), then the log is
// closed.  Returns that clock reading.
ClockReading log_end(Io& io, const ProgramTexts& t, int log_u);

// Capacity of the grid arrays, rows x columns; false when the product does not
// fit a 32-bit count (such a file is refused rather than wrapped around).
bool grid_capacity(int32_t rows, int32_t cols, int32_t& GRD);

// The name of the initialization file in its field, and whether it is the default one.
struct InitName {
  std::string name;
  bool found_default = false;
};

// Finds the initialization file (asking on the console for a name when the
// default one is missing) and opens it on init_u.
InitName open_init(Io& io, const ProgramTexts& t, int init_u, int log_u);

// Reads of the open initialization file: heading records and their values,
// echoed to the log; a failed read is the program's read fault.
struct InitFile {
  InitFile(Io& io, const ProgramTexts& texts, int init_u, int log_u, const std::string& name,
           std::string& heading)
      : io(io), texts(texts), init_u(init_u), log_u(log_u), name(name), heading(heading) {}

  Io& io;
  const ProgramTexts& texts;
  int init_u;
  int log_u;
  const std::string& name;        // in its field
  std::string& heading;           // last heading read
  int32_t line_no = 1;            // number of the next record
  std::string_view code = "";     // stop code of a read fault
  std::vector<std::string> more;  // lines after the read fault's hint

  // The listing's first lines in the log.
  void begin();
  // The listing's last lines (and the title and a blank record when given);
  // the file is closed.
  void end(const std::string* title = nullptr);
  // A record read: refused when it failed or its values are out of range.
  void accept(ReadStatus st, bool valid = true);
  // A whole line into a field of len characters (not echoed).
  void line(std::string& text, size_t len);
  // A heading, then a whole line of text; both echoed.
  void text_pair(std::string& text, size_t len);
  // A heading, then one free-format record of the items; both echoed.
  template <class... Items>
  void value_pair(Items&... items) {
    line(heading, kNameLen);
    accept(read_list(in(), items...));
    log().rec(heading);
    log().rec(items...);
  }
  // A heading, then the record of rows and columns; both echoed.  GRD is their
  // capacity; a product beyond 32 bits is refused with one more line naming it.
  void shape(int32_t& rows, int32_t& cols, int32_t& GRD);
  [[noreturn]] void fail();
  TextIn& in() { return io.ch.in(init_u); }
  TextOut& log() { return io.ch.out(log_u); }
};

}  // namespace common
