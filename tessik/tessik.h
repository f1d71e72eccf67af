// tessik: compares the size, shape and no-data cells of a set of ASCII grids
// with a reference grid and logs every mismatch.
#pragma once

#include <cstdint>
#include <string>

#include "common/array1.h"
#include "common/run.h"
#include "gridio/gridio.h"

namespace tessik {

inline constexpr int kURef = 11;    // reference grid
inline constexpr int kULog = 12;
inline constexpr int kUTest = 13;   // test grids
inline constexpr int kUInit = 14;

// One grid as read: whole grid, packed data cells and what the reader returned.
struct Grid {
  common::Array1<float> PF1;   // whole grid
  common::Array1<float> PF;    // packed data cells
  int32_t CTR = 0;
  int32_t NCOL = 0;
  int32_t NROW = 0;
  float NODATS = 0;            // no-data value in single precision
};

// Values of one run.
struct Tessik {
  common::ClockReading start;
  std::string init_name;       // 255 characters
  std::string label;           // last label line read
  int32_t N = 0;               // grids, the reference included
  int32_t rows = 0;
  int32_t cols = 0;
  common::Array1<std::string> names;
  int32_t GRD = 0;
  Grid ref;
  Grid test;
  common::Array1<float> TEMP;  // row buffer
  double CELSIZ = 0;
  double NODAT = 0;
  gridio::Params PARAM{};
  gridio::Header HEADER;
  gridio::ReaderState rs;
};

// The whole run, from the log to the stop.
void tessik(common::Io& io, Tessik& t);

// Reads and echoes the initialization file (already open on kUInit).
void read_init(common::Io& io, Tessik& t);

// Reads grid `name` on channel u into g (its whole grid cleared first).
void read_grid(common::Io& io, Tessik& t, Grid& g, int u, const std::string& name);

// Logs the three counts of a test grid against the reference; true when the
// columns or the rows differ.
bool log_counts(common::TextOut& log, const Grid& ref, const Grid& test);

// Logs every position that is a no-data cell in one grid and a data cell in
// the other; returns their count.  Both grids have ref.NCOL x ref.NROW positions.
int32_t compare_nodata(common::TextOut& log, const Grid& ref, const Grid& test,
                       const std::string& name);

}  // namespace tessik
