// Pressure step of a coupled cell after a water-table rise: pressure head,
// depth-averaged unit weight and factor of safety at every depth node of cell
// I at one time step, and the cell's minimum when the step is an output time.
#pragma once

#include <cstdint>
#include <string>

#include "common/array1.h"
#include "veldra/setup/records.h"

namespace veldra {

// Finite-depth saturated zone (impermeable base at ZMAX).  Reads the rise
// DHWT(IPER+1), THZ and the entry PTRAN (the unsaturated head of the step);
// IPER completed steps, T0 the step time, JF its output-time number (0: none).
// RF returns the node heads before smoothing, NMX the most series terms of
// the call (r.model.NMN the fewest); LCVS / NCCS count a nonconvergent cell
// once.  DWT, PROFIL and ULOG are not used.
void pstpf(VeldraRun& r, int U1, const common::Array1<double>& DHWT, float DWT,
           const std::string& PROFIL, int ULOG, int32_t I, int32_t IPER,
           common::Array1<double>& RF, int32_t& NCCS, bool& LCVS, int32_t& NMX, double T0,
           int32_t JF);

// Infinite-depth saturated zone; same arguments.
void pstpi(VeldraRun& r, int U1, const common::Array1<double>& DHWT, float DWT,
           const std::string& PROFIL, int ULOG, int32_t I, int32_t IPER,
           common::Array1<double>& RF, int32_t& NCCS, bool& LCVS, int32_t& NMX, double T0,
           int32_t JF);

}  // namespace veldra
