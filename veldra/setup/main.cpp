// veldra: the model program.
#include <memory>

#include "common/run.h"
#include "veldra/setup/driver.h"

int main() {
  common::install_fatal_signal_report("veldra");
  auto r = std::make_unique<veldra::VeldraRun>();
  // The run ends by a throw even on success, so run_program supplies the exit status.
  return common::run_program(
      r->io, [&] { veldra::veldra_main(*r); }, common::run_time_error_report("veldra"));
}
