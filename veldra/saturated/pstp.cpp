// Pressure step after a water-table rise (finite and infinite depth).
#include "veldra/saturated/pstp.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "veldra/saturated/calerf.h"
#include "veldra/saturated/depthnode.h"
#include "veldra/saturated/series.h"

namespace veldra {
namespace {

constexpr double kThinZone = static_cast<double>(0.001f);

// cos((N + 1) PI) of the short-time series, from a table for the usual term counts.
double sign_factor(int32_t N, double PI) {
  static const std::array<double, 64> table = [] {
    std::array<double, 64> t{};
    for (int32_t n = 1; n <= 64; ++n) t[static_cast<size_t>(n - 1)] = std::cos((n + 1) * kPI);
    return t;
  }();
  if (PI == kPI && N >= 1 && N <= 64) return table[static_cast<size_t>(N - 1)];
  return std::cos((N + 1) * PI);
}

// One evaluated series of the unit rise response.
struct RiseSeries {
  double value = 0;   // the response as used
  double sum = 0;     // partial sum (TERM1 / TERM2)
  double old = 0;     // sum before the last term
  double delt = 0;    // last relative change
  int32_t N1 = 0;     // terms evaluated
  bool long_form = false;
};

// Pressure response of the saturated zone to a unit rise of its top.
struct RiseResponse {
  bool finite;
  double D1, DLZ, ZM, DUSZ0, PI, TIS;
  int32_t MMAX;

  // Relative change of the sum after a term.
  static void step(RiseSeries& s, double term) {
    s.old = s.sum;
    s.sum = s.sum + term;
    s.delt = std::fabs(s.sum - s.old);
    if (s.sum != 0) s.delt = s.delt / std::fabs(s.sum);
  }

  RiseSeries short_time(double T1, double Z) const {
    RiseSeries s;
    for (int32_t N = 1; N <= MMAX; ++N) {
      const double odd = 2.0 * N - 1;
      const double AR1 = (odd * DLZ - (ZM - Z)) / (2 * T1);
      const double AR2 = (odd * DLZ + (ZM - Z)) / (2 * T1);
      step(s, sign_factor(N, PI) * (derfc(AR1) + derfc(AR2)));
      s.N1 = N;
      if (SeriesTally::converged(s.delt)) break;
    }
    s.value = s.sum;
    return s;
  }

  // Z enters as its depth below the initial top of the saturated zone.
  RiseSeries long_time(VeldraRun& r, double TSTAR, double Z, bool end) const {
    RiseSeries s;
    for (int32_t N = 1; N <= MMAX; ++N) {
      const double odd = 2.0 * N - 1;
      const double term = std::cos((N - 1) * PI) * std::exp(-(odd * odd) * (PI * PI) * TSTAR / 4) *
                          std::cos(odd * PI * ((Z - DUSZ0) / DLZ - 1) / 2) / odd;
      step(s, term);
      s.N1 = N;
      if (end && N > 10) r.io.con.rec("b_lt: n,term2,flt1,tstar", N, s.sum, term, TSTAR);
      if (SeriesTally::converged(s.delt)) break;
      if (N > 3 && std::fabs(s.sum) <= TIS) {
        s.sum = 0;
        s.delt = 0;
        break;
      }
    }
    s.value = 1 - 4 * s.sum / PI;
    s.long_form = true;
    return s;
  }

