#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "common/run.h"

namespace common {

namespace {

// A signal handler can reach only static storage; this holds the program name
// written by install_fatal_signal_report and read by the handler alone.
char g_program[64];

void put(const char* s) {
  const size_t n = strlen(s);
  if (n > 0 && ::write(2, s, n) < 0) return;
}

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory reference)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (floating-point exception)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (aborted)";
    default: return "fatal signal";
  }
}

extern "C" void on_fatal_signal(int sig) {
  put("? Program received signal ");
  put(signal_name(sig));
  put("\n? ");
  put(g_program);
  put(": diagnostic report\n? ");
  put(g_program);
  put(": the run was ended by this signal; results not yet written are lost\n");
  _exit(255);
}

}  // namespace

void install_fatal_signal_report(const char* program) {
  strncpy(g_program, program, sizeof g_program - 1);
  // Its own stack, so that a stack overflow is reported too.
  static char alt_stack[1 << 16];
  stack_t ss{};
  ss.ss_sp = alt_stack;
  ss.ss_size = sizeof alt_stack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
}

}  // namespace common
