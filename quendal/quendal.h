// quendal: multiplies every data value of an ASCII grid by a conversion factor
// and writes the grid again with the same header and no-data cells.
#pragma once

#include <cstdint>
#include <string>

#include "common/array1.h"
#include "common/run.h"
#include "gridio/gridio.h"

namespace quendal {

inline constexpr int kUGrid = 10;   // input grid
inline constexpr int kULog = 11;
inline constexpr int kUOut = 12;    // output grid
inline constexpr int kUInit = 13;
inline constexpr size_t kInitNameLen = 9;

// Values of one run.
struct Quendal {
  common::ClockReading start;
  std::string OUTFIL;          // the log name, then the output grid name
  std::string init_name;       // 9 characters
  std::string label;           // last label line read
  std::string title;
  int32_t rows = 0;
  int32_t cols = 0;
  std::string INFIL;
  double factor = 0;
  int32_t GRD = 0;
  common::Array1<float> X;     // packed data cells, scaled in place
  common::Array1<float> PF1;   // whole grid as read
  common::Array1<float> TEMP;  // row buffer
  int32_t NCOL = 0;
  int32_t NROW = 0;
  double CELSIZ = 0;
  double NODAT = 0;
  float NODATS = 0;
  int32_t CTR = 0;
  gridio::Params PARAM{};
  gridio::Header HEADER;
  gridio::ReaderState rs;
};

// The whole run, from the banner to the stop.
void quendal(common::Io& io, Quendal& q);

// Reads and echoes the initialization file (already open on kUInit).
void read_init(common::Io& io, Quendal& q);

// Reads the input grid; returns the number of whole rows read, which is below
// NROW when the file ends early (the missing rows are left 0).
int32_t read_input(common::Io& io, Quendal& q);

// X(I) = X(I) x factor for I = 1 to CTR, formed in double, rounded to single.
void scale(common::Array1<float>& X, int32_t CTR, double factor);

}  // namespace quendal
