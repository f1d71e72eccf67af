// Shared records of veldra, its file channels and run-wide constants.
//
// One VeldraRun owns everything a run shares; every routine of the model
// program receives it by reference.  Scalars start at 0, flags false, texts
// blank (padded to their field length); arrays are one-based and allocated by
// the routines that own them.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <string>

#include "common/array1.h"
#include "common/run.h"
#include "gridio/gridio.h"

namespace veldra {

using common::Array1;

// Blank text of a fixed field length.
inline std::string blank_text(size_t n) { return std::string(n, ' '); }

// Cell-by-slot element: cell I of slot k, cell index fastest, stride IMAX.
// Formed in 64 bits so large grids times many slots cannot overflow.
inline int64_t slot_index(int32_t IMAX, int64_t k, int64_t I) {
  return (k - 1) * static_cast<int64_t>(IMAX) + I;
}

// Run-wide constants, bit for bit.
inline constexpr double kTEST = -9999.0;
inline constexpr float kTEST1 = -9999.0f;
inline constexpr double kPI = static_cast<double>(3.1415927f);          // 3.1415927410125732
inline constexpr float kDG2RAD = static_cast<float>(kPI / 180.0);
inline constexpr double kEPS = static_cast<double>(1.0e-18f);           // 1.000000045813705e-18
inline constexpr double kTIS = static_cast<double>(FLT_MIN);            // 1.17549435e-38
inline constexpr double kSMT = 0.05;

// Channel table: U(k) = 10 + k for k = 1..UNUM.
inline constexpr int32_t UNUM = 25;
struct ChannelTable {
  std::array<int32_t, UNUM> u{};
  ChannelTable() {
    for (int32_t k = 1; k <= UNUM; ++k) u[static_cast<size_t>(k - 1)] = 10 + k;
  }
  int32_t operator()(int32_t k) const { return u[static_cast<size_t>(k - 1)]; }
};

// Channels by use (the U(k) they are taken from).
inline constexpr int kUSlope = 11;        // U(1)
inline constexpr int kUProfile = 12;      // U(2)  depth-profile list file
inline constexpr int kURunoff = 13;       // U(3)
inline constexpr int kUFsmin = 14;        // U(4)
inline constexpr int kUZfmin = 15;        // U(5)
inline constexpr int kUPmin = 16;         // U(6)  also basal-flux and infiltration-rate grids
inline constexpr int kUIni = 17;          // U(7)  then the non-convergence grids
inline constexpr int kUDepth = 20;        // U(10)
inline constexpr int kUZmax = 21;         // U(11)
inline constexpr int kURain = 23;         // U(13)
inline constexpr int kUZone = 25;         // U(15)
inline constexpr int kURizero = 26;       // U(16)
inline constexpr int kUNxt = 27;          // U(17)
inline constexpr int kUNdx = 28;          // U(18)
inline constexpr int kULog = 29;          // U(19)
inline constexpr int kUDsc = 30;          // U(20)
inline constexpr int kUWf = 31;           // U(21)

struct INPUT_VARS {
  // per zone (NZON)
  Array1<float> C, PHI, UWS, DIF, KS, THS, THR, ALP;
  Array1<uint8_t> UNSAT;
  // per period
  Array1<float> CRI;     // NPER
  Array1<float> CAPT;    // NPER+2
  // per output time (NOUT)
  Array1<float> TSAV;
  Array1<int32_t> KSAV;

  bool ANS = false, BKGROF = false, LANY = false, LLUS = false, LPS0 = false;
  bool LSKIP = false, RODOC = false, UNSAT0 = false;
  std::array<bool, 9> OUTP{};   // OUTP(1..8) at OUTP[1..8]; OUTP[0] unused

