/*
 * Reads list-directed input: each typed get asks the shared state for the next token and converts
 * it. The scanner walks the current record, fetches further ones when it runs out, and remembers
 * between calls a pending repeat, a slash and whether a value still awaits its comma. Null items
 * and a slash count as success but leave the caller's variable as it was, so variables need their
 * defaults before the read. Tokens are views into the current line. The array readers run one such
 * statement over n elements.
 */
#include <charconv>
#include <cstdint>
#include <string>

#include "common/numparse.h"
#include "common/textio.h"

namespace common {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A token ends at a blank, comma or slash (tabs are blanks by now); a quoted one
// at its closing quote, a doubled quote standing for one.
size_t token_end(std::string_view line, size_t pos) {
  // A repeat count may stand before a quoted item: 2*'a, b'.
  size_t r = pos;
  while (r < line.size() && is_digit(line[r])) ++r;
  // In 2*'a, b' the scan moves to the quote after the star, so the blank and comma inside the
  // quotes do not end the token.
  if (r > pos && r + 1 < line.size() && line[r] == '*' && (line[r + 1] == '\'' || line[r + 1] == '"'))
    pos = r + 1;
  const char q = line[pos];
  if (q == '\'' || q == '"') {
    for (size_t i = pos + 1; i < line.size(); ++i) {
      if (line[i] != q) continue;
      if (i + 1 < line.size() && line[i + 1] == q) {
        ++i;
        continue;
      }
      return i + 1;
    }
    // Without a closing quote the token runs to the end of the line.
    return line.size();
  }
  size_t i = pos;
  while (i < line.size() && line[i] != ' ' && line[i] != ',' && line[i] != '/') ++i;
  return i;
}

// Takes a token that starts with a quote and returns its contents: 'it''s' gives it's. An unclosed
// quote yields everything after the opening one.
std::string quoted_text(std::string_view tok) {
  const char q = tok[0];
  std::string s;
  for (size_t i = 1; i < tok.size(); ++i) {
    if (tok[i] == q) {
      if (i + 1 < tok.size() && tok[i + 1] == q) {
        s += q;
        ++i;
        continue;
      }
      break;
    }
    s += tok[i];
  }
  return s;
}

}  // namespace

// An r* prefix: r - 1 more items of the same value (or null) are pending.
ListRead::State::Tok ListRead::State::split_repeat(std::string_view& tok) {
  size_t i = 0;
  while (i < tok.size() && is_digit(tok[i])) ++i;
  // Digits without a star, such as 12 or 1.5, are an ordinary value and tok stays as it is.
  if (i == 0 || i == tok.size() || tok[i] != '*') return Tok::value;
  int32_t r = 0;
  const auto res = std::from_chars(tok.data(), tok.data() + i, r);
  // A count beyond 32 bits fails in from_chars and 0* fails the range test; the -1 stored below
  // lets non_value report an error instead of end of file.
  if (res.ec != std::errc() || r < 1) {
    in.set_error("bad repeat count \"" + std::string(tok) + "\"");
    repeat = -1;
    return Tok::eof;
  }
  // 3*7 hands out 7 now and leaves repeat at 2; 2* with nothing after it is a null now and one
  // more later.
  repeat_tok = tok.substr(i + 1);
  repeat_null = repeat_tok.empty();
  repeat = r - 1;
  tok = repeat_tok;
  return repeat_null ? Tok::null : Tok::value;
}

bool ListRead::State::next_record() {
  pos = 0;
  // next_line does not set this flag, so it must be true beforehand; in whole-line mode next()
  // then never asks for a further piece.
  line_end = true;
  return by_pieces ? in.first_piece(line, line_end) : in.next_line(line);
}

// Next item of the statement; Tok::eof with repeat < 0 is a bad repeat count.
ListRead::State::Tok ListRead::State::next(std::string_view& tok) {
  if (slashed) return Tok::slash;
  // Pending repeats are served before the line can advance, because repeat_tok points into it.
  if (repeat > 0) {
    --repeat;
    tok = repeat_tok;
    return repeat_null ? Tok::null : Tok::value;
  }
  // The first record is fetched only when an item is asked for.
  if (!have_line) {
    if (!next_record()) return Tok::eof;
    have_line = true;
  }
  for (;;) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos == line.size()) {
      if (!line_end) {
        in.next_piece(line, line_end);
        // Blank records are passed over: the loop goes on until an item or the end of input turns
        // up.
        pos = 0;
      } else if (!next_record()) {
        return Tok::eof;
      }
      continue;
    }
    const char c = line[pos];
    if (c == ',') {
      ++pos;
      // The first comma after a value only separates; another one stands for a null item. 1,,2
      // gives 1, null, 2, and a leading comma is a null too.
      if (after_value) {
        after_value = false;
        continue;
      }
      return Tok::null;
    }
    if (c == '/') {
      // The slash ends the statement: every later call returns at the top without reading on.
      slashed = true;
      return Tok::slash;
    }
    const size_t e = token_end(line, pos);
    tok = line.substr(pos, e - pos);
    pos = e;
    after_value = true;
    if (is_digit(c)) return split_repeat(tok);
    return Tok::value;
  }
}

