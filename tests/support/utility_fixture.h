// Test helpers of the grid utilities: a temporary folder and a run context
// whose console is a file and whose keyboard is a given text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/run.h"
#include "tests/support/file_text.h"

namespace utility_test {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "utilXXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

using test_support::file_text;

// A run context in `dir`: console to "console.txt", log on channel log_u to
// "log.txt", keyboard input `keys`.
struct Session {
  const TempDir& dir;
  common::Io io;
  int log_u;

  Session(const TempDir& d, int u, const std::string& keys = "\n") : dir(d), log_u(u) {
    io.con.create(dir.file("console.txt"));
    io.kbd.open_text(keys);
    io.ch.open_out(log_u, dir.file("log.txt"));
  }
  std::string log() {
    io.ch.out(log_u).flush();
    return file_text(dir.file("log.txt"));
  }
  std::string console() {
    io.con.flush();
    return file_text(dir.file("console.txt"));
  }
};

// Runs f, which must stop the run; returns the exit status of that stop.
template <class F>
int stop_status(F&& f) {
  try {
    f();
  } catch (const common::StopRun& s) {
    return s.status;
  }
  ADD_FAILURE() << "the run did not stop";
  return -1;
}

}  // namespace utility_test
