// Test helpers of the grid utilities: a temporary folder and a run context
// whose console is a file and whose keyboard is a given text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/run.h"
#include "tests/support/file_text.h"
#include "tests/support/stop_of.h"
#include "tests/support/temp_dir.h"

namespace utility_test {

using test_support::file_text;
using test_support::TempDir;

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

}  // namespace utility_test
