// Saturated-zone models of veldra: the single-time routines, the one-cell
// multistep routines and the multistep drivers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/array1.h"
#include "veldra/saturated/calerf.h"
#include "veldra/setup/records.h"

namespace veldra {

class ResponseCache;

// Finite-depth saturated zone over an impermeable base at ZMAX, at the end time T,
// cells 1..IMX1.  PROFIL is the full name of the depth-profile list file.
void brenik(VeldraRun& r, int32_t IMX1, int U1, const std::string& PROFIL, int ULOG, int32_t& NCCS);

// Infinite-depth saturated zone at the end time T, cells 1..IMX1.
void pelland(VeldraRun& r, int32_t IMX1, int U1, const std::string& PROFIL, int ULOG);

// One cell I (not flat), every time step 1..NTS+1 from TCAP, each from all
// rainfall periods whatever the step's own flux; results of the output-time
// steps (JSAV) in FSMIN/ZFMIN/PMIN.  RF (NZS+1) is the work array of node
// responses.  NMX returns the most series terms used in the call, r.model.NMN
// the fewest.  RIKF (the steps' fluxes), PROFIL and ULOG are not used.
void bnkstp(VeldraRun& r, int U1, const common::Array1<float>& RIKF, const std::string& PROFIL,
            int ULOG, int32_t I, common::Array1<double>& RF, int32_t& NCCS, bool& LCVS,
            int32_t& NMX);
void pelstp(VeldraRun& r, int U1, const common::Array1<float>& RIKF, const std::string& PROFIL,
            int ULOG, int32_t I, common::Array1<double>& RF, int32_t& NCCS, bool& LCVS,
            int32_t& NMX);

// The one-cell routines of the multistep and coupled drivers: bnkstp keeping
// the cell's series results in `cache` (sized by reserve_step_cache; the
// results are bnkstp's), and pelstp, which has no series to keep.
void bnkstp_cached(VeldraRun& r, int U1, const common::Array1<float>& RIKF,
                   const std::string& PROFIL, int ULOG, int32_t I, common::Array1<double>& RF,
                   int32_t& NCCS, bool& LCVS, int32_t& NMX, ResponseCache& cache);
void pelstp_cached(VeldraRun& r, int U1, const common::Array1<float>& RIKF,
                   const std::string& PROFIL, int ULOG, int32_t I, common::Array1<double>& RF,
                   int32_t& NCCS, bool& LCVS, int32_t& NMX, ResponseCache& cache);
// Sizes `cache` for the steps and periods of the run, `nodes` depth nodes.
void reserve_step_cache(const VeldraRun& r, int64_t nodes, ResponseCache& cache);

// Multistep drivers over cells 1..IMX1; PROFIL is the base name of the list
// file ("VDlist_z_p_fs_", blank-padded to 18).
void satfin(VeldraRun& r, int32_t IMX1, int ULOG, int U1, int32_t& NCCS, const std::string& PROFIL);
void satinf(VeldraRun& r, int32_t IMX1, int ULOG, int U1, int32_t& NCCS, const std::string& PROFIL);

// Opens and heads the drivers' list file on U1 when FLAG asks for one (second
// title line `title2`); returns whether it did.  OUTFIL receives its name.
bool open_step_list(VeldraRun& r, int U1, const std::string& PROFIL, std::string_view title2,
                    std::string& OUTFIL);

// Flux of every step of cell I from r.model.Q (the last period whose closed
// interval holds the step time wins, 0 outside every period), the step times
// TCAP as a running sum, RIK1 when OUTP(7), and QBIJ = QB / KS.
void step_fluxes(VeldraRun& r, int32_t I, float KS, common::Array1<float>& QBIJ);

}  // namespace veldra
