// Coupled unsaturated-zone models of veldra: infiltration through an
// unsaturated zone above the water table, the flux reaching the water table,
// the water-table rise and the saturated-zone response to it.
#pragma once

#include <cstdint>
#include <string>

#include "veldra/setup/records.h"

namespace veldra {

// Coupled drivers over cells 1..IMX1, finite-depth (unsfin) and infinite-depth
// (unsinf) saturated zone.  ULOG is the log channel, U1 the channel of the
// depth-profile list file, PROFIL its base name ("VDlist_z_p_fs_", padded to
// 18).  NCC and NCCS accumulate the nonconvergent cells of the unsaturated and
// saturated series.
void unsfin(VeldraRun& r, int32_t IMX1, int ULOG, int U1, int32_t& NCC, int32_t& NCCS,
            const std::string& PROFIL);
void unsinf(VeldraRun& r, int32_t IMX1, int ULOG, int U1, int32_t& NCC, int32_t& NCCS,
            const std::string& PROFIL);

}  // namespace veldra
