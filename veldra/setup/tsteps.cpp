#include "veldra/setup/tsteps.h"

#include <algorithm>
#include <climits>
#include <new>

#include "veldra/saturated/saturated.h"
#include "veldra/saturated/series.h"
#include "veldra/setup/filenames.h"
#include "veldra/setup/messages.h"
#include "veldra/unsaturated/unsaturated.h"

namespace veldra {

namespace {

constexpr int kLog = kULog;
constexpr int kProfile = kUProfile;

// Base name of the depth-profile list file.
const std::string kPROFIL = "VDlist_z_p_fs_    ";

// A step count that cannot be held is the allocation failure of the run; the
// end step NTS + 1 must still be a 32-bit step number.
int64_t checked_count(int64_t n) {
  if (n >= INT32_MAX) throw std::bad_alloc();
  return n;
}

void console(VeldraRun& r, const char* text) { r.io.con.rec(text); }

// Moves output time K to the step that holds it, by the tests of the step loop
// in their stated order (a comparison with NaN is false); TS is left where the
// search ended. Returns whether the time was moved to its step's start.
bool assign_output_time(INPUT_VARS& in, MODEL_VARS& m, int32_t K) {
  const double tsv = static_cast<double>(in.TSAV(K));
  m.TS = m.TMIN;
  for (int32_t J = 1; J <= m.NTS; ++J) {
    if (m.TS <= tsv && tsv < m.TS + m.TINC) {
      m.JSAV(J) = K;
      in.KSAV(K) = J;
      in.TSAV(K) = static_cast<float>(m.TS);
      return tsv != m.TS;
    }
    if (tsv >= m.TMAX) {
      m.JSAV(m.NTS + 1) = K;
      in.KSAV(K) = m.NTS + 1;
      in.TSAV(K) = static_cast<float>(m.TMAX);
      return false;
    }
    // Step times accumulate by repeated addition, as the drivers' TCAP does.
    m.TS = m.TS + m.TINC;
  }
  return false;
}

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

void assign_output_times(VeldraRun& r) {
  console_and_log(
      r, {common::rec("******** Output times ********"), common::rec("number, timestep #,  time")});
  bool LWARN = false;   // once set, it stays set for every later row
  for (int32_t K = 1; K <= r.in.NOUT; ++K) {
    if (assign_output_time(r.in, r.model, K)) LWARN = true;
    if (LWARN) {
      console_and_log(r, {common::rec("One or more specified output times unavailable, "),
                          common::rec("Nearest available time substitued.")});
    }
    console_and_log(r, {common::rec(K, r.in.KSAV(K), r.in.TSAV(K))});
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
  m.NMIN = terms_start(r.in.NMAX);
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
  for (int32_t J = 1; J <= in.NZON; ++J) {
    const float ratio = in.UWS(J) / in.UWW;
    m.GS(J) = static_cast<double>((ratio - in.THS(J)) / (1.0f - in.THS(J)));
  }
}

// The single-time models keep RIZERO, KS and IR allocated: nothing reads them,
// and freeing them would leave the basal-flux buffer dangling.
std::string single_time_setup(VeldraRun& r) {
  r.NCCS = 0;
  return list_name(r.files, kPROFIL);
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

void share_step_results(VeldraRun& r) {
  GRIDS& g = r.grids;
  for (int32_t K = 1; K <= r.in.NOUT; ++K) {
    const int32_t J = r.in.KSAV(K);
    if (J < 1) continue;   // an output time on no step keeps its empty slot
    const int32_t held = r.model.JSAV(J);
    if (held == K) continue;
    // Both slots lie within the IMAX x NOUT result arrays.
    const int64_t from = slot_index(r.in.IMAX, held, 1) - 1, to = slot_index(r.in.IMAX, K, 1) - 1;
    for (Array1<float>* a : {&g.FSMIN, &g.ZFMIN, &g.PMIN})
      std::copy_n(a->data() + from, r.in.IMAX, a->data() + to);
  }
}

void tstep_model(VeldraRun& r) {
  set_time_steps(r);
  assign_output_times(r);
  allocate_step_arrays(r);
  set_model_constants(r);
  call_model(r, choose_model(r));
  share_step_results(r);
}

}  // namespace veldra
