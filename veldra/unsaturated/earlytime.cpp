#include "veldra/unsaturated/earlytime.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "veldra/saturated/calerf.h"

namespace veldra {
namespace {

constexpr double kPi = 3.141592653589793;

// Exponentially scaled erfc: exp(x^2) erfc(x).
double erfcx(double x) {
  double v;
  calerf(x, v, 2);
  return v;
}

// Response of the semi-infinite column at depth x.  Every exponential has a
// non-positive argument: exp(x) erfc(b) is written exp(-a^2) erfcx(b).
double semi_infinite(double x, double TSTAR) {
  const double s = 2 * std::sqrt(TSTAR);
  const double a = (x - TSTAR) / s, b = (x + TSTAR) / s;
  const double E = std::exp(-a * a);
  return 0.5 * derfc(a) + std::sqrt(TSTAR / kPi) * E - 0.5 * (1 + x + TSTAR) * E * erfcx(b);
}

}  // namespace

double early_switch(double SMT, double LSTAR) {
  if (LSTAR >= 40) return std::numeric_limits<double>::infinity();
  return SMT * std::min(1.0, LSTAR * LSTAR);
}

double early_profile(double zeta, double TSTAR, double LSTAR) {
  return semi_infinite(zeta, TSTAR) -
         std::exp(zeta - LSTAR) * semi_infinite(2 * LSTAR - zeta, TSTAR);
}

double early_basal(double TSTAR, double LSTAR) {
  const double s = 2 * std::sqrt(TSTAR);
  const double a0 = (LSTAR - TSTAR) / s, b0 = (LSTAR + TSTAR) / s;
  const double E0 = std::exp(-a0 * a0);
  return 0.5 * derfc(a0) - std::sqrt(TSTAR / kPi) * E0 +
         0.5 * (3 + LSTAR + TSTAR) * E0 * erfcx(b0);
}

}  // namespace veldra
