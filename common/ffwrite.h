// Free-format (list-directed) record writing.
//
// A record is built from items whose C++ type decides how they are written:
//   int32_t            integer: "  5", " -5"
//   float              single real: 6 significant digits, "  0.100000", "  1.000000E-05"
//   double             double real: 15 significant digits, "  0.500000000000000"
//   bool               logical: " T" / " F"
//   text (string_view, std::string, const char*)   written unchanged
// The record begins with one blank; that blank is the separator of a first
// numeric or logical item, and a text item gets a separating blank only after
// a non-text item.  Examples:  rec(5) == "  5",  rec(1, 2) == "  1  2",
// rec("contains ", 8, " data cells") == " contains   8  data cells",  rec() == " ".
// NaN and infinities are "NaN", "INF", "-INF" after the same leading blanks.
// Rounding is half-up on the exact binary value; negative zero prints as zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace common {

// Append the item text (with its own leading blank(s)) of one value.
void put_int(std::string& out, int32_t v);     // "  5" / " -5"
void put_real(std::string& out, float v);      // "  1.00000"
void put_real(std::string& out, double v);     // "  1.00000000000000"
void put_logical(std::string& out, bool v);    // " T" / " F"

// Incremental builder of one record, for records whose items are known only at run time.
class Rec {
 public:
  Rec();
  Rec& item(int32_t v);
  Rec& item(float v);
  Rec& item(double v);
  Rec& item(bool v);
  Rec& item(std::string_view s);
  Rec& item(const char* s) { return item(std::string_view(s)); }
  Rec& item(const std::string& s) { return item(std::string_view(s)); }
  // Refuse silently-widened types: pass int32_t, float or double explicitly.
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, int32_t> && !std::is_same_v<T, bool>)
  Rec& item(T) = delete;
  const std::string& str() const { return text_; }

 private:
  std::string text_;
  bool started_ = false;    // an item has been written
  bool last_text_ = false;  // the last item was text
};

template <class... Items>
std::string rec(const Items&... items) {
  Rec r;
  (r.item(items), ...);
  return r.str();
}

}  // namespace common
