// Error-function family in double precision by rational Chebyshev
// approximations (erf, erfc, exp(x*x)*erfc).
#pragma once

#include <cstdint>

namespace veldra {

// JINT 0: erf(ARG); 1: erfc(ARG); 2: exp(ARG^2) * erfc(ARG).
void calerf(double ARG, double& RESULT, int32_t JINT);

// Complementary error function; the only form the models use.
double derfc(double X);

}  // namespace veldra
