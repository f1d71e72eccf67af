/*
 * Pins the exact text of free-format output, blanks included. Reals, integers and logicals are
 * first put into a plain string, which fixes the leading blanks each value brings along. Whole
 * records are then built with rec, which adds the gaps between texts and values, and with the
 * step-by-step Rec, which must agree with it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "common/ffwrite.h"

namespace {

using common::put_real;
using common::rec;

struct FloatCase {
  float v;
  const char* text;
};

// The argument type chooses the form: a float prints with six or seven digits, the double in dbl
// with fifteen or sixteen.
std::string single(float v) {
  std::string s;
  put_real(s, v);
  return s;
}
std::string dbl(double v) {
  std::string s;
  put_real(s, v);
  return s;
}

TEST(common_ffwrite, SingleRealForms) {
  const float inf = std::numeric_limits<float>::infinity();
  // A value of at least 0.1 and below 10^6 once rounded to six digits prints in fixed form, with
  // fewer decimals as the whole part grows: 12.5 has two whole digits and four decimals. Other
  // nonzero finite values take seven digits and an exponent. A minus sign replaces the second
  // blank; zero and NaN drop theirs.
  const FloatCase cases[] = {
      {0.1f, "  0.100000"},
      {1.0f, "  1.00000"},
      {0.5f, "  0.500000"},
      {3.14159265f, "  3.14159"},
      {12.5f, "  12.5000"},
      {100000.0f, "  100000."},
      {123456.7f, "  123457."},
      {999999.9375f, "  9.999999E+05"},  // 10^6 at six digits: exponent form, its own seven digits
      {1e6f, "  1.000000E+06"},
      {1e-5f, "  1.000000E-05"},  // 9.99999974...E-06 carries
      {1e-4f, "  1.000000E-04"},
      {0.05f, "  5.000000E-02"},
      // Below 0.1 the form too follows the six-digit rounding: 0.09999995 is the bound.
      {std::nextafter(0.1f, 0.0f), "  0.100000"},
      {0.09999996f, "  0.100000"},
      {0.09999995f, "  9.999995E-02"},  // stored 0.0999999493...
      {FLT_MAX, "  3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "  1.401298E-45"},
      {9.999996f, "  10.0000"},
      {-2.5f, " -2.50000"},
      {-1234.5678f, " -1234.57"},
      {0.0f, "  0.000000"},
      {-0.0f, "  0.000000"},
      {inf, "  INF"},
      {-inf, " -INF"},
      {std::numeric_limits<float>::quiet_NaN(), "  NaN"},
      {-std::numeric_limits<float>::quiet_NaN(), "  NaN"},
      {2.0f / 3.0f, "  0.666667"},
      {123456.5f, "  123457."},      // exact tie, half up
      {12345.25f, "  12345.3"},      // exact tie
      {12345665.0f, "  1.234567E+07"},  // exact tie in exponent form
      {FLT_MIN, "  1.175494E-38"},
      {-0.5f, " -0.500000"},
      {3600.0f, "  3600.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(single(c.v), c.text) << "value " << c.v;
}

struct DoubleCase {
  double v;
  const char* text;
};

TEST(common_ffwrite, DoubleRealForms) {
  // The same split at fifteen digits: fixed from 0.1 to below 10^15, otherwise sixteen digits and
  // a three-digit exponent. 100000 has six whole digits, so nine decimals follow. A widened float
  // shows its binary error, 0.1f giving 0.100000001490116.
  const DoubleCase cases[] = {
      {0.1, "  0.100000000000000"},
      {static_cast<double>(0.1f), "  0.100000001490116"},
      {1.0, "  1.00000000000000"},
      {0.5, "  0.500000000000000"},
      {M_PI, "  3.14159265358979"},
      {static_cast<double>(3.14159265f), "  3.14159274101257"},
      {12.5, "  12.5000000000000"},
      {100000.0, "  100000.000000000"},
      {1e6, "  1000000.00000000"},
      {1e-5, "  1.000000000000000E-005"},
      {static_cast<double>(1e-5f), "  9.999999747378752E-006"},
      {0.05, "  5.000000000000000E-002"},
      {0.09999999999999999, "  0.100000000000000"},
      {0.09999999999999994, "  9.999999999999994E-002"},
      {5e-324, "  4.940656458412465E-324"},
      {-2.5, " -2.50000000000000"},
      {0.0, "  0.000000000000000"},
      {-0.0, "  0.000000000000000"},
      {2.0 / 3.0, "  0.666666666666667"},
      {static_cast<double>(FLT_MIN), "  1.175494350822288E-038"},
      {1e14, "  100000000000000."},
      {1e15, "  1.000000000000000E+015"},
      {999999999999999.9, "  9.999999999999999E+014"},  // 10^15 at 15 digits: exponent form
      {3e9, "  3000000000.00000"},
      {1e300, "  1.000000000000000E+300"},
      {DBL_MIN, "  2.225073858507201E-308"},
      {1000000000000.125, "  1000000000000.13"},  // exact tie, half up
      {std::sqrt(50.0), "  7.07106781186548"},
      {-0.5, " -0.500000000000000"},
      {1000.5, "  1000.50000000000"},
      {-std::numeric_limits<double>::infinity(), " -INF"},
      {std::numeric_limits<double>::quiet_NaN(), "  NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(dbl(c.v), c.text) << "value " << c.v;
}

TEST(common_ffwrite, IntegersAndLogicals) {
  // Each call appends, so one string shows the separators: two blanks before a non-negative
  // integer, one before a minus sign or a logical.
  std::string s;
  common::put_int(s, 5);
  common::put_int(s, -5);
  common::put_int(s, 2147483647);
  common::put_int(s, INT32_MIN);
  common::put_logical(s, true);
  common::put_logical(s, false);
  EXPECT_EQ(s, "  5 -5  2147483647 -2147483648 T F");
}

TEST(common_ffwrite, RecordSpacing) {
  const int32_t one = 1, two = 2, eight = 8, five = 5;
  EXPECT_EQ(rec(five), "  5");
  EXPECT_EQ(rec(one, two), "  1  2");
  EXPECT_EQ(rec(), " ");
  // Texts next to each other join without a gap, after the single blank that opens the record.
  EXPECT_EQ(rec("Date ", "05", "/", "06", "/", "2024"), " Date 05/06/2024");
  // Text after a number gets one blank of its own: "  8", a blank, then " data cells", which makes
  // two before the word.
  EXPECT_EQ(rec("contains ", eight, " data cells"), " contains   8  data cells");
  EXPECT_EQ(rec(eight, " cells completed"), "  8  cells completed");
  EXPECT_EQ(rec(one, two, 3600.0f), "  1  2  3600.00");
  EXPECT_EQ(rec(true), " T");
  EXPECT_EQ(rec("a", true), " a T");
  EXPECT_EQ(rec(true, "a"), " T a");
  EXPECT_EQ(rec("Press RETURN to exit"), " Press RETURN to exit");
  EXPECT_EQ(rec("Saturated infiltration model will be used for cells in zone", one, "."),
            " Saturated infiltration model will be used for cells in zone  1 .");
  // 10.0 is a double here, hence fifteen digits, where 3600.0f above had six.
  EXPECT_EQ(rec("Rectangular cells ", 10.0, " X ", 5.0),
            " Rectangular cells   10.0000000000000  X   5.00000000000000");
  EXPECT_EQ(rec(30.0, "  :  ", 30.0), "  30.0000000000000   :    30.0000000000000");
  EXPECT_EQ(rec(-1.5f, -2), " -1.50000 -2");
}

TEST(common_ffwrite, IncrementalBuilderMatchesVariadic) {
  common::Rec r;
  // The builder sees one item at a time, yet must choose the same gaps as rec, for a std::string
  // as for a literal.
  r.item("Cell ").item(int32_t{3}).item(std::string(" of ")).item(int32_t{9});
  EXPECT_EQ(r.str(), rec("Cell ", int32_t{3}, " of ", int32_t{9}));
  EXPECT_EQ(r.str(), " Cell   3  of   9");
}

}  // namespace
