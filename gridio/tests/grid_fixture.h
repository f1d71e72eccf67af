// A temporary folder, a captured console with one typed line for the pause,
// and an open log: what the grid routines need to run and to fail.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "common/run.h"
#include "gridio/gridio.h"
#include "tests/support/file_text.h"

namespace gridio::testing {

using test_support::file_text;

// Grid and log need different channels, because both are open during a reader call.
inline constexpr int kGridChannel = 10;
inline constexpr int kLogChannel = 11;

// Each test gets its own Io, its own reader bounds and an empty folder, so nothing carries over
// between tests, while several reader calls inside one test do share the bounds.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process number keeps test processes that run at the same time out of each other's
    // folders.
    std::string leaf = std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                       std::to_string(getpid());
    // Names of parameterized tests contain slashes, which would otherwise turn the leaf into
    // nested folders.
    for (char& c : leaf)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("gridio_" + leaf);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ASSERT_TRUE(io.con.create(path("console.txt")));
    io.kbd.open_text("\n");
    ASSERT_TRUE(io.ch.open_out(kLogChannel, path("log.txt")));
  }
  void TearDown() override {
    // Files are closed before their folder is deleted.
    io.ch.close_all();
    io.con.close();
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::string put(const std::string& name, const std::string& text) const {
    // Binary mode writes the text byte for byte. The temporary stream closes at the end of this
    // statement, so the file is complete when its path is returned.
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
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

  // Runs `call`, which must stop the run; returns the stop.
  static common::StopRun stopped(const std::function<void()>& call) {
    try {
      call();
    } catch (const common::StopRun& s) {
      return s;
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so a placeholder is
    // returned whose code and status match none of the expected ones.
    ADD_FAILURE() << "the call did not stop the run";
    common::StopRun none;
    none.code = "<none>";
    none.status = -1;
    return none;
  }

  common::Io io;
  ReaderState rs;

 private:
  std::filesystem::path dir_;
};

}  // namespace gridio::testing
