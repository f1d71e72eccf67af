/*
 * Computes the basal flux as a sum of step responses: a period that has begun adds the response to
 * its rain since its start and, once over, subtracts the same response since its end. flux gathers
 * the cell's constants in FluxCell and leaves each response to period_response, which takes the
 * closed form at early times and the series otherwise. The series keeps its per-root factors in
 * the caller's FluxWork, so size_for must run before the first call, and the roots R(1..NMAX) must
 * already belong to this cell.
 */
#include "veldra/unsaturated/flux.h"

#include <algorithm>
#include <cmath>

#include "veldra/saturated/series.h"
#include "veldra/unsaturated/earlytime.h"
#include "veldra/unsaturated/roots.h"

namespace veldra {
namespace {

// Constants of one cell that every period's response uses.
struct FluxCell {
  double AL, QA, TF, DUSZ, KS, LSTAR, SMTE;
};

// Time-independent factors of the terms up to K.
void fill_factors(FluxWork& w, const MODEL_VARS& m, const FluxCell& c, int32_t K) {
  for (int32_t k = w.filled + 1; k <= K; ++k) {
    const double RK = m.R(k);
    // With L = AL DUSZ and cos^2 = 1 / (1 + 4 RK^2) on a root, this is the sine's norm L/2 + cos^2
    // times 1 + 4 RK^2.
    w.BOT(k) = (1 + c.AL * c.DUSZ / 2) + (2 * c.AL * c.DUSZ) * (RK * RK);
    w.QTOP0(k) = RK * std::sin(RK * c.AL * c.DUSZ);
  }
  w.filled = std::max(w.filled, K);
}

// Long-time response of a period with surface flux Qp at dimensionless time TSTAR.
double series_response(VeldraRun& r, const FluxCell& c, FluxWork& w, double Qp, double TSTAR,
                       SeriesTally& tally) {
  MODEL_VARS& m = r.model;
  const int32_t NMAX = r.in.NMAX;
  const double EPS = m.EPS;
  double Q2 = 0, DELQ2 = 0;
  int32_t K = 1, K1 = 0;
  for (; K <= NMAX; ++K) {
    if (K > w.filled) fill_factors(w, m, c, K);
    const double RK = m.R(K);
    const double QTOP = w.QTOP0(K) * std::exp(-(RK * RK) * TSTAR);
    const double Q2OLD = Q2;
    Q2 = Q2 + QTOP / w.BOT(K);
    // A nonzero first term gives 1 (Q2OLD is 0) and cannot end the sum; a sum of exactly 0, as
    // when the exponentials underflow, gives NaN, which does.
    DELQ2 = std::fabs((Q2 - Q2OLD) / Q2);
    K1 = K;
    if (SeriesTally::converged(DELQ2) || std::isnan(DELQ2)) break;
    if (K > 3 && (std::fabs(Q2) <= EPS || std::isnan(Q2))) break;
  }
  if (SeriesTally::unconverged(DELQ2) && K > 3 && std::fabs(Q2) > EPS) tally.nonconvergent();
  tally.used(K1);
  return Qp - (4 * (Qp - c.QA) * std::exp(c.AL * c.DUSZ / 2)) * Q2 * std::exp(-TSTAR / 4);
}

// Response of period I at TSTAR: early-time closed form or the eigenvalue series.
double period_response(VeldraRun& r, const FluxCell& c, FluxWork& w, int32_t I, double T0,
                       double TSTAR, SeriesTally& tally) {
  const double Qp = r.model.Q(I);
  if (TSTAR < c.SMTE) {
    tally.NMN = 1;
    r.io.con.rec("time, t*", T0, TSTAR, " using ETS for basal flux");
    return c.QA + (Qp - c.QA) * early_basal(TSTAR, c.LSTAR);
  }
  return series_response(r, c, w, Qp, TSTAR, tally);
}

}  // namespace

void FluxWork::size_for(int32_t NMAX) {
  QTOP0.allocate(std::max(NMAX, 0));
  BOT.allocate(std::max(NMAX, 0));
  filled = 0;
  key.clear();
}

void flux(VeldraRun& r, int32_t IC, int32_t IPER, double T0, int32_t /*J1*/, bool& LCV,
          int32_t& NCC, int32_t& NV0, bool /*LWT*/, FluxWork& work) {
  MODEL_VARS& m = r.model;
  const int32_t zone = r.grids.ZO(IC);
  const double B1 = std::cos(r.grids.SLO(IC));   // single-precision cosine
  FluxCell c;
  c.AL = r.in.ALP(zone) * B1 * B1;
  c.QA = r.grids.RIZERO(IC);
  c.KS = r.in.KS(zone);
  // Factor from time to t*: AL = 1.5, KS = 1e-5 and THS - THR = 0.35 give 4.3e-5, so a time of
  // 3600 becomes about 0.154.
  c.TF = c.AL * c.KS / static_cast<double>(r.in.THS(zone) - r.in.THR(zone));
  c.DUSZ = m.DUSZ;
  c.LSTAR = c.AL * c.DUSZ;
  c.SMTE = early_switch(m.SMT, c.LSTAR);
  // A partial sum outside its bounds by no more than rounding is no error.
  const double slack = 1e-9 * std::max({std::fabs(static_cast<double>(m.QMAX)), std::fabs(c.QA), c.KS});
  const double head[] = {c.AL, c.DUSZ};
  // Besides the roots the factors depend on AL and DUSZ alone; a changed key makes the series
  // refill them from term 1.
  if (!same_root_key(work.key, head, std::size(head), m.R, r.in.NMAX)) work.filled = 0;
  m.QT = 0;
  SeriesTally tally{0, terms_start(r.in.NMAX), &NCC, &LCV, &NV0};
  bool begun = false;
  for (int32_t I = 1; I <= IPER; ++I) {
    const double TDIF1 = T0 - r.in.CAPT(I);
    if (!(TDIF1 > 0)) continue;   // a period not begun adds nothing
    begun = true;
    const double QTA = period_response(r, c, work, I, T0, c.TF * TDIF1, tally);
    const double TDIF2 = T0 - r.in.CAPT(I + 1);
    const double QTB = TDIF2 <= 0 ? 0.0 : period_response(r, c, work, I, T0, c.TF * TDIF2, tally);
    // Both responses contain QA, so it cancels for a finished period and the running one supplies
    // the background once.
    m.QT = (m.QT + QTA) - QTB;
    if (m.QT > m.QMAX + slack || m.QT < -slack) {
      r.io.con.rec("Error computing basal flux, output exceeds input!");
      r.io.con.rec("Cell, Time, Max. Input flux, Basal flux: ", IC, T0, m.QMAX, m.QT);
      r.io.con.rec();
    }
  }
  if (!begun) m.QT = c.QA;   // before the rain: the steady background flux
  m.NMAX1 = tally.NMX;
  m.NMN = tally.NMN;
}

void dsimps(int32_t N, double H, const common::Array1<double>& F, common::Array1<double>& INTF) {
  INTF(1) = 0;
  double SUMF = 0;
  for (int64_t I = 1; I <= N; ++I) {
    SUMF = SUMF + F(2 * I - 1) + 4 * F(2 * I) + F(2 * I + 1);
    // F = 1, 1, 1 with H = 0.5 gives 6 * 0.5 / 3 = 1.
    INTF(I + 1) = SUMF * H / 3;
  }
}

}  // namespace veldra
