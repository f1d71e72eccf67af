/*
 * Computes the transient head at one depth node as a sum over rainfall periods: each rate times
 * the response to the period's start minus the response to its end. finite_sum takes responses
 * from a FiniteDepthSeries, through a ResponseCache if the caller passes one; infinite_head uses
 * the closed form in scaled time, with a separate limit at the surface. Series runs report to the
 * caller's SeriesTally, whose LCV, NCCS and NV pointers must be set beforehand. A cache must be
 * reserved before use and advanced with next_cell for each new cell, because its keys do not
 * identify the cell.
 */
#include "veldra/saturated/series.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "veldra/saturated/calerf.h"
#include "veldra/saturated/depthnode.h"

namespace veldra {

int32_t terms_start(int32_t MMAX) {
  // Added in 64 bits, so the largest int32 MMAX stays put instead of overflowing; MMAX = 100 gives
  // 101, above any count a series can report.
  const int64_t n = static_cast<int64_t>(MMAX) + 1;
  return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

void log_series_terms(common::TextOut& log, int32_t NMX, int32_t NMN, int32_t NCCS) {
  log.rec("Max. terms used by error-function series", NMX);
  log.rec("Min. terms used by error-function series", NMN);
  log.rec("Saturated-zone nonconvergent cells: ");
  log.rec(NCCS);
}

FiniteDepthSeries::FiniteDepthSeries(double DIF, double B1, float ZMAX, int32_t MMAX, double PI)
    : B1SQ_(B1 * B1), DIF_(DIF), DLZ_(ZMAX), ZMAX_(ZMAX), MMAX_(MMAX), SQPI_(std::sqrt(PI)) {}

double FiniteDepthSeries::response(double t, double Z, SeriesTally& tally) const {
  if (!(t > 0)) return 0.0;
  double T1 = std::sqrt(t * DIF_ / B1SQ_);
  // Keeps the divisions by twoT1 below finite when the square root comes out as zero.
  if (T1 < kSp1em29) T1 = kSp1em29;
  const double depth_below = ZMAX_ - Z;
  const double twoT1 = 2 * T1;
  double sum = 0, TOL = 0, DELT1 = 0;
  int32_t N1 = 0;
  for (int32_t N = 1; N <= MMAX_; ++N) {
    const double RN = N;
    // With ZMAX = 3 and Z = 1, depth_below is 2: the first pair of images lies at distances 1 and
    // 5, the second at 7 and 11.
    const double AR1 = ((2 * RN - 1) * DLZ_ - depth_below) / twoT1;
    const double AR2 = ((2 * RN - 1) * DLZ_ + depth_below) / twoT1;
    const double F1 = std::exp(-AR1 * AR1) / SQPI_ - AR1 * derfc(AR1);
    const double F2 = std::exp(-AR2 * AR2) / SQPI_ - AR2 * derfc(AR2);
    const double OLD = sum;
    // Taken from the sum before this pair, so it is 0 on the first pass; a nonzero first pair
    // needs a second one to show convergence, and with MMAX = 1 it counts as nonconvergent.
    TOL = sum / 10000;
    sum = (sum + F1) + F2;
    DELT1 = std::fabs(sum - OLD);
    N1 = N;
    // Negated so that a NaN change ends the loop too.
    if (!(DELT1 > TOL)) break;
  }
  if (DELT1 > TOL) tally.nonconvergent();
  tally.used(N1);
  return 2 * T1 * sum;
}

void ResponseCache::reserve(int64_t nodes, int64_t per_node) {
  per_node_ = std::max<int64_t>(per_node, 1);
  size_t size = 2;
  shift_ = 63;
  // For per_node = 3 this gives 8 slots and shift 61, the top three hash bits choosing the slot.
  // At least half the slots stay free, which is what ends the probe loops in find and insert.
  while (size < static_cast<size_t>(2 * per_node_)) {
    size *= 2;
    --shift_;
  }
  mask_ = size - 1;
  table_.assign(static_cast<size_t>(std::max<int64_t>(nodes, 0)) * size, Entry{});
  used_.assign(static_cast<size_t>(std::max<int64_t>(nodes, 0)) + 1, 0);
  gen_ = 1;
}

void ResponseCache::next_cell() {
  // Makes all stored entries stale without clearing the table.
  ++gen_;
  std::fill(used_.begin(), used_.end(), 0);
}

size_t ResponseCache::home(int64_t J, double t) const {
  const uint64_t h = std::bit_cast<uint64_t>(t) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(J - 1) * (mask_ + 1) + static_cast<size_t>(h >> shift_);
}

const double* ResponseCache::find(int64_t J, double t) const {
  const size_t base = static_cast<size_t>(J - 1) * (mask_ + 1);
  size_t k = home(J, t) - base;
  for (;;) {
    const Entry& e = table_[base + k];
    // Nothing is removed within a generation, so a stale slot proves that t is not further along
    // the chain.
    if (e.gen != gen_) return nullptr;
    if (e.t == t) return &e.rf;
    k = (k + 1) & mask_;
  }
}

void ResponseCache::insert(int64_t J, double t, double rf) {
  // An existing t is not looked for: call find first, or a duplicate uses up capacity.
  if (used_[static_cast<size_t>(J)] >= per_node_) return;
  ++used_[static_cast<size_t>(J)];
  const size_t base = static_cast<size_t>(J - 1) * (mask_ + 1);
  size_t k = home(J, t) - base;
  while (table_[base + k].gen == gen_) k = (k + 1) & mask_;
  table_[base + k] = Entry{t, rf, gen_};
}

double infinite_response(double tau, double PI) {
  if (!(tau > 0)) return 0.0;
  const double X1 = 1 / tau;
  const double X2 = 1 / std::sqrt(tau);
  const double RF1 = std::sqrt(1 / (X1 * PI)) * std::exp(-X1);
  const double RF2 = derfc(X2);
  return RF1 - RF2;
}

double finite_sum(const VeldraRun& r, const FiniteDepthSeries& s, int64_t I, double t, double Z,
                  bool single_time, SeriesTally& tally, CachedNode node) {
  const auto response = [&](double e) {
    if (!node.cache || !(e > 0)) return s.response(e, Z, tally);
    if (const double* v = node.cache->find(node.J, e)) return *v;
    const double v = s.response(e, Z, tally);
    node.cache->insert(node.J, e, v);
    return v;
  };
  double RF = 0;
  // NaN equals nothing, so the first period evaluated computes its own start response.
  double prev_t = std::numeric_limits<double>::quiet_NaN(), prev_r = 0;
  const float tf = static_cast<float>(t);
  for (int32_t M = 1; M <= r.in.NPER; ++M) {
    const float RIK = r.grids.RIK(slot_index(r.in.IMAX, M, I));
    double TDIF1, TDIF2;
    if (single_time) {
      if (RIK == 0) continue;
      TDIF1 = static_cast<float>(tf - r.in.CAPT(M));
      TDIF2 = static_cast<float>(tf - r.in.CAPT(M + 1));
    } else {
      TDIF1 = t - r.in.CAPT(M);
      TDIF2 = t - r.in.CAPT(M + 1);
    }
    // A period starting where the previous one ended repeats its end response.
    const double RFA = TDIF1 == prev_t ? prev_r : response(TDIF1);
    const double RFB = response(TDIF2);
    prev_t = TDIF2;
    prev_r = RFB;
    RF = RF + RIK * (RFA - RFB);
  }
  return RF;
}

double infinite_scale(float DIF, double B1) {
  return static_cast<double>(4.0f * DIF) / (B1 * B1);
}

double infinite_sum(const VeldraRun& r, int64_t I, double DEN, double t, double Z) {
  // Returns before CAPT(1) is read for a run without periods.
  if (r.in.NPER < 1) return 0.0;
  const double PI = r.model.PI;
  // Z must not be 0 here, since TSTAR divides by ZSTAR; infinite_head handles that depth itself.
  const double ZSTAR = Z * Z / DEN;
  const double TSTAR = t / ZSTAR;
  // The end of a period is the start of the next: each boundary is evaluated once.
  double RFA = infinite_response(TSTAR - r.in.CAPT(1) / ZSTAR, PI);
  double RF = 0;
  for (int32_t N = 1; N <= r.in.NPER; ++N) {
    const float RIK = r.grids.RIK(slot_index(r.in.IMAX, N, I));
    const double TDIF2 = TSTAR - r.in.CAPT(N + 1) / ZSTAR;
    const double RFB = infinite_response(TDIF2, PI);
    RF = RF + RIK * (RFA - RFB);
    RFA = RFB;
  }
  return RF;
}

namespace {

double root_of_elapsed(double t) { return t > 0 ? std::sqrt(t) : 0.0; }

}  // namespace

double infinite_head(const VeldraRun& r, int64_t I, double DEN, double t, double Z, double& RF) {
  if (Z != 0) {
    RF = infinite_sum(r, I, DEN, t, Z);
    return Z * RF;
  }
  const double D1 = DEN / 4;
  double sum = 0;
  for (int32_t M = 1; M <= r.in.NPER; ++M) {
    const float RIK = r.grids.RIK(slot_index(r.in.IMAX, M, I));
    sum = sum + RIK * (root_of_elapsed(t - r.in.CAPT(M)) - root_of_elapsed(t - r.in.CAPT(M + 1)));
  }
  // For large tau the response tends to sqrt(tau / pi); with tau = t DEN / Z^2, multiplying by Z
  // cancels the depth and leaves 2 sqrt(D1 t / pi).
  RF = 2 * std::sqrt(D1 / r.model.PI) * sum;
  return RF;
}

}  // namespace veldra
