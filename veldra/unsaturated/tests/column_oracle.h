// Independent solutions of the linearised unsaturated column for the tests:
// u_t = u_zz - u_z on 0 <= z <= L (z the scaled depth), u - u_z = 1 at the
// surface, u = 0 at the base, u = 0 at t = 0.  u is the conductivity change
// as a fraction of the step of the surface flux; the basal flux change is
// -u_z(L).
#pragma once

#include <cmath>
#include <vector>

namespace column_oracle {

// Eigenfunction series: u = 1 - e^(z-L) + e^(z/2 - t/4) sum c_n e^(-l^2 t)
// sin(l (L - z)) over the roots of tan(l L) + 2 l = 0, enough roots for
// times from tmin on.
class Series {
 public:
  Series(double L, double tmin) : L_(L) {
    const double pi = std::acos(-1.0);
    const double lmax = std::sqrt(60 / tmin) + 10;
    for (int n = 1; (n - 0.5) * pi / L < lmax; ++n) {
      double lo = (n - 0.5) * pi / L, hi = n * pi / L;   // f(lo) and f(hi) differ in sign
      const auto f = [&](double x) { return std::sin(x * L) + 2 * x * std::cos(x * L); };
      const bool neg_lo = f(lo) < 0;
      for (int k = 0; k < 200 && hi - lo > 1e-15 * hi; ++k) {
        const double mid = 0.5 * (lo + hi);
        ((f(mid) < 0) == neg_lo ? lo : hi) = mid;
      }
      const double l = 0.5 * (lo + hi);
      // On a root sin(l L) = -2 l cos(l L), so cos(l L) = (-1)^n / sqrt(1 + 4 l^2)
      // (taken so, not from the rounded root) and the norm of the sine is
      // L/2 + cos^2; the initial state 1 - e^(z-L) projects onto it with
      // 2 l cos(l L) / ((1/4 + l^2) norm).
      const double cosl = (n % 2 ? -1.0 : 1.0) / std::sqrt(1 + 4 * l * l);
      const double norm = L / 2 + cosl * cosl;
      c_.push_back(2 * l * cosl / ((0.25 + l * l) * norm));
      lam_.push_back(l);
    }
  }
  double profile(double z, double t) const {
    double s = 0;
    for (size_t n = 0; n < lam_.size(); ++n)
      s += c_[n] * std::exp(-lam_[n] * lam_[n] * t) * std::sin(lam_[n] * (L_ - z));
    return 1 - std::exp(z - L_) + std::exp(z / 2 - t / 4) * s;
  }
  double basal(double t) const {
    double s = 0;
    for (size_t n = 0; n < lam_.size(); ++n)
      s += c_[n] * lam_[n] * std::exp(-lam_[n] * lam_[n] * t);
    return 1 + std::exp(L_ / 2 - t / 4) * s;
  }

 private:
  double L_;
  std::vector<double> lam_, c_;
};

// Fine finite differences (central in space, Crank-Nicolson after a few
// implicit Euler steps) up to time t: the profile at the N + 1 nodes.
inline std::vector<double> finite_differences(double L, double t, int N, int steps) {
  const double h = L / N, dt = t / steps;
  std::vector<double> u(N + 1, 0.0), a(N + 1), b(N + 1), c(N + 1), d(N + 1);
  const double A = 1 / (h * h) + 1 / (2 * h), C = 1 / (h * h) - 1 / (2 * h), B = -2 / (h * h);
  for (int s = 0; s < steps; ++s) {
    const double th = s < 4 ? 1.0 : 0.5;   // weight of the new time level
    // node i: (u_new - u)/dt = th L(u_new) + (1 - th) L(u), L(u)_i = C u_{i+1} + B u_i + A u_{i-1}
    // (z grows downwards: u_{i-1} is above); ghost above node 0 from u - u_z = 1:
    // u_{-1} = u_1 - 2 h (u_0 - 1)
    for (int i = 0; i < N; ++i) {
      double lo = A, di = B, up = C, rhs_const = 0;
      if (i == 0) {
        up = C + A;
        di = B - 2 * h * A;
        lo = 0;
        rhs_const = 2 * h * A;
      }
      const double Lu = (i > 0 ? lo * u[i - 1] : 0) + di * u[i] + up * u[i + 1] + rhs_const;
      a[i] = -th * dt * lo;
      b[i] = 1 - th * dt * di;
      c[i] = -th * dt * up;
      d[i] = u[i] + (1 - th) * dt * Lu + th * dt * rhs_const;
    }
    // node N stays 0: eliminate
    for (int i = 1; i < N; ++i) {
      const double w = a[i] / b[i - 1];
      b[i] -= w * c[i - 1];
      d[i] -= w * d[i - 1];
    }
    u[N] = 0;
    u[N - 1] = d[N - 1] / b[N - 1];
    for (int i = N - 2; i >= 0; --i) u[i] = (d[i] - c[i] * u[i + 1]) / b[i];
  }
  return u;
}

}  // namespace column_oracle
