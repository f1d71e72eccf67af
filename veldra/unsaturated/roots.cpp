#include "veldra/unsaturated/roots.h"

#include <algorithm>
#include <cmath>

namespace veldra {
namespace {

double eigen_f(double A, double B, double x) { return std::sin(A * x) + B * x * std::cos(A * x); }

// Newton steps from X0 after the coarse bisection; bisection resumes when a
// converged step leaves the bracket, and ends the search after 100 steps.
double newton_root(double A, double B, double EPS, double RLB, double RUB, double& RTB,
                   double& DX, double X0) {
  int32_t IMAX = 0;
  double before = std::nan("");   // the estimate two steps back
  for (int32_t I = 1; I <= 100; ++I) {
    const double F = eigen_f(A, B, X0);
    const double DF = (A + B) * std::cos(A * X0) - A * B * X0 * std::sin(A * X0);
    const double X1 = X0 - F / DF;
    if (std::fabs((X1 - X0) / X0) < EPS) {
      if (RLB < X1 && X1 < RUB) return X1;
      dbsct(200, EPS, A, B, RTB, DX, X0, IMAX);
      if (IMAX >= 1) return X0;
      before = std::nan("");
    } else {
      // Steps that alternate between two values never meet the test: the
      // remaining ones would change nothing before the final bisection.
      if (X1 == before) break;
      before = X0;
      X0 = X1;
    }
  }
  dbsct(200, EPS, A, B, RTB, DX, X0, IMAX);
  return X0;
}

}  // namespace

void dbsct(int32_t MMAX, double EPS, double A, double B, double& RTB, double& DX, double& X0,
           int32_t& IMAX) {
  IMAX = 0;
  for (int32_t M = 1; M <= MMAX; ++M) {
    DX = DX / 2;
    X0 = RTB + DX;
    const double FM = eigen_f(A, B, X0);
    if (FM <= 0) RTB = X0;
    if (FM == 0 || std::isnan(FM) || std::fabs(DX) <= EPS) {
      IMAX = M;
      return;
    }
  }
}

void roots(int32_t NMAX, common::Array1<double>& R, double D, double BETA, double EPS, double PI) {
  const double A = BETA * D;
  const double B = 2;
  for (int32_t N = 1; N <= NMAX; ++N) {
    const double RLB = (PI / A) * (N - 1) + EPS;
    const double RUB = (PI / A) * N;
    double RTB, DX;
    if (eigen_f(A, B, RLB) < 0) {
      RTB = RLB;
      DX = RUB - RLB;
    } else {
      RTB = RUB;
      DX = RLB - RUB;
    }
    double X0 = 0;
    int32_t IMAX = 0;
    dbsct(5, EPS, A, B, RTB, DX, X0, IMAX);
    R(N) = IMAX >= 1 ? X0 : newton_root(A, B, EPS, RLB, RUB, RTB, DX, X0);
  }
}

bool same_root_key(std::vector<double>& key, const double* head, size_t nhead,
                   const common::Array1<double>& R, int32_t NMAX) {
  const size_t n = nhead + static_cast<size_t>(std::max(NMAX, 0));
  bool same = key.size() == n && std::equal(head, head + nhead, key.begin());
  for (int32_t k = 1; same && k <= NMAX; ++k) same = key[nhead + static_cast<size_t>(k - 1)] == R(k);
  if (same) return true;
  key.assign(head, head + nhead);
  for (int32_t k = 1; k <= NMAX; ++k) key.push_back(R(k));
  return false;
}

}  // namespace veldra
