// Fixed-format fields (edit descriptors).  Each call appends exactly w characters
// (more only where stated), right-aligned; a value that does not fit fills the
// field with asterisks; infinity is "INF" ("-INF"), NaN is "NaN", right-aligned.
// Decimal digits are exact: the binary value is rounded half-up (a first dropped
// digit of 5 or more rounds the magnitude up, judged on the exact expansion).
#pragma once

#include <cstdint>
#include <string>

namespace common {

// Iw: integer right-aligned in w columns.
void fmt_i(std::string& out, int64_t v, int w);

// Fw.d: fixed point with d decimals; a 0 stands before the point when there is room.
void fmt_f(std::string& out, double v, int w, int d);

// Ew.d: "0." d digits "E" sign two exponent digits (value 0.ddd x 10^e).
// A three-digit exponent drops the "E" as Fortran does unless keep_e is set, in
// which case the field grows by one character ("0.1234E-100").
void fmt_e(std::string& out, double v, int w, int d, bool keep_e = false);

// Gw.d general format: the value is first rounded to d digits after the point.
// When it is not zero and its magnitude after that rounding is below 0.1, or it has
// more than d digits before the point, it is written as Ew.d; otherwise in fixed
// point with d - n decimals (n digits before the point, 0 below 1, written with a
// 0 before the point), right-aligned in w - 4 columns and followed by 4 blanks.
// Zero is fixed point with d decimals.
void fmt_g(std::string& out, double v, int w, int d, bool keep_e = false);

}  // namespace common
