// A temporary folder, a captured console with one typed line for the pause,
// and an open log: what the grid routines need to run and to fail.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/run.h"
#include "gridio/gridio.h"
#include "tests/support/file_text.h"
#include "tests/support/stop_of.h"
#include "tests/support/temp_dir.h"

namespace gridio::testing {

using test_support::file_text;
using test_support::stop_of;

// Grid and log need different channels, because both are open during a reader call.
inline constexpr int kGridChannel = 10;
inline constexpr int kLogChannel = 11;

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(io.con.create(path("console.txt")));
    io.kbd.open_text("\n");
    ASSERT_TRUE(io.ch.open_out(kLogChannel, path("log.txt")));
  }
  void TearDown() override {
    io.ch.close_all();
    io.con.close();
  }

  std::string path(const std::string& name) const { return dir_.file(name); }
  std::string put(const std::string& name, const std::string& text) const {
    return dir_.write(name, text);
  }

  std::string console() {
    // Pending records must reach the file before it is read back.
    io.con.flush();
    return file_text(path("console.txt"));
  }
  std::string log() {
    io.ch.out(kLogChannel).flush();
    return file_text(path("log.txt"));
  }

  common::Io io;
  ReaderState rs;

 private:
  test_support::TempDir dir_{"gridio_"};
};

}  // namespace gridio::testing
