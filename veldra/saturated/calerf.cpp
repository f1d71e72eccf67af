/*
 * Computes the error function family with rational approximations, one for each of three ranges of
 * |X|. JINT picks the form: 0 gives erf(X), 1 gives erfc(X) and 2 gives exp(X*X)*erfc(X). The
 * small range finishes on its own; the other two work out the result for |X| and share a last step
 * that applies the sign and the form. derfc is the entry for plain erfc.
 */
#include "veldra/saturated/calerf.h"

#include <array>
#include <cmath>
#include <limits>

namespace veldra {
namespace {

static_assert(std::numeric_limits<double>::is_iec559, "IEEE double precision required");

constexpr double THRESH = 0.46875;
constexpr double XSMALL = 1.11e-16;
constexpr double XBIG = 26.543;
constexpr double XHUGE = 6.71e7;
constexpr double XMAX = 2.53e307;
constexpr double XNEG = -26.628;
constexpr double XINF = 1.79e308;
constexpr double SIXTEN = 16.0;
constexpr double SQRPI = 0.56418958354775628695;
constexpr double HALF = 0.5, ONE = 1.0, TWO = 2.0, ZERO = 0.0;

// One-based in the formulas: A[0] is A1.
constexpr double A[5] = {3.16112374387056560E+00, 1.13864154151050156E+02, 3.77485237685302021E+02,
                         3.20937758913846947E+03, 1.85777706184603153E-01};
constexpr double B[4] = {2.36012909523441209E+01, 2.44024637934444173E+02, 1.28261652607737228E+03,
                         2.84423683343917062E+03};
constexpr double C[9] = {5.64188496988670089E-01, 8.88314979438837594E+00, 6.61191906371416295E+01,
                         2.98635138197400131E+02, 8.81952221241769090E+02, 1.71204761263407058E+03,
                         2.05107837782607147E+03, 1.23033935479799725E+03, 2.15311535474403846E-08};
constexpr double D[8] = {1.57449261107098347E+01, 1.17693950891312499E+02, 5.37181101862009858E+02,
                         1.62138957456669019E+03, 3.29079923573345963E+03, 4.36261909014324716E+03,
                         3.43936767414372164E+03, 1.23033935480374942E+03};
constexpr double P[6] = {3.05326634961232344E-01, 3.60344899949804439E-01, 1.25781726111229246E-01,
                         1.60837851487422766E-02, 6.58749161529837803E-04, 1.63153871373020978E-02};
constexpr double Q[5] = {2.56852019228982242E+00, 1.87295284992346047E+00, 5.27905102951428412E-01,
                         6.05183413124413191E-02, 2.33520497626869185E-03};

// exp(-YSQ*YSQ) for every YSQ = k/16 below XBIG.  YSQ and its square are exact,
// so each entry has the bits of the call it replaces; the models evaluate the
// error function ~10^8 times a run, and this saves one exp in each.
constexpr int kSteps = 425;
// The table is built once, on the first call, and then shared. The last entry is k = 424, or 26.5;
// the next step, 26.5625, already lies above XBIG. Raising XBIG would call for more entries to
// keep the table covering its range.
const std::array<double, kSteps>& exp_of_steps() {
  static const std::array<double, kSteps> table = [] {
    std::array<double, kSteps> t{};
    for (int k = 0; k < kSteps; ++k) {
      const double YSQ = k / SIXTEN;
      t[static_cast<size_t>(k)] = std::exp(-YSQ * YSQ);
    }
    return t;
  }();
  return table;
}

// exp(-Y*Y) applied in two factors so the large argument keeps its precision.
double times_exp_neg_sq(double Y, double RESULT) {
  // Y is cut down to a multiple of 1/16, whose square is exact, and the small rest goes into DEL.
  // For Y = 1.3, K is 20, YSQ is 1.25 and DEL is 0.05 x 2.55 = 0.1275; 1.5625 + 0.1275 makes the
  // full 1.69.
  const double K = std::trunc(Y * SIXTEN);
  const double YSQ = K / SIXTEN;
  const double DEL = (Y - YSQ) * (Y + YSQ);
  // The range test must come before the cast: a NaN fails it and goes to std::exp, where
  // converting it to an index would be undefined.
  const double first = K >= 0 && K < kSteps ? exp_of_steps()[static_cast<size_t>(K)]
                                            : std::exp(-YSQ * YSQ);
  return first * std::exp(-DEL) * RESULT;
}

}  // namespace

void calerf(double ARG, double& RESULT, int32_t JINT) {
  const double X = ARG;
  double Y = std::fabs(X);
  if (Y <= THRESH) {
    double YSQ = ZERO;
    // Below XSMALL the square is too small to affect the result, so it stays 0 and cannot
    // underflow.
    if (Y > XSMALL) YSQ = Y * Y;
    double XNUM = A[4] * YSQ;
    // The denominator's leading coefficient is an implied 1, which is why B has one entry fewer
    // than A. A's own leading coefficient is stored last.
    double XDEN = YSQ;
    for (int I = 0; I < 3; ++I) {
      XNUM = (XNUM + A[I]) * YSQ;
      XDEN = (XDEN + B[I]) * YSQ;
    }
    // The factor X carries the sign, so this branch returns without the sign step at the end.
    RESULT = X * (XNUM + A[3]) / (XDEN + B[3]);
    if (JINT != 0) RESULT = ONE - RESULT;
    if (JINT == 2) RESULT = std::exp(YSQ) * RESULT;
    return;
  }
  if (Y <= 4.0) {
    double XNUM = C[8] * Y;
    double XDEN = Y;
    for (int I = 0; I < 7; ++I) {
      XNUM = (XNUM + C[I]) * Y;
      XDEN = (XDEN + D[I]) * Y;
    }
    RESULT = (XNUM + C[7]) / (XDEN + D[7]);
    // Up to here RESULT is exp(Y*Y)*erfc(Y), which is the form for JINT 2; the other forms need
    // the exponential taken out.
    if (JINT != 2) RESULT = times_exp_neg_sq(Y, RESULT);
  } else {
    // Large range, and every argument that is not a number.
    RESULT = ZERO;
    bool done = false;
    // A NaN fails this test as well, so it runs through the formula below and comes out as NaN
    // instead of 0.
    if (Y >= XBIG) {
      if (JINT != 2 || Y >= XMAX) {
        done = true;
      } else if (Y >= XHUGE) {
        // For such large Y the correction term no longer shows in double precision, leaving 1 / (Y
        // * sqrt(pi)).
        RESULT = SQRPI / Y;
        done = true;
      }
    }
    if (!done) {
      const double YSQ = ONE / (Y * Y);
      double XNUM = P[5] * YSQ;
      double XDEN = YSQ;
      for (int I = 0; I < 4; ++I) {
        XNUM = (XNUM + P[I]) * YSQ;
        XDEN = (XDEN + Q[I]) * YSQ;
      }
      RESULT = YSQ * (XNUM + P[4]) / (XDEN + Q[4]);
      RESULT = (SQRPI - RESULT) / Y;
      if (JINT != 2) RESULT = times_exp_neg_sq(Y, RESULT);
    }
  }
  // Sign and form.
  if (JINT == 0) {
    RESULT = (HALF - RESULT) + HALF;
    if (X < ZERO) RESULT = -RESULT;
  } else if (JINT == 1) {
    // Uses erfc(-x) = 2 - erfc(x): for X = -30 the large range leaves 0 and the result is 2.
    if (X < ZERO) RESULT = TWO - RESULT;
  } else {
    if (X < ZERO) {
      // Further down exp(X*X) would overflow, so a large finite value is returned instead.
      if (X < XNEG) {
        RESULT = XINF;
      } else {
        // The same split as in times_exp_neg_sq, with a positive exponent: X = -1.3 gives YSQ =
        // -1.25 and DEL = 0.1275. Y is reused to hold exp(X*X), and the result is twice that minus
        // the value for |X|.
        const double YSQ = std::trunc(X * SIXTEN) / SIXTEN;
        const double DEL = (X - YSQ) * (X + YSQ);
        Y = std::exp(YSQ * YSQ) * std::exp(DEL);
        RESULT = (Y + Y) - RESULT;
      }
    }
  }
}

double derfc(double X) {
  const int32_t JINT = 1;
  double RESULT = 0.0;
  calerf(X, RESULT, JINT);
  return RESULT;
}

}  // namespace veldra
