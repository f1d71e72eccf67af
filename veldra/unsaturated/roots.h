// Eigenvalues of the unsaturated series: the positive roots of
// f(x) = sin(A x) + B x cos(A x), B = 2, one in each interval of length pi/A.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/array1.h"

namespace veldra {

// First NMAX roots in ascending order in R(1..NMAX); A = BETA * D.  EPS offsets
// the first bracket from the trivial root and is the bisection tolerance.
void roots(int32_t NMAX, common::Array1<double>& R, double D, double BETA, double EPS, double PI);

// Up to MMAX halvings of the bracket [RTB, RTB + DX], keeping RTB where f <= 0.
// IMAX: the halving at which the stop test was met, 0 when never.
void dbsct(int32_t MMAX, double EPS, double A, double B, double& RTB, double& DX, double& X0,
           int32_t& IMAX);

// Factors formed from the roots R(1..NMAX) and a few cell values `head` stay
// valid while these are unchanged.  Returns true when `key` already holds
// them; otherwise stores them in `key` and returns false.
bool same_root_key(std::vector<double>& key, const double* head, size_t nhead,
                   const common::Array1<double>& R, int32_t NMAX);

}  // namespace veldra
