#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "common/pending.h"
#include "common/run.h"

namespace common {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach only static storage; this holds the report lines
// written by install_fatal_signal_report and read by the handler alone.
char g_report[512];
// Set while the handler writes out pending file output: a second fault there
// (a damaged buffer) must still end with the report, not loop or die silently.
volatile sig_atomic_t g_flushing = 0;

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
    case SIGINT: return "SIGINT (interrupt)";
    case SIGTERM: return "SIGTERM (terminated)";
    case SIGHUP: return "SIGHUP (hangup)";
    default: return "fatal signal";
  }
}

// The log and other files keep what the run wrote before the signal, then
// the "? " lines name it.
void report(int sig) {
  if (g_flushing == 0) {
    g_flushing = 1;
    detail::write_pending_outputs();
  }
  put("? Program received signal ");
  put(signal_name(sig));
  put("\n");
  put(g_report);
}

extern "C" void on_fatal_signal(int sig) {
  report(sig);
  _exit(255);
}

// A stop asked from outside (Ctrl-C, kill, a closed terminal) ends with the
// signal's own default action, so the shell sees the usual status.
extern "C" void on_stop_signal(int sig) {
  report(sig);
  signal(sig, SIG_DFL);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, sig);
  sigprocmask(SIG_UNBLOCK, &s, nullptr);
  raise(sig);
  _exit(128 + sig);
}

}  // namespace

namespace detail {

void stop_signal_set(sigset_t* s) {
  sigemptyset(s);
  for (int sig : kStopSignals) sigaddset(s, sig);
}

HoldStopSignals::HoldStopSignals() {
  sigset_t s;
  stop_signal_set(&s);
  sigprocmask(SIG_BLOCK, &s, &old_);
}

HoldStopSignals::~HoldStopSignals() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

}  // namespace detail

void install_fatal_signal_report(const char* program) {
  const std::string lines = diagnostic_report(program, "this signal");
  strncpy(g_report, lines.c_str(), sizeof g_report - 1);
  // Its own stack, so that a stack overflow is reported too.
  static char alt_stack[1 << 16];
  stack_t ss{};
  ss.ss_sp = alt_stack;
  ss.ss_size = sizeof alt_stack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_ONSTACK | SA_NODEFER;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
  struct sigaction stop {};
  stop.sa_handler = on_stop_signal;
  detail::stop_signal_set(&stop.sa_mask);  // one stop report, not one inside another
  stop.sa_flags = SA_ONSTACK;
  for (int sig : kStopSignals) sigaction(sig, &stop, nullptr);
  // A console pipe closed by its reader is then a failed write, reported with
  // the files closed properly, instead of a silent end that loses the log.
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace common