  // Response at elapsed time t > 0 for node depth Z; `end` marks the second
  // value of an interval.
  RiseSeries at(VeldraRun& r, double t, double Z, bool end) const {
    double T1 = std::sqrt(D1 * t);
    if (!finite) {
      if (T1 < kSp1em29) T1 = kSp1em29;
      RiseSeries s;
      s.value = derfc((Z - DUSZ0) / (2 * T1));
      return s;
    }
    const double TSTAR = D1 * t / (DLZ * DLZ);   // dimensionless
    if (T1 < kSp1em29) T1 = kSp1em29;
    return TSTAR > 5.0 ? long_time(r, TSTAR, Z, end) : short_time(T1, Z);
  }
};

}  // namespace

struct PstpWork::Entry {
  uint64_t generation = 0;
  double t = 0;
  RiseSeries s;
};

PstpWork::PstpWork() = default;
PstpWork::~PstpWork() = default;

void PstpWork::size_for(int32_t NZS, int32_t NTS) {
  const int64_t n = std::max<int64_t>(int64_t{NZS} + 1, 0), l = std::max<int64_t>(int64_t{NTS} + 1, 0);
  if (static_cast<int64_t>(DHM.size()) < l + 1) DHM.assign(static_cast<size_t>(l + 1), 0.0);
  if (n <= nodes && l <= lags) return;
  nodes = std::max(n, nodes);
  lags = std::max(l, lags);
  memo.assign(static_cast<size_t>(nodes * lags), Entry{});
  generation = 0;
  ++generation;
}

namespace {

// Starts a call: a new generation when the constants of the responses changed.
void begin_call(PstpWork& w, const RiseResponse& u, double ZMIN, double ZINC) {
  const double key[10] = {u.finite ? 1.0 : 0.0, u.D1, u.DLZ, u.ZM, u.DUSZ0, u.PI, u.TIS,
                          static_cast<double>(u.MMAX), ZMIN, ZINC};
  if (!std::equal(key, key + 10, w.key)) {
    std::copy(key, key + 10, w.key);
    ++w.generation;
  }
}

// Response of node `row` (0-based) at elapsed time t, `lag` steps back: taken
// from the work space when the same time was evaluated before.  An end value
// whose series printed its terms is evaluated again, so that they print again.
RiseSeries rise_at(VeldraRun& r, const RiseResponse& u, PstpWork& w, int64_t row, int64_t lag,
                   double t, double Z, bool end) {
  if (row >= w.nodes || lag >= w.lags) return u.at(r, t, Z, end);
  PstpWork::Entry& e = w.memo[static_cast<size_t>(row * w.lags + lag)];
  const bool printed = e.s.long_form && e.s.N1 > 10;
  if (e.generation == w.generation && e.t == t && !(end && printed)) return e.s;
  e.generation = w.generation;
  e.t = t;
  e.s = u.at(r, t, Z, end);
  return e.s;
}

// Counts and reports of one evaluated series.
struct StepTally {
  int32_t I;
  double T0;
  SeriesTally counts;

