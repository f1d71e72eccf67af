// The grid tests' temporary folder, captured console and open log, with the
// files read back as lines.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "gridio/tests/grid_fixture.h"
#include "morvane/records.h"

namespace morvane::testing {

inline constexpr int kLog = gridio::testing::kLogChannel;

class MorvaneTest : public gridio::testing::GridTest {
 protected:
  static std::vector<std::string> lines_of(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
  }
  std::vector<std::string> log_lines() {
    io.ch.close(kLog);
    return lines_of(path("log.txt"));
  }
  std::vector<std::string> console_lines() {
    io.con.flush();
    return lines_of(path("console.txt"));
  }
};

}  // namespace morvane::testing
