#include "veldra/saturated/calerf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using veldra::calerf;
using veldra::derfc;

struct Check {
  double x;
  double erfc;
};

// Values of the approximations evaluated step by step in IEEE double.
TEST(veldra_saturated_calerf, PublishedCheckValuesExactly) {
  const Check cases[] = {
      {0.3, 0.6713732405408727},        {0.46875, 0.5073865267820621},
      {0.5, 0.4795001221869535},        {1.0, 0.15729920705028516},
      {2.5, 0.000406952017444959},      {4.0, 1.541725790028002e-08},
      {4.5, 1.9661604415428873e-10},    {10.0, 2.0884875837625446e-45},
      {26.5, 2.2109076642637343e-307},  {-1.0, 1.8427007929497148},
  };
  for (const Check& c : cases) EXPECT_EQ(derfc(c.x), c.erfc) << "x = " << c.x;
}

TEST(veldra_saturated_calerf, SpecialValuesAndRangeEnds) {
  EXPECT_EQ(derfc(0.0), 1.0);
  EXPECT_EQ(derfc(-0.0), 1.0);
  for (double x : {26.543, 26.6, 1e300, std::numeric_limits<double>::infinity()})
    EXPECT_EQ(derfc(x), 0.0) << x;
  for (double x : {-26.543, -30.0, -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(derfc(x), 2.0) << x;
  EXPECT_TRUE(std::isnan(derfc(std::nan(""))));
  // Below XSMALL the square is taken as 0: 1 - x*A4/B4.
  const double x = 1e-17;
  EXPECT_EQ(derfc(x), 1.0 - x * 3.20937758913846947E+03 / 2.84423683343917062E+03);
}

TEST(veldra_saturated_calerf, OtherFormsOfTheFamily) {
  double r = 0;
  calerf(0.5, r, 0);
  EXPECT_EQ(r, 0.5204998778130465);
  double rn = 0;
  calerf(-0.5, rn, 0);
  EXPECT_EQ(rn, -r);  // erf is odd
  calerf(0.5, r, 2);
  EXPECT_EQ(r, 0.6156903441929259);
  calerf(1e8, r, 2);
  EXPECT_EQ(r, 0.56418958354775628695 / 1e8);
  calerf(3e307, r, 2);
  EXPECT_EQ(r, 0.0);
  calerf(-27.0, r, 2);
  EXPECT_EQ(r, 1.79e308);
  calerf(5.0, r, 0);
  EXPECT_EQ(r, 1.0 - derfc(5.0));
}

// Across all three ranges the approximations agree with the platform function
// to a few units in the last place.
TEST(veldra_saturated_calerf, CloseToPlatformErfc) {
  for (double x = -6.0; x <= 26.0; x += 0.0137) {
    const double ref = std::erfc(x);
    const double got = derfc(x);
    EXPECT_LE(std::fabs(got - ref), 8 * std::numeric_limits<double>::epsilon() * ref) << "x = " << x;
  }
}

}  // namespace
