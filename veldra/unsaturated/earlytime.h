// Early-time response of the linearised unsaturated column to a step of the
// surface flux: the semi-infinite solution with one image at the base, where
// the conductivity stays at saturation.  Lengths are scaled by the exponent
// (zeta = AL Z, LSTAR = AL D), time is the dimensionless t*; the results are
// fractions of the step (q - QA).
#pragma once

namespace veldra {

// Dimensionless time below which the closed forms replace the eigenvalue
// series: SMT min(1, LSTAR^2), and every time for a zone so thick
// (LSTAR >= 40) that the series cancels badly.
double early_switch(double SMT, double LSTAR);

// Conductivity change at depth zeta (0 <= zeta < LSTAR) at time TSTAR > 0.
double early_profile(double zeta, double TSTAR, double LSTAR);

// Change of the flux through the base at time TSTAR > 0.
double early_basal(double TSTAR, double LSTAR);

}  // namespace veldra
