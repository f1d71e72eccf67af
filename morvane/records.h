// The records of one run of morvane: the initialization values, the arrays
// sized from them and the values handed from one step of the run to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/array1.h"
#include "common/run.h"
#include "gridio/gridio.h"

namespace morvane {

// File channels, one per file.
inline constexpr int kUInit = 11;
inline constexpr int kUElev = 12;
inline constexpr int kUDscList = 13;
inline constexpr int kUGrid = 14;       // converted flow-direction grid, then downslope-cell grid
inline constexpr int kUNdxGrid = 15;
inline constexpr int kUNdxList = 16;
inline constexpr int kUDir = 17;
inline constexpr int kUNeiList = 18;
inline constexpr int kULog = 19;
inline constexpr int kUWfList = 20;

inline constexpr size_t FOLDER_LEN = 224;
inline constexpr size_t SUFFIX_LEN = 8;

inline constexpr const char* LOG_NAME = "MorvaneLog.txt";
inline constexpr const char* DEFAULT_INIT = "mvx_in.txt";
inline constexpr float LAYOUT_DATA = 1.0e30f;
inline constexpr const char* PROMPT_EXIT = "Press RETURN to exit";

// Values of the initialization file.
struct InitData {
  std::string TITLE;                 // 255
  int32_t ROW = 0, COL = 0, DIRCNV = 0;
  float EXPNT = 0;
  int32_t ITMAX = 0;
  std::string ELVFIL, DIRFIL;        // 255
  std::array<bool, 5> OUTSW{};       // OUTSW(1) .. OUTSW(5) at [0] .. [4]
  std::string FOLDER;                // 224
  std::string SUFFIX;                // 8
};

// Arrays sized once from ROW and COL, cleared to zero.
struct Arrays {
  common::Array1<float> PF, PF1, TEMP;
  // No-data layout of the output grids: float(IDNOD) at no-data positions,
  // LAYOUT_DATA at data cells (allocated only when a grid is written).
  common::Array1<float> LAYOUT;
  common::Array1<int32_t> cel, DIR, CELL, LIST, CELS, INDX, LKUP, RNDX, ORDR;
};

struct Run {
  InitData in;
  Arrays a;
  std::string INIT, HEADING;         // 255 each
  int32_t GRD = 0, IMAX = 0, NCOL = 0, NROW = 0, CTR = 0;
  double CELSIZ = 0, NODAT = 0;
  gridio::Params PARAM{};
  gridio::Header HEADER{};
  int32_t ELVMND = 0;                // header line of the elevation grid's no-data key, 0 for none
  int32_t ELVNCOL = 0, ELVNROW = 0;  // shape of the elevation grid
  double DIRNOD = 0;
  int32_t MND = 0;                   // header line of the flow-direction grid's no-data key
  int32_t IDNOD = 0;
  int32_t NDSC = 0;
  gridio::Bounds elv_bounds, dir_bounds;
  common::ClockReading start;
};

}  // namespace morvane
