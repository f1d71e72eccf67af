/*
 * Hands the whole grid comparison to common::run_program after installing the fatal-signal report.
 */
#include "common/run.h"
#include "tessik/tessik.h"

int main() {
  common::install_fatal_signal_report("tessik");
  common::Io io;
  tessik::Tessik t;
  return common::run_program(io, [&] { tessik::tessik(io, t); });
}
