// Exact decimal digits of a binary value, rounded half-up on its exact expansion.
#pragma once

namespace common::decimal {

// Largest number of characters round_fixed() can produce (digits and point).
inline constexpr int kFixedMax = 360;

// a > 0 and finite.  Rounds a to n significant digits (1 <= n <= 40): digits[0..n-1]
// receive the digits, the result is the decimal exponent e of d1.d2...dn x 10^e.
int round_sig(double a, int n, char* digits);

// a >= 0 and finite, a < 1e300.  Writes a rounded to d decimals (0 <= d <= 40) as
// "int.frac" ("int." when d is 0) into buf, returns its length.
int round_fixed(double a, int d, char* buf);

}  // namespace common::decimal
