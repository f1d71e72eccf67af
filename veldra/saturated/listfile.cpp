/*
 * Opens the list file and lays out its titles and lines. The line builders only fill a caller's
 * string, which ListSink then writes as one record, so one buffer serves line after line.
 */
#include "veldra/saturated/listfile.h"

#include "common/fault.h"
#include "common/ffwrite.h"
#include "common/fixfmt.h"

namespace veldra {
namespace {

// A value that needs a three-digit exponent keeps its "E"; the field grows by one.
void g_value(std::string& line, double v, int w, int d) {
  common::fmt_g(line, v, w, d, true);
}

}  // namespace

void open_list(common::Io& io, int U1, const std::string& name, const std::string& shown,
               std::string_view code) {
  if (io.ch.open_out(U1, std::string(common::rtrim(name)))) return;
  common::output_open_fault(io, shown, {.code = code});
}

void write_list_titles(common::TextOut& out, std::string_view second, const std::string& time_line,
                       std::string_view fourth, int32_t FLAG) {
  out.record("VELDRA depth profiles at each cell");
  out.record(second);
  if (!time_line.empty()) out.record(time_line);
  out.record(fourth);
  // The same test of FLAG as in list_node_line keeps headings and node values in step; change both
  // together.
  out.record(FLAG == -1 ? "Z         P         FS"
                        : "Z         P      Pzero     Ptran      Pbeta       FS");
}

void list_cell_line(std::string& line, int32_t I, double slope_deg) {
  line.clear();
  common::fmt_i(line, I, 12);
  common::fmt_f(line, slope_deg, 6, 1);
}

void list_step_cell_line(std::string& line, int32_t I, double slope_deg, int32_t step, double time) {
  // This call clears the line, so it must come before the other fields are appended.
  list_cell_line(line, I, slope_deg);
  common::fmt_i(line, step, 12);
  line += "  ";
  g_value(line, time, 14, 8);
}

void list_node_line(std::string& line, int32_t FLAG, const NodeValues& v) {
  line.clear();
  const double shorter[3] = {v.Z, v.P, v.FS};
  const double longer[6] = {v.Z, v.P, v.PZERO, v.PTRAN, v.BLINE, v.FS};
  const double* vals = FLAG == -1 ? shorter : longer;
  const int n = FLAG == -1 ? 3 : 6;
  for (int k = 0; k < n; ++k) {
    // Each value takes 13 characters with its blank, so a short line has 39 and a long one 78,
    // more with three-digit exponents.
    g_value(line, vals[k], 12, 5);
    line += ' ';
  }
}

}  // namespace veldra