  void account(VeldraRun& r, const RiseSeries& s, int32_t M, bool end) {
    if (SeriesTally::unconverged(s.delt) && counts.nonconvergent()) {
      if (end) {
        r.io.con.rec("SZ noncvg b", I, M, s.N1, T0, s.sum, s.old);
        r.io.con.rec("delt2,tol", s.delt, SeriesTally::TOL);
      } else {
        r.io.con.rec("SZ noncvg a", I, M, s.N1, T0, s.value, s.old);
        r.io.con.rec("delt1,tol", s.delt, SeriesTally::TOL);
      }
    }
    counts.used(s.N1);
  }
};

// Values of the cell for one call.
struct StepCell {
  double DEPTH, DUSZ0, DLZ, ZM, H, DH;
  bool LPS0, LLUS;
};

// Rise weighting interval M = 1 .. IPER of the Duhamel sum: the rise stored at
// the first computed step after M (with LSKIP only output-time steps are
// computed; the current step always is).  Rises of skipped steps are stale.
void interval_rises(const VeldraRun& r, const common::Array1<double>& DHWT, int32_t IPER,
                    std::vector<double>& DHM) {
  if (static_cast<int64_t>(DHM.size()) < int64_t{IPER} + 1) DHM.resize(static_cast<size_t>(IPER) + 1);
  int64_t next = int64_t{IPER} + 1;
  for (int64_t M = IPER; M >= 1; --M) {
    if (!r.in.LSKIP || r.model.JSAV(M + 1) > 0) next = M + 1;
    DHM[static_cast<size_t>(M)] = DHWT(next);
  }
}

// Transient head below the initial water table: the Duhamel sum of the rise
// history over the completed steps.
// The end of interval M is the start of interval M + 1, and with even steps
// the same lags recur from step to step: each distinct response is evaluated
// once and its counts are taken again wherever it is used.
double below_water_table(VeldraRun& r, const StepCell& c, const RiseResponse& u, PstpWork& w,
                         int64_t row, double Z, int32_t IPER, StepTally& tally) {
  const std::vector<double>& DHM = w.DHM;
  const MODEL_VARS& m = r.model;
  if (Z >= c.ZM && c.DLZ < kThinZone) return m.BETA * (Z + c.DH - c.DUSZ0);
  double rf = 0;
  if (!c.LLUS) return rf;
  for (int32_t M = 1; M <= IPER; ++M) {
    const double TDIF1 = tally.T0 - m.TCAP(M);
    const double TDIF2 = tally.T0 - m.TCAP(M + 1);
    double RFA = 0, RFB = 0;
    if (!(TDIF1 <= 0)) {
      const RiseSeries a = rise_at(r, u, w, row, IPER + 1 - M, TDIF1, Z, false);
      tally.account(r, a, M, false);
      RFA = a.value;
    }
    if (!(TDIF2 <= 0)) {
      const RiseSeries b = rise_at(r, u, w, row, IPER - M, TDIF2, Z, true);
      tally.account(r, b, M, true);
      RFB = b.value;
    }
    rf = rf + DHM[static_cast<size_t>(M)] * m.BETA * (RFA - RFB);
  }
  return rf;
}

// Head at or above the initial water table: hydrostatic below the raised
// table, tension-saturated band above it, or the entry value `kept`.
double at_or_above_water_table(const StepCell& c, double BETA, double Z, double kept) {
  if (c.LPS0 && c.LLUS) {
    if (c.DUSZ0 - c.DH < Z && Z < c.DEPTH - c.DH) return (Z - c.DUSZ0) + c.DH - c.H;
    if (Z >= c.DEPTH - c.DH) return BETA * ((Z - c.DEPTH) + c.DH);
    return kept;
  }
  if (c.LPS0) {
    if (c.DUSZ0 < Z && Z < c.DEPTH) return (Z - c.DUSZ0) - c.H;
    if (Z == c.DEPTH) return BETA * (Z - c.DEPTH);
    return kept;
  }
  if (c.LLUS && Z >= c.DUSZ0 - c.DH) return BETA * (Z + c.DH - c.DUSZ0);
  return kept;
}

// Walk up from the deepest node above the initial water table: a node whose
// head exceeds the one below takes that head.
void smooth_at_water_table(MODEL_VARS& m, int64_t JMARK, int64_t n) {
  for (int64_t J = JMARK; J >= JMARK - 5 && J >= 1; --J) {
    if (J + 1 > n) continue;
    if (m.PTRAN(J) > m.PTRAN(J + 1)) {
      m.PTRAN(J) = m.PTRAN(J + 1);
      m.P(J) = m.PTRAN(J) + m.PZERO(J);
    }
  }
}

// Unit weight of every node averaged from the surface down: saturated at a
// head of at least -1/ALP (H), else from the water content.
void average_unit_weights(VeldraRun& r, int32_t zone, double H) {
  MODEL_VARS& m = r.model;
  const double UWS = r.in.UWS(zone), UWW = r.in.UWW, GS = m.GS(zone), THS = r.in.THS(zone);
  const int64_t n = static_cast<int64_t>(r.in.NZS) + 1;
  double UWSUM = 0;
  for (int64_t J = 1; J <= n; ++J) {
    const double UWT1 = m.P(J) >= -H ? UWS : (GS * (1 - THS) + m.THZ(J)) * UWW;
    UWSUM = UWSUM + UWT1;
    m.UWSP(J) = UWSUM / static_cast<double>(J);
  }
}

void pressure_step(VeldraRun& r, bool finite, int U1, const common::Array1<double>& DHWT,
                   int32_t I, int32_t IPER, common::Array1<double>& RF, int32_t& NCCS,
                   bool& LCVS, int32_t& NMX, double T0, int32_t JF, PstpWork& work) {
  MODEL_VARS& m = r.model;
  const INPUT_VARS& in = r.in;
  const double DDG2RAD = m.PI / 180;
  ListSink list = list_sink(r, U1);
  const CellSetup cs = cell_setup(r, I);
  if (list.out) list.step_cell(I, cs.RSLO / DDG2RAD, IPER + 1, T0);
  const int32_t zone = cs.zone;
  const float ALP = in.ALP(zone), DEPTHF = r.grids.DEPTH(I);
  StepCell c;
  c.DH = DHWT(static_cast<int64_t>(IPER) + 1);
  c.DEPTH = DEPTHF;
  c.H = 1.0f / ALP;
  c.LPS0 = in.LPS0;
  c.LLUS = in.LLUS;
  c.DUSZ0 = c.LPS0 ? static_cast<double>(DEPTHF - 1.0f / ALP) : c.DEPTH;
  c.ZM = r.grids.ZMAX(I);
  c.DLZ = c.ZM - c.DUSZ0;
  const RiseResponse u{finite, in.DIF(zone) / (cs.B1 * cs.B1), c.DLZ, c.ZM, c.DUSZ0, m.PI, m.TIS,
                       in.MMAX};
  begin_call(work, u, in.ZMIN, cs.ZINC);
  interval_rises(r, DHWT, IPER, work.DHM);
  StepTally tally{I, T0, {0, terms_start(in.MMAX), &NCCS, &LCVS, &r.grids.NV(I)}};
  const int64_t n = static_cast<int64_t>(in.NZS) + 1;
  for (int64_t J = 1; J <= n; ++J) RF(J) = 0;
  int64_t JMARK = 0;
  column_nodes(r, cs, [&](int64_t J, double Z) {
    if (Z < c.DEPTH) JMARK = J;
    steady_head(m, J, Z, c.DEPTH);
    if (Z > c.DEPTH) {
      RF(J) = below_water_table(r, c, u, work, J - 1, Z, IPER, tally);
    } else if (Z <= c.DEPTH) {
      m.PZERO(J) = 0;
      RF(J) = at_or_above_water_table(c, m.BETA, Z, m.PTRAN(J));
    }
    m.PTRAN(J) = RF(J);
    capped_head(m, J);
  });
  average_unit_weights(r, zone, c.H);
  upward_flux_correction(r, cs, I);
  if (c.LLUS && c.DEPTH < c.ZM) smooth_at_water_table(m, JMARK, n);
  const double THS = in.THS(zone), THR = in.THR(zone);
  const FsTerms terms(r, cs);
  safety_pass(r, cs, result_slot(r, JF, I), list, [&](int64_t J, double Z) {
    // Above the water table only the share CHI of the (negative) head acts.
    const float CHI = m.P(J) >= 0 ? 1.0f : static_cast<float>((m.THZ(J) - THR) / (THS - THR));
    m.FW(J) = terms.fw_of(-static_cast<double>(CHI) * m.P(J), Z, kFsPressureStep.fw, m.UWSP(J));
    m.FC(J) = terms.fc(Z, kFsPressureStep.fc, m.UWSP(J));
  });
  NMX = tally.counts.NMX;
  m.NMN = tally.counts.NMN;
}

}  // namespace

void pstpf(VeldraRun& r, int U1, const common::Array1<double>& DHWT, float /*DWT*/,
           const std::string& /*PROFIL*/, int /*ULOG*/, int32_t I, int32_t IPER,
           common::Array1<double>& RF, int32_t& NCCS, bool& LCVS, int32_t& NMX, double T0,
           int32_t JF, PstpWork& work) {
  pressure_step(r, true, U1, DHWT, I, IPER, RF, NCCS, LCVS, NMX, T0, JF, work);
}

void pstpi(VeldraRun& r, int U1, const common::Array1<double>& DHWT, float /*DWT*/,
           const std::string& /*PROFIL*/, int /*ULOG*/, int32_t I, int32_t IPER,
           common::Array1<double>& RF, int32_t& NCCS, bool& LCVS, int32_t& NMX, double T0,
           int32_t JF, PstpWork& work) {
  pressure_step(r, false, U1, DHWT, I, IPER, RF, NCCS, LCVS, NMX, T0, JF, work);
}

}  // namespace veldra
