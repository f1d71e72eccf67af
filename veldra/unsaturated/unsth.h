// Moisture profile of the unsaturated zone at one time step and the rise of
// the water table that the water arrived at its base produces.
#pragma once

#include <cstdint>

#include "common/array1.h"
#include "veldra/setup/records.h"

namespace veldra {

// Storage deficits of one call, sized NZS+1 by the caller once per run.
struct UnsthWork {
  common::Array1<double> VF, VFA;
  void size_for(int32_t NZS);
};

// Cell I at time T1: KZ, THZ, TRZ, PZERO (0) at every node, PTRAN above the
// base of the unsaturated zone (DUSZ); DELH: rise of the water table for the
// volume VQT.  NMX1 / NMN1 are running term counts, LCV and NCC count a cell
// whose series did not converge once.  SQIN and VQTN only go to the log line.
void unsth(VeldraRun& r, int32_t I, int32_t J1, int32_t& NCC, int32_t IPER, double T1,
           int32_t& NMX1, bool& LCV, int ULOG, double VQT, double& DELH, int32_t& NMN1,
           double SQIN, double VQTN, UnsthWork& work);

}  // namespace veldra