// Status of an item that was not a value: null and slash leave it unchanged.
ReadStatus ListRead::State::non_value(Tok t) const {
  if (t == Tok::eof) return repeat < 0 ? ReadStatus::error : ReadStatus::eof;
  return ReadStatus::ok;
}

ReadStatus ListRead::State::bad(const char* what, std::string_view tok) {
  in.set_error(std::string(what) + " \"" + std::string(tok) + "\"");
  return ReadStatus::error;
}

ReadStatus ListRead::State::take(int32_t& v) {
  std::string_view tok;
  const Tok t = next(tok);
  if (t != Tok::value) return non_value(t);
  return parse_int32(tok, v) ? ReadStatus::ok : bad("bad integer", tok);
}

template <class Real>
ReadStatus ListRead::State::take_real(Real& v) {
  std::string_view tok;
  const Tok t = next(tok);
  if (t != Tok::value) return non_value(t);
  // Plain numbers go straight to from_chars; anything else through the full grammar.
  const char* first = tok.data();
  const char* last = first + tok.size();
  // from_chars takes no leading plus sign, and names such as Inf are left to parse_real as well.
  if (!tok.empty() && (is_digit(tok[0]) || tok[0] == '.' ||
                       (tok[0] == '-' && tok.size() > 1 && (is_digit(tok[1]) || tok[1] == '.')))) {
    Real x;
    const auto r = std::from_chars(first, last, x, std::chars_format::general);
    // The whole token must be used up: 1.5D3 stops at the D and goes on to parse_real, as does a
    // value out of range. Parsing into x keeps v untouched until then.
    if (r.ec == std::errc() && r.ptr == last) {
      v = x;
      return ReadStatus::ok;
    }
  }
  return parse_real(tok, v) ? ReadStatus::ok : bad("bad real number", tok);
}

ReadStatus ListRead::State::take(bool& flag) {
  std::string_view tok;
  const Tok t = next(tok);
  if (t != Tok::value) return non_value(t);
  size_t i = 0;
  if (i < tok.size() && tok[i] == '.') ++i;
  // Only the first letter after an optional point counts, so T and .true. are true; any other
  // token is false, not an error.
  flag = i < tok.size() && (tok[i] == 'T' || tok[i] == 't');
  return ReadStatus::ok;
}

ReadStatus ListRead::State::take(Field f) {
  std::string_view tok;
  const Tok t = next(tok);
  if (t != Tok::value) return non_value(t);
  // tok has at least one character here, since an empty repeated item is reported as null.
  if (tok[0] == '\'' || tok[0] == '"')
    f.s = pad(quoted_text(tok), f.len);
  else
    f.s = pad(tok, f.len);
  return ReadStatus::ok;
}

ListRead::ListRead(TextIn& in, bool by_pieces) : st_(in, by_pieces) {}

// The result is ok even at the end of input.
ReadStatus skip_record(TextIn& in) {
  std::string_view skipped;
  in.next_line(skipped);
  return ReadStatus::ok;
}

ReadStatus ListRead::get(int32_t& v) { return st_.take(v); }
ReadStatus ListRead::get(float& v) { return st_.take_real(v); }
ReadStatus ListRead::get(double& v) { return st_.take_real(v); }
ReadStatus ListRead::get(bool& flag) { return st_.take(flag); }
ReadStatus ListRead::get(Field f) { return st_.take(f); }

namespace {
template <class T>
ReadStatus read_n(TextIn& in, T* v, int32_t n) {
  // A read of no items still consumes one record.
  if (n < 1) return skip_record(in);
  ListRead r(in, true);
  for (int32_t i = 0; i < n; ++i) {
    const ReadStatus st = r.get(v[i]);
    // Elements stored before a failure keep their new values. With n = 4, the record 1,2/ sets two
    // elements and leaves the other two unchanged.
    if (st != ReadStatus::ok) return st;
  }
  return ReadStatus::ok;
}
}  // namespace

ReadStatus read_values(TextIn& in, float* v, int32_t n) { return read_n(in, v, n); }
ReadStatus read_values(TextIn& in, int32_t* v, int32_t n) { return read_n(in, v, n); }

ReadStatus read_line(TextIn& in, Field f) {
  std::string_view line;
  // At the end of input the field is left as it was.
  if (!in.next_line(line)) return ReadStatus::eof;
  f.s = pad(line, f.len);
  return ReadStatus::ok;
}

}  // namespace common
