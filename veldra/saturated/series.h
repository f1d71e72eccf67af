// Transient responses of the saturated zone to the start of a constant surface
// flux: the finite-depth image series and the infinite-depth closed form.
// Method: linear diffusion of head; the finite-depth series of ierfc images
// stops once a pair of terms changes the sum by no more than 1e-4 of it (or
// after MMAX pairs), the closed form uses erfc in double precision.  Responses
// are superposed over the rainfall periods.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/textio.h"
#include "veldra/saturated/depthnode.h"
#include "veldra/setup/records.h"

namespace veldra {

// MMAX + 1 without overflow: where a fewest-terms count starts.
int32_t terms_start(int32_t MMAX);

// Term counts and nonconvergence of the series of one routine: the most and
// the fewest terms of any series, and a cell whose series fails to converge
// counted once (LCV is true until then; the count also marks the cell in NV).
// The eigenvalue and short/long-time series stop at a relative change of TOL.
struct SeriesTally {
  static constexpr double TOL = kSp1em6;
  int32_t NMX = 0;        // most terms of any series
  int32_t NMN = 0;        // fewest terms of any series
  int32_t* NCCS = nullptr;  // nonconvergent cells of the zone
  bool* LCV = nullptr;    // true until the cell's first nonconvergence is counted
  int32_t* NV = nullptr;  // NV of the current cell
  int64_t terms = 0;      // term pairs evaluated in all series (work measure)

  // A series of N terms.
  void used(int32_t N) {
    NMX = std::max(NMX, N);
    NMN = std::min(NMN, N);
    terms += N;
  }
  // Counts the cell at its first nonconvergent series; true when it did.
  bool nonconvergent() {
    if (!*LCV) return false;
    ++*NCCS;
    *NV = 1;
    *LCV = false;
    return true;
  }
  // A relative change that ends a series, and one that leaves it
  // nonconvergent (a change that is not a number is neither).
  static bool converged(double delt) { return delt <= TOL; }
  static bool unconverged(double delt) { return delt > TOL; }
  // A fewest count that saw no series (still above the most) shows the most.
  static void clamp(int32_t& fewest, int32_t most) {
    if (fewest > most) fewest = most;
  }
};

// The log lines of the largest and fewest term counts and the nonconvergent cells.
void log_series_terms(common::TextOut& log, int32_t NMX, int32_t NMN, int32_t NCCS);

// Finite-depth response of cell I (base at ZMAX), image series of ierfc.
class FiniteDepthSeries {
 public:
  FiniteDepthSeries(double DIF, double B1, float ZMAX, int32_t MMAX, double PI);
  // Response at node depth Z for elapsed time t; 0 unless t > 0.
  double response(double t, double Z, SeriesTally& tally) const;

 private:
  double B1SQ_;
  double DIF_;
  double DLZ_;
  double ZMAX_;
  int32_t MMAX_;
  double SQPI_;
};

// Finite-depth responses of the nodes of one cell, keyed by the exact elapsed
// time.  In a multistep run the step times and the period starts often give the
// same elapsed time again; the series is a pure function of it, and a repeat
// could not change a term count or a cell already counted as nonconvergent, so
// a stored value stands for the series.  A node whose table is half full stores
// no more (it is then simply recomputed).
class ResponseCache {
 public:
  // Tables for nodes 1..nodes of up to `per_node` responses each.
  void reserve(int64_t nodes, int64_t per_node);
  // Forget the previous cell.
  void next_cell();
  // Stored response of node J at elapsed time t, or nullptr.
  const double* find(int64_t J, double t) const;
  void insert(int64_t J, double t, double rf);

 private:
  struct Entry {
    double t = 0, rf = 0;
    uint64_t gen = 0;
  };
  size_t home(int64_t J, double t) const;
  std::vector<Entry> table_;
  std::vector<int64_t> used_;   // entries of the current cell, per node
  uint64_t gen_ = 1;
  int64_t per_node_ = 0;
  int shift_ = 64;
  size_t mask_ = 0;
};

// Node J of a cell whose responses are kept in `cache` (none: every series is run).
struct CachedNode {
  ResponseCache* cache = nullptr;
  int64_t J = 0;
};

// Infinite-depth response for a dimensionless elapsed time tau; 0 unless tau > 0.
double infinite_response(double tau, double PI);

// Transient head sums over the rainfall periods of cell I.
// Finite depth at time t.  single_time: elapsed times in single precision from
// the single-precision t, and periods without infiltration skipped.
double finite_sum(const VeldraRun& r, const FiniteDepthSeries& s, int64_t I, double t, double Z,
                  bool single_time, SeriesTally& tally, CachedNode node = {});
// Infinite depth at time t: the sum of rate-weighted responses (not yet times Z).
double infinite_sum(const VeldraRun& r, int64_t I, double DEN, double t, double Z);
// Infinite-depth transient head at depth Z and time t; RF receives the
// response sum.  At Z = 0, where Z times the sum has only a limit, the head is
// that limit, 2 sqrt(D1/pi) sum r (sqrt(t - start) - sqrt(t - end)) with
// D1 = DEN / 4, and RF receives the head itself.
double infinite_head(const VeldraRun& r, int64_t I, double DEN, double t, double Z, double& RF);
// Divisor of the depth scale: (4 DIF in single precision) / B1^2.
double infinite_scale(float DIF, double B1);

}  // namespace veldra
