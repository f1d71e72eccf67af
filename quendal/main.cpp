/*
 * Hands the whole grid conversion to common::run_program after installing the fatal-signal report.
 */
#include "common/run.h"
#include "quendal/quendal.h"

int main() {
  common::install_fatal_signal_report("quendal");
  common::Io io;
  quendal::Quendal q;
  return common::run_program(io, [&] { quendal::quendal(io, q); });
}
