// Moisture profile of the unsaturated zone at one time step and the rise of
// the water table that the water arrived at its base produces.  Method: the
// linearised infiltration solution (series as in flux.h, to a relative change
// of 1e-6 in both sums or NMAX terms); storage deficits by the trapezoid rule
// over the nodes, the new water-table depth by linear interpolation between
// the nodes that bracket the volume.
#pragma once

#include <cstdint>
#include <vector>

#include "common/array1.h"
#include "veldra/setup/records.h"

namespace veldra {

// Work arrays of unsth, sized by the caller once per run: the storage
// deficits of one call and the factors of the series terms.  The factors
// that depend only on the cell (its roots, zone thickness, exponent and node
// depths) are kept from call to call while those stay the same.
struct UnsthWork {
  common::Array1<double> VF, VFA;   // NZS+1
  common::Array1<double> SD, BOT, TWORE;   // per root
  common::Array1<double> EZ, EDZ;          // per node
  common::Array1<double> P1, TRTOP2;       // per node and root, root fastest
  common::Array1<int32_t> node_filled;     // roots with P1 / TRTOP2 set, per node (-1: none, node factors unset)
  common::Array1<double> EX, SDEX;  // exp(-R(K)^2 t*) and sin(R AL D) times it, per period edge and root
  common::Array1<int32_t> filled;   // roots with EX set, per period edge, for the current call
  int32_t roots_filled = 0;
  std::vector<double> key;          // what the kept factors were formed from
  void size_for(int32_t NZS, int32_t NMAX, int32_t KPER);
};

// Cell I at time T1: KZ, THZ, TRZ, PTRAN and PZERO (0) at every node (the
// nodes at or below the base of the unsaturated zone, DUSZ, saturated);
// DELH: rise of the water table for the volume VQT.  NMX1 / NMN1 are running term counts, LCV and NCC count a cell
// whose series did not converge once.  SQIN and VQTN only go to the log line.
void unsth(VeldraRun& r, int32_t I, int32_t J1, int32_t& NCC, int32_t IPER, double T1,
           int32_t& NMX1, bool& LCV, int ULOG, double VQT, double& DELH, int32_t& NMN1,
           double SQIN, double VQTN, UnsthWork& work);

}  // namespace veldra
