/*
 * Pins the text of fixed-width number fields: general, fixed-point, exponent and integer. Results
 * are compared as whole strings, so a change in width, blanks, rounding or sign shows up. The
 * tables cover carries across the limits of a form, fields too narrow for their value, and NaN and
 * infinity.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "common/fixfmt.h"
#include "common/textio.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string g(double v, int w, int d, bool keep_e = false) {
  std::string s;
  common::fmt_g(s, v, w, d, keep_e);
  return s;
}

// The grid writer's text: G12.4 with its blanks removed.
std::string grid_text(float v) {
  return std::string(common::ltrim(common::rtrim(g(v, 12, 4))));
}

struct GridCase {
  float v;
  const char* text;
};

TEST(common_fixfmt, GeneralFourDigitsOfSingleValues) {
  // The form is chosen after rounding to four digits: 9999.4 stays fixed as 9999., but 9999.5
  // rounds to 10000 and becomes 0.1000E+05, while 0.09996 rounds up to 0.1000 and is fixed.
  const GridCase cases[] = {
      {0.123456f, "0.1235"},   {1.23456f, "1.235"},       {12.3456f, "12.35"},
      {123.456f, "123.5"},     {1234.56f, "1235."},       {12345.6f, "0.1235E+05"},
      {0.05f, "0.5000E-01"},   {-3.4e38f, "-0.3400E+39"}, {0.09996f, "0.1000"},
      {0.0999f, "0.9990E-01"}, {1.0625f, "1.063"},        {0.15625f, "0.1563"},
      {1234.5f, "1235."},      {9.9996f, "10.00"},        {0.99996f, "1.000"},
      {1e-30f, "0.1000E-29"},  {0.0001f, "0.1000E-03"},   {-0.09996f, "-0.1000"},
      {999.95f, "1000."},      {-0.5f, "-0.5000"},        {1.5f, "1.500"},
      {-9999.0f, "-9999."},    {-9999.05f, "-9999."},     {1e-45f, "0.1401E-44"},
      {FLT_MAX, "0.3403E+39"}, {9999.5f, "0.1000E+05"},   {9999.4f, "9999."},
      {0.0f, "0.0000"},        {-0.0f, "0.0000"},         {0.99994f, "0.9999"},
      {6.0f, "6.000"},         {-1234.5f, "-1235."},      {617.25f * 2, "1235."},
  };
  for (const auto& c : cases) EXPECT_EQ(grid_text(c.v), c.text) << "value " << c.v;
}

TEST(common_fixfmt, GeneralFieldLayout) {
  // Fixed form leaves the last four columns blank, where an exponent would stand: 1.500 ends at
  // column eight of twelve.
  EXPECT_EQ(g(1.5, 12, 4), "   1.500    ");
  EXPECT_EQ(g(12345.6f, 12, 4), "  0.1235E+05");
  EXPECT_EQ(g(0.099996, 12, 5), " 0.10000    ");
  EXPECT_EQ(g(0.0, 12, 5), " 0.00000    ");
  EXPECT_EQ(g(99999.5, 12, 5), " 0.10000E+06");  // five whole digits after rounding
  EXPECT_EQ(g(99999.4, 12, 5), "  99999.    ");
  EXPECT_EQ(g(-2.5, 12, 5), " -2.5000    ");
  EXPECT_EQ(g(3600.0, 14, 8), " 3600.0000    ");
  // 1e-120 is 0.1E-119. A three-digit exponent drops its E to stay within four columns; with
  // keep_e the E remains and the text has thirteen characters, one more than the width asked for.
  EXPECT_EQ(g(1e-120, 12, 5), " 0.10000-119");
  EXPECT_EQ(g(1e-120, 12, 5, true), " 0.10000E-119");
  EXPECT_EQ(g(-1e-120, 12, 5), "-0.10000-119");
  // NaN and infinity go against the right edge, without the four blanks.
  EXPECT_EQ(g(kNaN, 12, 5), "         NaN");
  EXPECT_EQ(g(kInf, 12, 5), "         INF");
  EXPECT_EQ(g(-kInf, 12, 5), "        -INF");
  EXPECT_EQ(g(0.0999999995, 14, 8), "0.10000000    ");  // rounds up to 0.1 at 8 decimals
  EXPECT_EQ(g(0.0999999949, 14, 8), "0.99999995E-01");
}

struct FCase {
  double v;
  int w, d;
  const char* text;
};

TEST(common_fixfmt, FixedPoint) {
  // The zero before the point gives way when the field has no room for it: 0.5 in three columns is
  // .50. A value that still does not fit fills the field with asterisks, and a result of all zeros
  // loses its minus sign.
  const FCase cases[] = {
      {2.5, 5, 0, "   3."},        {3.5, 5, 0, "   4."},     {0.125, 6, 2, "  0.13"},
      {-0.125, 6, 2, " -0.13"},    {0.375, 6, 2, "  0.38"},  {0.5, 3, 2, ".50"},
      {-0.5, 4, 2, "-.50"},        {-0.001, 6, 2, "  0.00"}, {1234.5, 4, 1, "****"},
      {kNaN, 5, 2, "  NaN"},       {-kInf, 3, 1, "***"},     {kInf, 3, 1, "INF"},
      {1e30, 8, 2, "********"},    {0.0, 5, 3, "0.000"},     {1.0 / 3.0, 10, 8, "0.33333333"},
      {1000000000000.125, 17, 2, " 1000000000000.13"},
  };
  for (const auto& c : cases) {
    std::string s;
    common::fmt_f(s, c.v, c.w, c.d);
    EXPECT_EQ(s, c.text) << c.v << " F" << c.w << "." << c.d;
  }
}

TEST(common_fixfmt, Exponent) {
  // Rounding may carry into the exponent: -9.9996 to four digits is 1000 with exponent 2, and the
  // leading zero is given up to fit ten columns.
  const FCase cases[] = {
      {0.15625, 11, 4, " 0.1563E+00"}, {1234.5, 10, 3, " 0.123E+04"}, {0.0, 10, 3, " 0.000E+00"},
      {-1e-100, 12, 4, " -0.1000E-99"}, {1e-101, 11, 4, " 0.1000-100"}, {1e5, 8, 3, ".100E+06"},
      {1e5, 6, 3, "******"},             {kNaN, 6, 3, "   NaN"},        {-9.9996, 10, 4, "-.1000E+02"},
  };
  for (const auto& c : cases) {
    std::string s;
    common::fmt_e(s, c.v, c.w, c.d);
    EXPECT_EQ(s, c.text) << c.v << " E" << c.w << "." << c.d;
  }
  std::string s;
  common::fmt_e(s, 1e-101, 11, 4, true);
  EXPECT_EQ(s, " 0.1000E-100");
}

TEST(common_fixfmt, Integer) {
  std::string s;
  // One string collects the fields: -42 fills its three columns exactly, and 12345 cannot fit
  // four.
  common::fmt_i(s, 42, 5);
  common::fmt_i(s, -42, 3);
  common::fmt_i(s, 12345, 4);
  common::fmt_i(s, 0, 1);
  EXPECT_EQ(s, "   42-42****0");
}

}  // namespace
