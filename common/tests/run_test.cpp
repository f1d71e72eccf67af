/*
 * Checks truncation, allocation limits and stop exceptions inside the test process, then runs the
 * probe program as a child to see how a whole run ends. probe builds a folder with the child's
 * input, runs it through a shell and gathers exit status, console, error output and log into a
 * ProbeRun. Expected console and log records begin with a blank, while stop codes and "? " lines
 * do not. An error stop exits with 1, a fatal run-time error or fault signal with 255.
 * COMMON_PROBE has to be a string literal with the probe's path.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/array1.h"
#include "common/run.h"
#include "tests/support/file_text.h"
#include "tests/support/stop_of.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(common_run, TruncI32NeverUndefined) {
  struct Case {
    double v;
    int32_t expect;
    bool ok;
  };
  // The fraction goes before the range counts, so 2147483647.9 still fits and 2147483648.0 does
  // not. A refused value gives INT32_MIN, which -2147483648.9 also gives legitimately; only ok
  // tells the two apart.
  const Case cases[] = {
      {10.9, 10, true},
      {-10.9, -10, true},
      {2147483647.9, INT32_MAX, true},
      {-2147483648.9, INT32_MIN, true},
      {2147483648.0, INT32_MIN, false},
      {-2147483649.0, INT32_MIN, false},
      {3e9, INT32_MIN, false},
      {NAN, INT32_MIN, false},
      {INFINITY, INT32_MIN, false},
      {-0.0, 0, true},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected flag, so a call that never sets it fails.
    bool ok = !c.ok;
    EXPECT_EQ(common::trunc_i32(c.v, &ok), c.expect) << c.v;
    EXPECT_EQ(ok, c.ok) << c.v;
  }
}

// Figure of /proc/meminfo in kB, 0 when not there.
uint64_t meminfo_kb(const std::string& key) {
  std::ifstream f("/proc/meminfo");
  std::string k;
  uint64_t v = 0;
  // The key is compared with its colon, as in "MemAvailable:", because >> splits at blanks only.
  while (f >> k >> v) {
    if (k == key) return v;
    // Skips the unit and the line end, so that the next >> meets a key again.
    f.ignore(64, '\n');
  }
  return 0;
}

// A count typed wrong must fail as an allocation, not fill memory until the
// kernel kills the run with the log unwritten.
TEST(common_array1, CountBeyondAvailableMemoryIsRefusedAtOnce) {
  const uint64_t avail_kb = meminfo_kb("MemAvailable:") + meminfo_kb("SwapFree:");
  if (avail_kb == 0) GTEST_SKIP() << "no /proc/meminfo";
  common::Array1<float> a;
  // Takes what is free plus 2 GiB, in floats: with 8 GiB free that is 10 GiB / 4 = 2684354560
  // items. The margin keeps the count too large even if some memory is freed in between.
  const int64_t too_many = static_cast<int64_t>((avail_kb * 1024 + (uint64_t{2} << 30)) / sizeof(float));
  EXPECT_THROW(a.allocate(too_many), std::bad_alloc);
  EXPECT_FALSE(a.allocated());
  a.allocate(int64_t{300} << 18, 1.5f);  // 300 MiB: checked, and it fits
  EXPECT_EQ(a.size(), int64_t{300} << 18);
  // Indices start at 1, so a(a.size()) is the last element and shows that the fill reached the
  // end.
  EXPECT_EQ(a(a.size()), 1.5f);
  // A negative count gives an empty array instead of an exception.
  a.allocate(-3);
  EXPECT_EQ(a.size(), 0);
}

TEST(common_run, StopsThrow) {
  // Stops are StopRun exceptions and not direct exits, which is why they can be examined without a
  // child process.
  const common::StopRun s = test_support::stop_of([] { common::stop_error("-10"); });
  EXPECT_EQ(s.code, "-10");
  EXPECT_EQ(s.status, 1);
  EXPECT_THROW(common::stop_normal("0"), common::StopRun);
  EXPECT_THROW(common::runtime_error("x", "READ", "10"), common::StopRun);
}

// Runs the probe program in a fresh folder, as a user would.
struct ProbeRun {
  // Exit status as a shell shows it, 128 + s after signal s.
  int status;
  std::string out, err, log;
};

using test_support::file_text;

// `then` runs after the probe on the same console input (a script feeding several programs);
// `console` is an extra shell redirection of the probe alone.
ProbeRun probe(const std::string& mode, const std::string& input, const std::string& bad_txt = "",
               const std::string& then = "true", const std::string& console = "") {
  // Must stay in scope until the output files have been read into the result.
  const test_support::TempDir tmp("common_probe_");
  const std::string dir = tmp.path();
  // The temporary stream closes at the end of this statement, so the input is on disk before the
  // shell starts.
  std::ofstream(dir + "/stdin", std::ios::binary) << input;
  if (!bad_txt.empty()) std::ofstream(dir + "/bad.txt", std::ios::binary) << bad_txt;
  // The braces give the probe and `then` one shared stdin, so `then` reads on from where the probe
  // stopped. The probe's status is saved before `then` runs, or that command's own status would
  // take its place.
  const std::string cmd = "cd '" + dir + "' && { '" COMMON_PROBE "' " + mode +
                          " " + console + "; status=$?; " + then + "; exit $status; } <stdin >stdout 2>stderr";
  const int raw = std::system(cmd.c_str());
  // A shell shows an end by signal s as status 128 + s; so does this.
  ProbeRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), file_text(dir + "/stdout"),
             file_text(dir + "/stderr"), file_text(dir + "/log.txt")};
  return r;
}

TEST(common_run, StopCodesAndExitStatus) {
  struct Case {
    const char* mode;
    int status;
    const char* err;
  };
  // A stop code is printed on stderr as a line of its own; a blank code and a missing one print
  // nothing.
  const Case cases[] = {
      {"normal", 0, "0\n"},     {"normal-blank", 0, ""}, {"error-blank", 1, ""},
      {"error-char", 1, "7\n"}, {"", 0, ""},  // falling off the end of the body
  };
  for (const auto& c : cases) {
    const ProbeRun r = probe(c.mode, "");
    EXPECT_EQ(r.status, c.status) << c.mode;
    EXPECT_EQ(r.err, c.err) << c.mode;
    EXPECT_EQ(r.out, std::string(" probe ") + c.mode + "\n");
  }
}

TEST(common_run, FatalMessagePausesThenStops) {
  const std::string lines =
      " *** Error opening input file ***\n --> x.asc\n Check file name and location\n";
  // The single line feed answers the pause. The prompt appears on the console but not in the log.
  const ProbeRun r = probe("fatal", "\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "-10\n");
  EXPECT_EQ(r.out, " probe fatal\n" + lines + " Press RETURN to exit\n");
  EXPECT_EQ(r.log, " log start\n" + lines);
}

TEST(common_run, EndOfConsoleAtPauseIsFatalRunTimeError) {
  // With no input the pause itself fails, so the status is 255 and not the 1 of the same stop
  // after a RETURN.
  const ProbeRun r = probe("fatal", "");
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err,
            "? Run-time error: end of file in stdin, record 0\n"
            "? READ on channel *\n");  // no stop code: the stop is never reached
  EXPECT_NE(r.log.find("Check file name"), std::string::npos);  // the log was kept
}

TEST(common_run, BadInputIsFatalRunTimeError) {
  const ProbeRun r = probe("bad-read", "", "10.9\n");
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err,
            "? Run-time error: bad integer \"10.9\" in bad.txt, record 1\n"
            "? READ on channel 10\n");
  const ProbeRun v = probe("reported-bad-read", "", "10.9\n");
  EXPECT_EQ(v.status, 255);
  // The reported run adds its lines after the same error text, so the first run's output serves as
  // the beginning.
  EXPECT_EQ(v.err, r.err +
                       "? probe: diagnostic report\n"
                       "? probe: the run was ended by the fatal run-time error above; results not "
                       "yet written are lost\n");
}

TEST(common_run, FailedWriteIsFatalRunTimeError) {
  const ProbeRun r = probe("write-fail", "");
  EXPECT_EQ(r.status, 255);
  // rfind from position 0 tests the beginning only, because the system's own reason follows the
  // file name. On Linux /dev/full refuses all writes as if the disk were full.
  EXPECT_EQ(r.err.rfind("? Run-time error: write failed on /dev/full", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("? WRITE on channel 13\n"), std::string::npos);
}

TEST(common_run, TypedAnswersAreWholeLines) {
  const ProbeRun r = probe("typed", "my grid.asc long\r\nlast");
  EXPECT_EQ(r.status, 0);
  // The first answer is cut to its 9 characters, "my grid.a", and the rest of that line does not
  // become the second answer. The last answer counts although no line feed ends it.
  EXPECT_EQ(r.out, " probe typed\n Type name\n [my grid.a]\n [last     ]\n");
}

TEST(common_run, ConsoleTakesOnlyTheLinesItReads) {
  // cat can print the third line only if the probe has not read ahead: input buffered in the probe
  // would be lost to the next program.
  const ProbeRun r = probe("typed", "first\nsecond\nleft for the next program\n", "", "cat");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, " probe typed\n Type name\n [first    ]\n [second   ]\nleft for the next program\n");
}

TEST(common_run, ClosedConsoleIsNeverTakenByAFile) {
  // Descriptor 1 is closed before the probe starts, and a newly opened file gets the lowest free
  // number. Without a guard the log could become descriptor 1 and collect the console's lines.
  const ProbeRun r = probe("log-first", "", "", "true", ">&-");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.log, " log start\n");
}

TEST(common_run, ConsolePipeClosedByItsReaderIsAFailedWrite) {
  // The reader is gone before the first record: no silent end by SIGPIPE.
  const test_support::TempDir tmp("common_probe_");
  const std::string dir = tmp.path();
  const std::string err_path = dir + "/stderr";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Closed before the fork, so that no process holds the reading end and the child's first write
  // fails at once.
  close(fds[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    freopen(err_path.c_str(), "w", stderr);
    freopen("/dev/null", "r", stdin);
    execl(COMMON_PROBE, "common_probe", "normal", static_cast<char*>(nullptr));
    // Reached only when execl fails; 127 then fails the status check below. _exit keeps the child
    // from flushing buffers copied from the test process.
    _exit(127);
  }
  close(fds[1]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  // An end by SIGPIPE would show here as a signal, not as an exit status.
  EXPECT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
  EXPECT_EQ(WEXITSTATUS(raw), 255);
  EXPECT_EQ(file_text(err_path),
            "? Run-time error: write failed on stdout: Broken pipe\n? WRITE on channel *\n");
}

TEST(common_run, FatalSignalKeepsBufferedOutput) {
  const ProbeRun r = probe("segv", "");
  // The handler for faults calls _exit(255), so the status is not 128 + SIGSEGV.
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err,
            "? Program received signal SIGSEGV (invalid memory reference)\n"
            "? probe: diagnostic report\n"
            "? probe: the run was ended by this signal; results not yet written are lost\n");
  EXPECT_EQ(r.log, " log line   1\n log line   2\n");
  // The console text had no line end yet when the signal came, and it is kept all the same.
  EXPECT_EQ(r.out, " probe segv\n partial console text");
}

// Ctrl-C, kill and a closed terminal: the same report and kept output, then
// the end the shell expects from that signal (130 for Ctrl-C).
TEST(common_run, StopSignalsKeepBufferedOutputAndEndBySignal) {
  struct Case {
    const char* mode;
    int status;
    const char* name;
  };
  const Case cases[] = {{"sigint", 128 + SIGINT, "SIGINT (interrupt)"},
                        {"sigterm", 128 + SIGTERM, "SIGTERM (terminated)"},
                        {"sighup", 128 + SIGHUP, "SIGHUP (hangup)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const ProbeRun r = probe(c.mode, "");
    // The shell outlives the probe and passes on its $?, which is 143 for SIGTERM (128 + 15).
    EXPECT_EQ(r.status, c.status);
    // The shell may add its own line ("Terminated") after the report.
    const std::string report = std::string("? Program received signal ") + c.name +
                               "\n? probe: diagnostic report\n"
                               "? probe: the run was ended by this signal; results not yet written are lost\n";
    EXPECT_EQ(r.err.substr(0, report.size()), report);
    EXPECT_EQ(r.log, " log line   1\n log line   2\n");
    EXPECT_EQ(r.out, std::string(" probe ") + c.mode + "\n partial console text");
  }
}

}  // namespace
