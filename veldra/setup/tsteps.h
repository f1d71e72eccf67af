// Time steps, output times, run-wide model constants and the one model
// computation of a veldra run (the driver's road after runoff routing).
#pragma once

#include <cstdint>
#include <string>

#include "veldra/setup/records.h"

namespace veldra {

// The whole sequence: periods, steps, output-time table, step arrays,
// constants, model choice and the call of the chosen model.
void tstep_model(VeldraRun& r);

// ---- building blocks, in the order tstep_model runs them ----

// Periods in the analysis: NPER, or NPER + 1 when T lies past the last period.
int32_t analysis_periods(const INPUT_VARS& in);

// TX raised to 1, KPER, NTS, TNS, TMIN, TMAX, TINC; JSAV allocated (NTS + 1 zeros).
void set_time_steps(VeldraRun& r);

// Assigns every output time to a step (JSAV, KSAV, TSAV) and writes the
// output-time table to the log and the console.
void assign_output_times(VeldraRun& r);

// R, Q, QTIME, QB, TCAP, and RIK1 when the basal-flux grids are asked for.
void allocate_step_arrays(VeldraRun& r);

// EPS, NMAX2, NMIN, NCC, NCCS, TIS and the "Starting computations" line.
void set_model_constants(VeldraRun& r);

enum class ModelEntry { unsinf, unsfin, pelland, brenik, satinf, satfin };

struct ModelCall {
  ModelEntry entry;
  std::string OUTFIL;   // depth-profile list name of the single-time models (255 characters)
};

// Picks the model, does its set-up (MMAX, SMT, GS, OUTFIL) and writes its
// console lines; does not call it.
ModelCall choose_model(VeldraRun& r);

void call_model(VeldraRun& r, const ModelCall& call);

// The models store a step's results in the slot of the output time JSAV names;
// every other output time on that step receives a copy of them.
void share_step_results(VeldraRun& r);

}  // namespace veldra
