/*
 * Runs morvan under the shared program wrapper, whose result becomes the exit status.
 */
#include "common/run.h"
#include "morvane/morvan.h"

int main() {
  common::install_fatal_signal_report("morvane");
  common::Io io;
  return common::run_program(io, [&io] { morvane::morvan(io); });
}
