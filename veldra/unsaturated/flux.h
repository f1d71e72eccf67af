// Flux reaching the base of the unsaturated zone (the water table) and its
// cumulative volumes.  Method: the linearised (exponential-conductivity)
// infiltration solution, superposed over the periods; the eigenvalue series
// stops at a relative change of 1e-6 (single precision) or after NMAX terms,
// early times use the closed form; volumes by composite Simpson integration.
#pragma once

#include <cstdint>
#include <vector>

#include "common/array1.h"
#include "veldra/setup/records.h"

namespace veldra {

// The time-independent factors of the series terms, kept from call to call
// while the cell's roots, exponent and zone thickness stay the same.  Sized
// by the caller once per run.
struct FluxWork {
  common::Array1<double> QTOP0, BOT;   // R(K) sin(R(K) AL DUSZ) and the denominator, per root
  int32_t filled = 0;                  // roots with factors set
  std::vector<double> key;
  void size_for(int32_t NMAX);
};

// Basal flux of cell IC at time T0, superposed over rainfall periods 1..IPER,
// into r.model.QT (the background flux before any period has begun);
// r.model.NMAX1 / NMN: most and fewest series terms of the call.  A series
// that did not converge counts the cell once in NCC (LCV) and sets NV0.  J1 and LWT are not used.
void flux(VeldraRun& r, int32_t IC, int32_t IPER, double T0, int32_t J1, bool& LCV, int32_t& NCC,
          int32_t& NV0, bool LWT, FluxWork& work);

// Cumulative composite Simpson integrals of F(1..2N+1), spacing H:
// INTF(1) = 0, INTF(I+1) over the first 2I spacings.
void dsimps(int32_t N, double H, const common::Array1<double>& F, common::Array1<double>& INTF);

}  // namespace veldra
