// Text files, the console, file channels and free-format reading.
//
// Input records end with a line feed; a carriage return is dropped wherever it
// occurs and a tab expands to the next multiple of 8 columns.  A last line
// without a line feed is read like any other line.
//
// Every free-format read starts on a new record; items are separated by blanks,
// tabs or commas; a slash ends the list (later items keep their values); "r*v"
// stands for r copies of v and "r*" for r null values; a null value (",," or a
// leading ",") leaves its item unchanged; a read continues on the following
// lines when a line holds too few items; leftover items of the last line used
// are skipped.  Integers are digits with an optional sign and must fit in 32
// bits; reals accept E or D exponents and NaN / Inf / Infinity (any case,
// optional sign); a real that overflows its precision becomes +-infinity.
// Text items may be quoted with ' or "; otherwise a word ends at a blank, tab,
// comma or slash.  A flag skips blanks and an optional point and is true when
// the next character is T or t.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace common {

class TextOut;

enum class ReadStatus { ok, eof, error };

// A text input source: a file, the console, or a text held in memory.
class TextIn {
 public:
  TextIn();
  ~TextIn();
  TextIn(const TextIn&) = delete;
  TextIn& operator=(const TextIn&) = delete;

  bool open(const std::string& path);       // existing file; false when it cannot be opened
  void open_stdin();                        // the console
  void open_text(std::string text);         // a text held in memory
  bool is_open() const;
  void close();

  // Next record with CR dropped and tabs expanded; false at end of input.
  // The view stays valid until the next call.
  bool next_line(std::string_view& line);
  // The same record in pieces, for readers that take it item by item: a long
  // record is never held whole.  A piece ends at the record's end or just
  // after a blank, tab, comma or slash (so no plain item is cut); line_end
  // tells which.  first_piece starts a new record (false at end of input);
  // next_piece continues it.  A record left unfinished is passed over by the
  // next read.
  bool first_piece(std::string_view& piece, bool& line_end);
  void next_piece(std::string_view& piece, bool& line_end);
  int64_t records_read() const;             // records taken so far
  const std::string& name() const;          // file name, "stdin" or "text"
  // What went wrong in the last read that returned ReadStatus::error
  // (for example: bad integer "10.9").
  const std::string& last_error() const;
  void set_error(std::string message);
  // Output flushed before every record taken (the console before a typed answer).
  void tie(TextOut* out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A text field of fixed length: read results are cut or blank-padded to `len`.
struct Field {
  std::string& s;
  size_t len;
};

// One free-format read statement.  Items are taken in order with get();
// the statement starts on the record after the one where the previous read ended.
// A statement of no items is skip_record().
class ListRead {
 public:
  // by_pieces: the record is taken in pieces (TextIn::first_piece), for long
  // rows of numbers; a quoted text must then not hold a separator.
  explicit ListRead(TextIn& in, bool by_pieces = false);
  ListRead(const ListRead&) = delete;
  ListRead& operator=(const ListRead&) = delete;
  ReadStatus get(int32_t& v);
  ReadStatus get(float& v);
  ReadStatus get(double& v);
  ReadStatus get(bool& flag);
  ReadStatus get(Field f);

 private:
  // The scanner of the statement, held inline: a statement is read per grid row
  // and per list record, so it must cost no heap allocation.
  struct State {
    enum class Tok { value, null, slash, eof };
    State(TextIn& t, bool p) : in(t), by_pieces(p) {}
    TextIn& in;
    bool by_pieces;
    std::string_view line;
    size_t pos = 0;
    bool have_line = false;
    bool line_end = true;      // line holds the end of its record
    bool after_value = false;  // a value ended and no comma has closed it yet
    bool slashed = false;
    int32_t repeat = 0;        // items still to take from an r* group
    bool repeat_null = false;
    std::string_view repeat_tok;

    bool next_record();
    Tok split_repeat(std::string_view& tok);
    Tok next(std::string_view& tok);
    ReadStatus non_value(Tok t) const;
    ReadStatus bad(const char* what, std::string_view tok);
    ReadStatus take(int32_t& v);
    template <class Real>
    ReadStatus take_real(Real& v);
    ReadStatus take(bool& flag);
    ReadStatus take(Field f);
  };
  State st_;
};

// A read statement of no items: it still passes over one record, and as it
// takes no item the end of the input is no failure (always ok).
ReadStatus skip_record(TextIn& in);

// One read statement of all the items given; stops at the first item that fails.
template <class... Items>
ReadStatus read_list(TextIn& in, Items&&... items) {
  if constexpr (sizeof...(Items) == 0) return skip_record(in);
  ListRead r(in);
  ReadStatus st = ReadStatus::ok;
  ((st == ReadStatus::ok ? (st = r.get(items), 0) : 0), ...);
  return st;
}

// One read statement of n values into v[0..n-1] (grid rows).  Fast path.
ReadStatus read_values(TextIn& in, float* v, int32_t n);
ReadStatus read_values(TextIn& in, int32_t* v, int32_t n);

// Whole-line text read: the field gets the line's first characters up to its length.
ReadStatus read_line(TextIn& in, Field f);

// Buffered text output: a file (created with mode 0664 under the umask,
// replacing an existing file), or the console.
class TextOut {
 public:
  TextOut();
  ~TextOut();
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  bool create(const std::string& path);     // false when the file cannot be created
  void open_stdout();
  bool is_open() const;
  void write(std::string_view s);           // raw text, no line end
  void record(std::string_view s);          // s and a line feed
  void flush();
  void close();
  const std::string& name() const;
  // Channel number named by a failed write ("*" for the console, set by
  // open_stdout; Channels sets it for its files).
  void set_unit(std::string unit);

  // A free-format record (see ffwrite.h).
  template <class... Items>
  void rec(const Items&... items);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

bool file_exists(const std::string& path);

// Length of the name and title fields of every program's records.
inline constexpr size_t kNameLen = 255;

// Text helpers for blank-padded fields.
std::string_view rtrim(std::string_view s);             // trailing blanks removed
std::string_view ltrim(std::string_view s);             // leading blanks removed
std::string pad(std::string_view s, size_t len);        // cut or blank-padded to len

}  // namespace common

#include "common/ffwrite.h"

template <class... Items>
void common::TextOut::rec(const Items&... items) {
  record(common::rec(items...));
}