  int32_t COL = 0, ROW = 0, IMAX = 0, NWF = 0, TX = 0, NMAX = 0, NZS = 0, MMAX = 0;
  int32_t NPER = 0, NOUT = 0, NZON = 0, FLAG = 0;
  float CRIZERO = 0, CZMAX = 0, DEP = 0, SLOMIN = 0, T = 0, UWW = 0, ZMIN = 0;
  std::string FLOWDIR = blank_text(5);
};

struct INPUT_FILE_DEFS {
  std::string DEPFIL = blank_text(common::kNameLen);
  std::string DSCFIL = blank_text(common::kNameLen);
  std::string FOLDER = blank_text(224);
  std::string HEADING = blank_text(common::kNameLen);
  std::string INIT = blank_text(common::kNameLen);
  std::string NDXFIL = blank_text(common::kNameLen);
  std::string NXTFIL = blank_text(common::kNameLen);
  Array1<std::string> RIFIL;    // NPER texts of 255 characters
  std::string RIZEROFIL = blank_text(common::kNameLen);
  std::string SLOFIL = blank_text(common::kNameLen);
  std::string SUFFIX = blank_text(8);
  std::string TITLE = blank_text(common::kNameLen);
  std::string WFFIL = blank_text(common::kNameLen);
  std::string ZFIL = blank_text(common::kNameLen);
  std::string ZONFIL = blank_text(common::kNameLen);
};

struct GRIDS {
  Array1<float> DEPTH;      // IMAX
  Array1<int32_t> DSC;      // NWF
  Array1<int32_t> DSCTR;    // IMAX+1
  Array1<float> FSMIN;      // IMAX*NOUT, cell-by-slot
  Array1<int32_t> INDX;     // IMAX
  Array1<float> IR;         // IMAX
  Array1<int32_t> NV;       // IMAX
  Array1<int32_t> NVU;      // IMAX
  Array1<int32_t> NXT;      // IMAX
  Array1<float> PF1;        // GRD
  Array1<int32_t> PF2;      // GRD
  Array1<float> PMIN;       // IMAX*NOUT, cell-by-slot
  Array1<float> RI;         // IMAX
  Array1<float> RIK;        // IMAX*NPER, cell-by-slot
  Array1<float> RIK1;       // (NTS+1)*IMAX, cell-by-slot; only when OUTP(7)
  Array1<float> RIKZERO;    // IMAX
  Array1<float> RIZERO;     // IMAX
  Array1<float> RO;         // IMAX
  Array1<float> SLO;        // IMAX
  Array1<float> TEMP;       // COL
  Array1<float> TFG;        // IMAX
  Array1<float> WF;         // NWF
  Array1<float> ZFMIN;      // IMAX*NOUT, cell-by-slot
  Array1<float> ZMAX;       // IMAX
  Array1<int32_t> ZO;       // IMAX
};

struct MODEL_VARS {
  // depth-node arrays (NZS+1)
  Array1<double> BLINE, FC, FW, KZ, P, PTRAN, PZERO, THZ, TRZ, UWSP;
  Array1<double> GS;        // NZON
  Array1<int32_t> JSAV;     // NTS+1
  Array1<float> Q;          // KPER
  Array1<float> QB;         // NTS+1
  Array1<double> QTIME;     // 2*NTS+1
  Array1<double> R;         // NMAX
  Array1<double> TCAP;      // NTS+2
  gridio::Params PARAM{};   // last real grid read, file order
  gridio::Params PARAMI{};  // last integer grid read

  double BETA = 0, CELSIZ = 0, DCF = 0, DUSZ = 0, EPS = 0, NODAT = 0, PI = 0;
  double QMAX = 0, QT = 0, SMT = 0, SUMEX = 0, TEST = 0, TI = 0, TINC = 0, TIS = 0;
  double TMAX = 0, TMIN = 0, TNS = 0, TS = 0, VF0 = 0;
  float DG2RAD = 0, TEST1 = 0;
  int32_t KPER = 0, NMAX1 = 0, NMAX2 = 0, NMIN = 0, NMN = 0, NTS = 0;
};

// One run of the model program.
struct VeldraRun {
  common::Io io;
  gridio::ReaderState readers;
  INPUT_VARS in;
  INPUT_FILE_DEFS files;
  GRIDS grids;
  MODEL_VARS model;

  // Values of the run driver shared with the later steps.
  ChannelTable U;
  std::string DATE = blank_text(8);      // YYYYMMDD
  std::string TIME = blank_text(10);     // hhmmss.sss
  std::string VRSN = blank_text(7);
  std::string BLDATE = blank_text(11);
  std::string OUTFIL = blank_text(common::kNameLen);
  int32_t GRD = 0;       // ROW x COL
  int32_t IMX1 = 0;      // cells computed
  int32_t SCTR = 0;      // data cells of the last grid read
  int32_t NCOL = 0, NROW = 0;
  int32_t NODATA = 0;    // no-data value of the last integer grid read
  int32_t MND = 0;       // header line of that grid's no-data key
  int32_t MAXZO = 0;
  gridio::Header HEADER{};   // keys of the last grid read
  int32_t NCC = 0, NCCS = 0;
  // Shape of the slope grid, which every other grid read must have.
  int32_t slope_ncol = 0, slope_nrow = 0;
};

}  // namespace veldra
