// A temporary folder, a console captured in a file with one typed line for a
// pause, and an open log: what the routines of morvane need to run and to stop.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/run.h"
#include "morvane/records.h"

namespace morvane::testing {

class MorvaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                       std::to_string(getpid());
    for (char& c : leaf)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("morvane_" + leaf);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ASSERT_TRUE(io.con.create(path("console.txt")));
    io.kbd.open_text("\n");
    ASSERT_TRUE(io.ch.open_out(U_LOG, path("log.txt")));
  }
  void TearDown() override {
    io.ch.close_all();
    io.con.close();
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::string put(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }

  static std::vector<std::string> lines_of(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
  }

  std::vector<std::string> log_lines() {
    io.ch.close(U_LOG);
    return lines_of(path("log.txt"));
  }
  std::vector<std::string> console_lines() {
    io.con.flush();
    return lines_of(path("console.txt"));
  }

  common::Io io;

 private:
  std::filesystem::path dir_;
};

}  // namespace morvane::testing
