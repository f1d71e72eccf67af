#include "veldra/setup/tsteps.h"

#include <algorithm>
#include <climits>
#include <new>

#include "veldra/saturated/saturated.h"
#include "veldra/unsaturated/unsaturated.h"

namespace veldra {

namespace {

constexpr int kLog = kULog;
constexpr int kProfile = kUProfile;

// Base name of the depth-profile list file.
const std::string kPROFIL = "VDlist_z_p_fs_    ";

// A count that cannot be allocated is the allocation failure of the run.
int64_t checked_count(int64_t n) {
  if (n > INT32_MAX) throw std::bad_alloc();
  return n;
}

void log_and_console(VeldraRun& r, const std::string& record) {
  r.io.ch.out(kLog).record(record);
  r.io.con.record(record);
}

void console(VeldraRun& r, const char* text) { r.io.con.rec(text); }

}  // namespace

int32_t analysis_periods(const INPUT_VARS& in) {
  const int32_t NPER = in.NPER;
  if (in.CAPT(NPER + 1) < in.T) return NPER + 1;
  int32_t KPER = NPER;
  // No early exit: on a period boundary the later period wins.
  for (int32_t K = 1; K <= NPER; ++K) {
    if (in.CAPT(K) <= in.T && in.T <= in.CAPT(K + 1)) KPER = K;
  }
  return KPER;
}

void set_time_steps(VeldraRun& r) {
  INPUT_VARS& in = r.in;
  MODEL_VARS& m = r.model;
  m.KPER = analysis_periods(in);
  if (in.TX < 1) in.TX = 1;
  m.NTS = static_cast<int32_t>(checked_count(int64_t{m.KPER} * in.TX));
  m.TNS = static_cast<double>(static_cast<float>(m.NTS));
  m.TMIN = 0.0;
  m.TMAX = static_cast<double>(in.T);
  m.TINC = (m.TMAX - m.TMIN) / m.TNS;
  m.JSAV.allocate(int64_t{m.NTS} + 1, 0);
}

StepStarts step_starts(double TMIN, double TINC, int32_t NTS) {
  StepStarts st;
  std::vector<double>& S = st.S;
  S.resize(static_cast<size_t>(std::max<int64_t>(int64_t{NTS} + 2, 2)));
  double TS = TMIN;
  for (size_t J = 1; J < S.size(); ++J) {
    S[J] = TS;
    TS = TS + TINC;
  }
  // Written so that a NaN step time counts as out of order.
  st.ascending = std::adjacent_find(S.begin() + 1, S.end(),
                                    [](double a, double b) { return !(a <= b); }) == S.end();
  return st;
}

int32_t output_step(const StepStarts& st, double TMAX, double tsv, int32_t NTS) {
  if (NTS < 1) return 0;
  const std::vector<double>& S = st.S;
  const auto in_step = [&](int32_t J) { return S[J] <= tsv && tsv < S[J + 1]; };
  // The end-time test does not depend on the step, so it decides at step 1.
  if (tsv >= TMAX) return in_step(1) ? 1 : NTS + 1;
  const auto first = S.begin() + 1;
  const auto last = S.end();
  if (st.ascending) {
    // Steps partition [S[1], S[NTS+1]): the step is found by bisection.
    const auto above = std::upper_bound(first, last, tsv);
    if (above == first || above == last) return 0;
    return static_cast<int32_t>(above - S.begin()) - 1;
  }
  for (int32_t J = 1; J <= NTS; ++J) {
    if (in_step(J)) return J;
  }
  return 0;
}

void assign_output_times(VeldraRun& r) {
  INPUT_VARS& in = r.in;
  MODEL_VARS& m = r.model;
  log_and_console(r, common::rec("******** Output times ********"));
  log_and_console(r, common::rec("number, timestep #,  time"));
  const StepStarts st = step_starts(m.TMIN, m.TINC, m.NTS);
  const std::vector<double>& S = st.S;
  bool LWARN = false;
  for (int32_t K = 1; K <= in.NOUT; ++K) {
    const double tsv = static_cast<double>(in.TSAV(K));
    const int32_t J = output_step(st, m.TMAX, tsv, m.NTS);
    if (J >= 1 && J <= m.NTS) {
      if (tsv != S[J]) LWARN = true;
      m.JSAV(J) = K;
      in.KSAV(K) = J;
      in.TSAV(K) = static_cast<float>(S[J]);
    } else if (J == m.NTS + 1) {
      m.JSAV(J) = K;
      in.KSAV(K) = J;
      in.TSAV(K) = static_cast<float>(m.TMAX);
    }
    // The running step time where the search for this output time ended.
    m.TS = J >= 1 && J <= m.NTS ? S[J] : (J == m.NTS + 1 ? S[1] : S.back());
    if (LWARN) {
      log_and_console(r, common::rec("One or more specified output times unavailable, "));
      log_and_console(r, common::rec("Nearest available time substitued."));
    }
    log_and_console(r, common::rec(K, in.KSAV(K), in.TSAV(K)));
  }
}

void allocate_step_arrays(VeldraRun& r) {
  MODEL_VARS& m = r.model;
  const int64_t NTS = m.NTS;
  m.R.allocate(r.in.NMAX);
  m.Q.allocate(m.KPER);
  m.QTIME.allocate(2 * NTS + 1);
  m.QB.allocate(NTS + 1);
  m.TCAP.allocate(NTS + 2);
  if (r.in.OUTP[7]) r.grids.RIK1.allocate((NTS + 1) * int64_t{r.in.IMAX}, 0.0f);
}

void set_model_constants(VeldraRun& r) {
  MODEL_VARS& m = r.model;
  m.EPS = kEPS;
  m.NMAX2 = 0;
  m.NMIN = r.in.NMAX < INT32_MAX ? r.in.NMAX + 1 : INT32_MAX;
  r.NCC = 0;
  r.NCCS = 0;
  m.TIS = kTIS;
  console(r, "Starting computations of pressure head and factor of safety");
}

namespace {

void coupled_setup(VeldraRun& r) {
  INPUT_VARS& in = r.in;
  MODEL_VARS& m = r.model;
  m.SMT = kSMT;
  if (m.GS.size() < in.NZON) m.GS.allocate(in.NZON);
  for (int32_t J = 1; J <= in.NZON; ++J) {
    const float ratio = in.UWS(J) / in.UWW;
    m.GS(J) = static_cast<double>((ratio - in.THS(J)) / (1.0f - in.THS(J)));
  }
}

// The single-time models keep RIZERO, KS and IR allocated: nothing reads them,
// and freeing them would leave the basal-flux buffer dangling.
std::string single_time_setup(VeldraRun& r) {
  r.NCCS = 0;
  std::string name(common::rtrim(r.files.FOLDER));
  name += common::rtrim(kPROFIL);
  name += common::rtrim(r.files.SUFFIX);
  name += ".txt";
  return common::pad(name, 255);
}

}  // namespace

ModelCall choose_model(VeldraRun& r) {
  INPUT_VARS& in = r.in;
  if (in.UNSAT0) {
    coupled_setup(r);
    if (in.MMAX < 0) {
      in.MMAX = 20;
      console(r, "Calling unsaturated infinite-depth model");
      return {ModelEntry::unsinf, {}};
    }
    console(r, "Calling unsaturated finite-depth model");
    return {ModelEntry::unsfin, {}};
  }
  console(r, "Ignoring unsaturated zone");
  if (in.TX == 1 && in.NOUT == 1) {
    std::string OUTFIL = single_time_setup(r);
    if (in.MMAX < 0) {
      in.MMAX = 20;
      console(r, "Calling saturated infinite-depth model");
      return {ModelEntry::pelland, OUTFIL};
    }
    console(r, "Calling saturated finite-depth model");
    return {ModelEntry::brenik, OUTFIL};
  }
  if (in.MMAX <= 0) {
    console(r, "Calling multistep saturated infinite-depth model");
    return {ModelEntry::satinf, {}};
  }
  console(r, "Calling multistep saturated finite-depth model");
  return {ModelEntry::satfin, {}};
}

void call_model(VeldraRun& r, const ModelCall& call) {
  const int32_t IMX1 = r.IMX1;
  switch (call.entry) {
    case ModelEntry::unsinf: unsinf(r, IMX1, kLog, kProfile, r.NCC, r.NCCS, kPROFIL); return;
    case ModelEntry::unsfin: unsfin(r, IMX1, kLog, kProfile, r.NCC, r.NCCS, kPROFIL); return;
    case ModelEntry::pelland: pelland(r, IMX1, kProfile, call.OUTFIL, kLog); return;
    case ModelEntry::brenik: brenik(r, IMX1, kProfile, call.OUTFIL, kLog, r.NCCS); return;
    case ModelEntry::satinf: satinf(r, IMX1, kLog, kProfile, r.NCCS, kPROFIL); return;
    case ModelEntry::satfin: satfin(r, IMX1, kLog, kProfile, r.NCCS, kPROFIL); return;
  }
}

void tstep_model(VeldraRun& r) {
  set_time_steps(r);
  assign_output_times(r);
  allocate_step_arrays(r);
  set_model_constants(r);
  call_model(r, choose_model(r));
}

}  // namespace veldra
