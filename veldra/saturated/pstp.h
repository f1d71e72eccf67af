// Pressure step of a coupled cell after a water-table rise: pressure head,
// depth-averaged unit weight and factor of safety at every depth node of cell
// I at one time step, and the cell's minimum when the step is an output time.
// Method: Duhamel superposition of the unit-rise response of a diffusing
// saturated zone; finite depth by the short-time erfc image series (t* <= 5)
// or the long-time Fourier series, each stopping at a relative change of
// 1e-6 (single precision) or after MMAX terms; infinite depth by erfc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/array1.h"
#include "veldra/setup/records.h"

namespace veldra {

// Unit rise responses already evaluated, kept from one step of a cell to the
// next: the response at a lag of L steps is used again while its elapsed time
// and the cell's constants are unchanged.  Sized by the caller once per run.
struct PstpWork {
  struct Entry;
  std::vector<Entry> memo;   // (NZS+1) x (NTS+1), node fastest by lag
  int64_t nodes = 0, lags = 0;
  uint64_t generation = 0;   // entries of other generations are stale
  double key[10] = {};       // the constants the responses depend on
  std::vector<double> DHM;   // rise weighting each completed step of a call
  void size_for(int32_t NZS, int32_t NTS);
  PstpWork();
  ~PstpWork();
};

// Finite-depth saturated zone (impermeable base at ZMAX).  Reads the rises
// DHWT(2..IPER+1) of the steps computed (JSAV marks them when LSKIP is set),
// THZ and the entry PTRAN (the unsaturated head of the step);
// IPER completed steps, T0 the step time, JF its output-time number (0: none).
// RF returns the node heads before smoothing, NMX the most series terms of
// the call (r.model.NMN the fewest); LCVS / NCCS count a nonconvergent cell
// once.  DWT, PROFIL and ULOG are not used.  `work` keeps responses from one
// call to the next.
void pstpf(VeldraRun& r, int U1, const common::Array1<double>& DHWT, float DWT,
           const std::string& PROFIL, int ULOG, int32_t I, int32_t IPER,
           common::Array1<double>& RF, int32_t& NCCS, bool& LCVS, int32_t& NMX, double T0,
           int32_t JF, PstpWork& work);

// Infinite-depth saturated zone; same arguments.
void pstpi(VeldraRun& r, int U1, const common::Array1<double>& DHWT, float DWT,
           const std::string& PROFIL, int ULOG, int32_t I, int32_t IPER,
           common::Array1<double>& RF, int32_t& NCCS, bool& LCVS, int32_t& NMX, double T0,
           int32_t JF, PstpWork& work);

}  // namespace veldra
