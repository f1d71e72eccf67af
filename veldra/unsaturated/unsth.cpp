#include "veldra/unsaturated/unsth.h"

#include <algorithm>
#include <cmath>

#include "veldra/saturated/depthnode.h"
#include "veldra/saturated/series.h"
#include "veldra/unsaturated/earlytime.h"
#include "veldra/unsaturated/roots.h"

namespace veldra {
namespace {

constexpr double kMinElapsed = static_cast<double>(1e-10f);

// Constants of the cell for one call.
struct UnsCell {
  double B1, AL, CKS, QLB, QA, CTHS, CTHR, TF, D, ZINC;
  double LSTAR, SMTE;   // scaled thickness; end of the early-time closed form
};

UnsCell uns_cell(const VeldraRun& r, int32_t I) {
  const int32_t zone = r.grids.ZO(I);
  UnsCell c;
  c.B1 = std::cos(static_cast<double>(r.grids.SLO(I)));
  c.AL = r.in.ALP(zone) * c.B1 * c.B1;
  c.CKS = r.in.KS(zone);
  c.QLB = c.CKS;
  c.QA = c.CKS * r.grids.RIKZERO(I);
  c.CTHS = r.in.THS(zone);
  c.CTHR = r.in.THR(zone);
  c.TF = c.AL * c.CKS / (c.CTHS - c.CTHR);
  c.D = r.model.DUSZ;
  c.ZINC = node_spacing(r.grids.ZMAX(I), r.in.ZMIN, r.in.NZS);
  c.LSTAR = c.AL * c.D;
  c.SMTE = early_switch(r.model.SMT, c.LSTAR);
  return c;
}

// Conductivity and integrated-conductivity response of one period edge.
struct EdgeResponse {
  double K = 0, TR = 0;
};

// Where the nonconvergence record of a series names its edge.
struct Edge {
  const char* label;   // "noncv_th1!" (start) or "noncv_th2!" (end)
  double TDIF;         // elapsed time since the edge
  double TSTAR;
  int64_t slot;        // 2M - 1 for the start of period M, 2M for its end
};

// Running state of the series over all nodes and periods of a call.
struct SeriesCount {
  SeriesTally tally;
  UnsthWork& work;
};

EdgeResponse early_time(const UnsCell& c, double Qp, double Z, double CK0, const Edge& e) {
  EdgeResponse out;
  out.K = CK0 + (Qp - c.QA) * early_profile(c.AL * Z, e.TSTAR, c.LSTAR);
  out.TR = out.K * c.ZINC;
  return out;
}

// Depth-independent factors of the terms up to K.
void fill_root_factors(UnsthWork& w, const MODEL_VARS& m, const UnsCell& c, int32_t K) {
  const double AL = c.AL, D = c.D;
  for (int32_t k = w.roots_filled + 1; k <= K; ++k) {
    const double RK = m.R(k);
    w.SD(k) = std::sin(RK * AL * D);
    w.BOT(k) = (1 + AL * D / 2) + (2 * AL * D) * (RK * RK);
    w.TWORE(k) = 2 * RK * std::exp(AL * D / 2);
  }
  w.roots_filled = std::max(w.roots_filled, K);
}

// Factors of node J at depth Z that do not depend on time.
void fill_node_factors(UnsthWork& w, const UnsCell& c, int64_t J, double Z) {
  w.EZ(J) = std::exp(c.AL * Z / 2);
  w.EDZ(J) = std::exp(-c.AL * (c.D - Z));
  w.node_filled(J) = 0;
}

// Factors of node J and the terms up to K that do not depend on time.
void fill_term_factors(UnsthWork& w, const MODEL_VARS& m, const UnsCell& c, int64_t J, double Z,
                       int32_t K) {
  const int64_t base = (J - 1) * static_cast<int64_t>(w.SD.size());
  for (int32_t k = w.node_filled(J) + 1; k <= K; ++k) {
    const double RK = m.R(k);
    const double ARG = RK * c.AL * (c.D - Z);
    const double S1 = std::sin(ARG);
    w.P1(base + k) = S1 * w.SD(k);
    const double TRTOP1 = S1 + 2 * RK * std::cos(ARG);
    w.TRTOP2(base + k) = w.TWORE(k) - w.EZ(J) * TRTOP1;
  }
  w.node_filled(J) = std::max(w.node_filled(J), K);
}

// exp(-R(K)^2 TSTAR) of the period edge `slot` (and its product with
// sin(R(K) AL D)), formed once per call; returns the index of term K.
int64_t edge_decay(UnsthWork& w, const MODEL_VARS& m, int64_t slot, int32_t NMAX, int32_t K,
                   double TSTAR) {
  int32_t& done = w.filled(slot);
  const int64_t base = (slot - 1) * static_cast<int64_t>(NMAX);
  for (int32_t k = done + 1; k <= K; ++k) {
    const double RK = m.R(k);
    w.EX(base + k) = std::exp(-(RK * RK) * TSTAR);
    w.SDEX(base + k) = w.SD(k) * w.EX(base + k);
  }
  done = std::max(done, K);
  return base + K;
}

EdgeResponse long_time(VeldraRun& r, const UnsCell& c, double Qp, double T1, int64_t J,
                       double Z, const Edge& e, SeriesCount& sc) {
  const MODEL_VARS& m = r.model;
  UnsthWork& w = sc.work;
  const double AL = c.AL, D = c.D;
  const double EZ = w.EZ(J);
  double K2 = 0, TR = 0, DELK = 0;
  int32_t K1 = 0;
  const int32_t NMAX = r.in.NMAX;
  const int64_t node = (J - 1) * static_cast<int64_t>(w.SD.size());
  for (int32_t K = 1; K <= NMAX; ++K) {
    if (K > w.roots_filled) fill_root_factors(w, m, c, K);
    if (K > w.node_filled(J)) fill_term_factors(w, m, c, J, Z, K);
    const double RK = m.R(K);
    const int64_t ek = edge_decay(w, m, e.slot, NMAX, K, e.TSTAR);
    const double TOP = w.P1(node + K) * w.EX(ek);
    const double BOT = w.BOT(K);
    const double K2OLD = K2;
    K2 = K2 + TOP / BOT;
    DELK = std::fabs((K2 - K2OLD) / K2);
    const double TRTOP = w.TRTOP2(node + K) * w.SDEX(ek);
    const double TRBOT = (RK * RK + 0.25) * BOT;
    const double TROLD = TR;
    TR = TR + TRTOP / TRBOT;
    const double DELTR = std::fabs((TR - TROLD) / TR);
    K1 = K;
    if (SeriesTally::converged(DELK) && SeriesTally::converged(DELTR)) break;
  }
  if (SeriesTally::unconverged(DELK) && sc.tally.nonconvergent())
    r.io.con.rec(e.label, K1, T1, e.TDIF, DELK, K2);
  const double E4 = std::exp(-e.TSTAR / 4);
  const double F1 = 2 * (Qp - c.QA) * EZ * E4;
  const double CK1 = Qp - (Qp - c.QLB) * w.EDZ(J);
  EdgeResponse out;
  out.K = CK1 - (2 * F1) * K2;
  const double TR1 = Qp * (D - Z) - (Qp - c.QLB) * (1 - w.EDZ(J)) / AL;
  const double TR2 = 2 * (Qp - c.QA) * E4 / AL;
  out.TR = TR1 - TR2 * TR;
  sc.tally.used(K1);
  return out;
}

// Response of the edge of period M that lies TDIF before T1 (0 when not past).
EdgeResponse edge_response(VeldraRun& r, const UnsCell& c, int32_t M, double T1,
                           int64_t J, double Z, double CK0, Edge e, SeriesCount& sc) {
  if (!(e.TDIF > kMinElapsed)) return {};
  e.TSTAR = c.TF * e.TDIF;
  const double Qp = r.model.Q(M);
  if (e.TSTAR < c.SMTE) return early_time(c, Qp, Z, CK0, e);
  return long_time(r, c, Qp, T1, J, Z, e, sc);
}

// Pressure head from the conductivity of node J, and the water content from
// the conductivity: with the tension-saturated fringe (LPS0) the head is
// lowered by the fringe, which the content must not see.
void head_and_content(VeldraRun& r, const UnsCell& c, int64_t J) {
  MODEL_VARS& m = r.model;
  if (m.KZ(J) > 0) {
    const double lnk = std::log(m.KZ(J) / c.CKS);
    m.PTRAN(J) = r.in.LPS0 ? c.B1 * (lnk - 1) / c.AL : c.B1 * lnk / c.AL;
  } else {
    m.PTRAN(J) = -c.B1 / c.AL;
  }
  const double shift = r.in.LPS0 ? c.B1 : 0.0;
  m.THZ(J) = c.CTHR + (c.CTHS - c.CTHR) * std::exp(c.AL * m.PTRAN(J) + shift);
  if (m.THZ(J) > c.CTHS) m.THZ(J) = c.CTHS;
}

// Node above the base: conductivity, integrated term, head and water content.
// TSTAR1 receives the dimensionless time of the latest period begun.
void node_above_base(VeldraRun& r, const UnsCell& c, int32_t IPER, double T1,
                     int64_t J, double Z, SeriesCount& sc, double& TSTAR1, bool& has_tstar1) {
  MODEL_VARS& m = r.model;
  UnsthWork& w = sc.work;
  if (w.node_filled(J) < 0) fill_node_factors(w, c, J, Z);
  const double CK0 = c.QA - (c.QA - c.CKS) * w.EDZ(J);
  double KAS = 0, TRSA = 0, KBS = 0, TRSB = 0;
  for (int32_t M = 1; M <= IPER; ++M) {
    const double TDIF1 = T1 - r.in.CAPT(M);
    if (TDIF1 > kMinElapsed) {
      TSTAR1 = c.TF * TDIF1;
      has_tstar1 = true;
    }
    const EdgeResponse a =
        edge_response(r, c, M, T1, J, Z, CK0, {"noncv_th1!", TDIF1, 0, 2 * M - 1}, sc);
    const EdgeResponse b =
        edge_response(r, c, M, T1, J, Z, CK0, {"noncv_th2!", T1 - r.in.CAPT(M + 1), 0, 2 * M}, sc);
    KAS = KAS + a.K;
    TRSA = TRSA + a.TR;
    KBS = KBS + b.K;
    TRSB = TRSB + b.TR;
  }
  if (T1 == 0 || !has_tstar1) {   // before the rain: the steady profile
    m.KZ(J) = CK0;
    m.TRZ(J) = c.QA * (c.D - Z) + (c.QA - c.CKS) * (w.EDZ(J) - 1) / c.AL;
  } else {
    m.KZ(J) = KAS - KBS;
    m.TRZ(J) = TRSA - TRSB;
  }
  head_and_content(r, c, J);
}

// Storage deficit from the bottom up: VF from the conductivity profile, VFA
// from TRZ (which takes the trapezoid integral while the latest period is young).
void storage_deficit(VeldraRun& r, const UnsCell& c, int32_t I, bool young, UnsthWork& w) {
  MODEL_VARS& m = r.model;
  const int64_t n = static_cast<int64_t>(r.in.NZS) + 1;
  const double ZMAX = r.grids.ZMAX(I);
  const double dth = c.CTHS - c.CTHR;
  w.VF(n) = 0;
  w.VFA(n) = 0;
  double TRVTY = -(ZMAX - c.D) * c.CKS;
  double Z = ZMAX;
  for (int64_t J = n - 1; J >= 1; --J) {
    Z = Z - c.ZINC;
    TRVTY = TRVTY + c.ZINC * (m.KZ(J) + m.KZ(J + 1)) / 2;
    if (young) m.TRZ(J) = TRVTY;
    w.VF(J) = Z >= c.D ? 0.0 : dth * std::fabs((c.D - Z) - TRVTY / c.CKS);
    w.VFA(J) = Z >= c.D ? 0.0 : dth * std::fabs((c.D - Z) - m.TRZ(J) / c.CKS);
  }
  if (r.in.LANY)
    for (int64_t J = 1; J <= n; ++J) w.VF(J) = w.VFA(J);
}

// Deficit of the whole zone: VF(1) and the layer above the first node, taken
// at the conductivity of that node.
double surface_deficit(const VeldraRun& r, const UnsCell& c, const UnsthWork& w) {
  return w.VF(1) + (c.CTHS - c.CTHR) * r.in.ZMIN * std::fabs(1 - r.model.KZ(1) / c.CKS);
}

// Depth where the deficit first equals VQT, or the deepest bracket around it.
struct DeficitSearch {
  bool exact = false, bracket = false;
  double ZEXACT = 0, VHI = 0, ZHI = 0, VLO = 0, ZLO = 0;
};

DeficitSearch search_deficit(const VeldraRun& r, const UnsCell& c, int32_t I, double VQT,
                             double VF_S, const UnsthWork& w) {
  DeficitSearch s;
  const int64_t NZS = r.in.NZS;
  double Z = r.in.ZMIN;
  for (int64_t J = 1; J <= NZS; ++J, Z += c.ZINC) {
    if (!(w.VF(J) > 0)) continue;
    if (w.VF(J) == VQT) {
      s.exact = true;
      s.ZEXACT = Z;
      break;
    }
    if (w.VF(J) > VQT && w.VF(J + 1) < VQT) {
      s.bracket = true;
      s.VHI = w.VF(J);
      s.ZHI = Z;
      s.VLO = w.VF(J + 1);
      s.ZLO = Z + c.ZINC;
    }
  }
  if (VQT > VF_S) {
    s.bracket = true;
    s.ZLO = r.grids.ZMAX(I);
    s.ZHI = 0;
    s.VHI = VQT;
    s.VLO = 0;
  }
  return s;
}

// Rise of the water table for the volume VQT (0 without a rise to find).
double water_table_rise(const VeldraRun& r, const UnsCell& c, int32_t I, double VQT,
                        const UnsthWork& w) {
  if (!(VQT > 0) || !r.in.LLUS) return 0.0;
  const double VF_S = surface_deficit(r, c, w);
  const DeficitSearch s = search_deficit(r, c, I, VQT, VF_S, w);
  const bool top_layer = w.VF(1) < VQT && VQT <= VF_S;
  // A deficit profile that brackets nothing (not a number) gives no rise.
  if (!s.exact && !s.bracket && !top_layer) return 0.0;
  double DUSZNEW;
  if (top_layer)
    DUSZNEW = r.in.ZMIN * (VF_S - VQT) / (VF_S - w.VF(1));
  else if (s.exact)
    DUSZNEW = s.ZEXACT;
  else if (s.ZLO < c.D)
    DUSZNEW = s.ZHI + c.ZINC * (s.VHI - VQT) / (s.VHI - s.VLO);
  else   // the lower node lies at or below the base: towards the base
    DUSZNEW = c.D - (c.D - s.ZHI) * VQT / (s.VHI - s.VLO);
  double DELH = c.D - DUSZNEW;
  const float DEPTH = r.grids.DEPTH(I), ZMAX = r.grids.ZMAX(I);
  if (DEPTH > ZMAX) DELH = DELH - static_cast<double>(DEPTH - ZMAX);
  if (VQT > VF_S) DELH = DEPTH;
  return DELH;
}

}  // namespace

void UnsthWork::size_for(int32_t NZS, int32_t NMAX, int32_t KPER) {
  const int64_t n = std::max(static_cast<int64_t>(NZS) + 1, int64_t{0});
  const int64_t roots = std::max(NMAX, 0);
  for (common::Array1<double>* a : {&VF, &VFA, &EZ, &EDZ}) a->allocate(n);
  for (common::Array1<double>* a : {&SD, &BOT, &TWORE}) a->allocate(roots);
  for (common::Array1<double>* a : {&P1, &TRTOP2}) a->allocate(n * roots);
  node_filled.allocate(n);
  for (common::Array1<double>* a : {&EX, &SDEX}) a->allocate(2 * static_cast<int64_t>(KPER) * roots);
  filled.allocate(2 * static_cast<int64_t>(KPER));
  key.clear();
}

namespace {

// Keeps the cell factors of the work space when the values they were formed
// from are the same as in the previous call, else marks them all unset.
void keep_or_reset(UnsthWork& w, const VeldraRun& r, const UnsCell& c) {
  const double head[] = {c.AL, c.D, c.ZINC, static_cast<double>(r.in.ZMIN),
                         static_cast<double>(r.in.NZS)};
  if (same_root_key(w.key, head, std::size(head), r.model.R, r.in.NMAX)) return;
  w.roots_filled = 0;
  std::fill(w.node_filled.vec().begin(), w.node_filled.vec().end(), -1);
}

}  // namespace

void unsth(VeldraRun& r, int32_t I, int32_t /*J1*/, int32_t& NCC, int32_t IPER, double T1,
           int32_t& NMX1, bool& LCV, int ULOG, double VQT, double& DELH, int32_t& NMN1,
           double SQIN, double VQTN, UnsthWork& work) {
  MODEL_VARS& m = r.model;
  const UnsCell c = uns_cell(r, I);
  const int64_t n = static_cast<int64_t>(r.in.NZS) + 1;
  for (int64_t J = 1; J <= n; ++J) {
    m.PZERO(J) = 0;
    m.KZ(J) = 0;
    m.TRZ(J) = 0;
  }
  DELH = 0;
  if (n < 1) return;   // no depth nodes: no profile and no rise
  keep_or_reset(work, r, c);
  std::fill(work.filled.vec().begin(), work.filled.vec().end(), 0);
  SeriesCount sc{{NMX1, NMN1, &NCC, &LCV, &r.grids.NVU(I)}, work};
  double TSTAR1 = 0;
  bool has_tstar1 = false;
  const double ZMAX = r.grids.ZMAX(I);
  double Z = r.in.ZMIN;
  for (int64_t J = 1; J <= n; ++J, Z += c.ZINC) {
    if (Z >= c.D) {
      m.KZ(J) = c.CKS;
      m.THZ(J) = c.CTHS;
      m.TRZ(J) = (ZMAX - Z) * c.CKS;
      // the head of KZ = KS, so that nothing of another cell or call survives
      m.PTRAN(J) = r.in.LPS0 ? -c.B1 / c.AL : 0.0;
    } else {
      node_above_base(r, c, IPER, T1, J, Z, sc, TSTAR1, has_tstar1);
    }
  }
  NMX1 = sc.tally.NMX;
  NMN1 = sc.tally.NMN;
  storage_deficit(r, c, I, has_tstar1 && TSTAR1 < c.SMTE, work);
  if (T1 == 0) m.VF0 = work.VF(1);
  DELH = water_table_rise(r, c, I, VQT, work);
  if (r.in.OUTP[8]) {
    const double bg = T1 * r.grids.RIZERO(I);
    r.io.ch.out(ULOG).rec(T1, SQIN, bg, VQTN, m.VF0 - work.VF(1), (SQIN - VQTN) - bg, VQT, DELH);
  }
}

}  // namespace veldra
