// Depth-profile list file: opening with its failure message, title lines,
// cell lines and node lines in their fixed layouts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/run.h"

namespace veldra {

// FLAG values that ask for the list file: -1 short node lines, -2 long ones.
inline bool list_wanted(int32_t FLAG) { return FLAG == -1 || FLAG == -2; }

// Opens `name` (trailing blanks ignored) for writing on channel U1.  On failure:
// the three console lines (the "--> " line shows `shown`), the pause and a stop
// with `code`.
void open_list(common::Io& io, int U1, const std::string& name, const std::string& shown,
               std::string_view code);

// Title lines.  `time_line` is written as its own record after the second title
// when not empty (single-time routines: the free-format "Time:" record).
void write_list_titles(common::TextOut& out, std::string_view second, const std::string& time_line,
                       std::string_view fourth, int32_t FLAG);

// Cell line of a single-time routine: I12 cell number, F6.1 slope in degrees.
void list_cell_line(std::string& line, int32_t I, double slope_deg);
// Cell line of a multistep routine: the above, I12 step number, two blanks, G14.8 time.
void list_step_cell_line(std::string& line, int32_t I, double slope_deg, int32_t step, double time);

// Node values in the order of the long line.
struct NodeValues {
  double Z, P, PZERO, PTRAN, BLINE, FS;
};
// Node line: G12.5 and one blank per value; FLAG -1 writes Z, P, FS only.
void list_node_line(std::string& line, int32_t FLAG, const NodeValues& v);

}  // namespace veldra
