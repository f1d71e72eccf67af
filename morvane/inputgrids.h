// Input grids of morvane: the elevation grid with its position-to-cell map, the
// flow-direction grid as a whole grid of codes, and the code conversion.
#pragma once

#include <cstdint>
#include <string>

#include "common/run.h"
#include "gridio/gridio.h"

namespace morvane {

// Reads the elevation grid like gridio::srdgrd and also records, for every
// position, its data-cell number (0 for no-data) in cel.  PF has GRD entries.
// IMAX is the data-cell capacity on entry and CTR after a read of all NROW
// rows.  NODAT_LINE receives the header line of the no-data key (unchanged
// without one).  Returns false when the file ended before its last row.
bool srdgrd1(common::Io& io, gridio::Bounds& b, int32_t GRD, int32_t PTH, int32_t& NCOL,
             int32_t& NROW, double& CELSIZ, double& NODAT, float* PF, float* PF1, int32_t& CTR,
             int32_t& IMAX, float* TEMP, int U, const std::string& INFIL, gridio::Params& PARAM,
             gridio::Header& HEADER, int32_t* cel, int U1, int32_t& NODAT_LINE);

// Reads the flow-direction grid into DIR (no packing).  NROW and NCOL are set
// from the header when it names them; NODATA is the header's no-data value
// (-9999 without one) and MND its header line (unchanged without one).
void rdflodir(common::Io& io, gridio::Bounds& b, int32_t GRD, int32_t& NROW, int32_t& NCOL,
              int32_t* DIR, const std::string& INFIL, int U, double& NODATA, int32_t& MND,
              int U1);

// Power-of-two direction codes of the first GRD positions to keypad codes.
// The no-data code and codes outside 1..255 are left unchanged.
void mpfldr(int32_t GRD, int32_t* DIR, int32_t IDNOD);

}  // namespace morvane
