// Shared helpers of the set-up tests: a temporary working folder, a run whose
// console and log go to files there, and an initialization-file builder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/run.h"
#include "tests/support/file_text.h"
#include "tests/support/stop_of.h"
#include "tests/support/temp_dir.h"
#include "veldra/setup/driver.h"
#include "veldra/setup/records.h"
#include "veldra/setup/steady.h"
#include "veldra/setup/trini.h"

namespace setup_test {

using test_support::file_text;
using test_support::stop_of;

inline void write_text(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// Lines of a text with trailing blanks removed.
inline std::vector<std::string> trimmed_lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  std::string l;
  while (std::getline(s, l)) {
    l.erase(l.find_last_not_of(' ') + 1);
    out.push_back(l);
  }
  return out;
}

inline std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Each test runs in a fresh working folder.
class SetupDir : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(old_); }

  // A run whose console goes to console.txt, reads `console_input`, and logs
  // to VeldraLog.txt (open, as the driver leaves it before the set-up).
  std::unique_ptr<veldra::VeldraRun> make_run(const std::string& console_input = "\n") {
    auto r = std::make_unique<veldra::VeldraRun>();
    r->io.con.create("console.txt");
    r->io.kbd.open_text(console_input);
    r->io.ch.open_out(veldra::kULog, "VeldraLog.txt");
    r->model.TEST = veldra::kTEST;
    r->model.TEST1 = veldra::kTEST1;
    r->model.PI = veldra::kPI;
    r->model.DG2RAD = veldra::kDG2RAD;
    return r;
  }
  // The road up to runoff routing: initialization file, arrays, grids, steady.
  std::unique_ptr<veldra::VeldraRun> prepare(const std::string& console_input = "\n") {
    auto r = make_run(console_input);
    veldra::trini(*r, veldra::kULog, veldra::kUIni, veldra::kDG2RAD);
    veldra::allocate_cell_arrays(*r);
    veldra::read_input_grids(*r);
    veldra::steady(*r, r->model.SUMEX, veldra::kULog, r->IMX1);
    return r;
  }
  static std::vector<std::string> console(veldra::VeldraRun& r) {
    r.io.con.flush();
    return trimmed_lines(file_text("console.txt"));
  }
  static std::vector<std::string> log(veldra::VeldraRun& r) {
    r.io.ch.out(veldra::kULog).flush();
    return trimmed_lines(file_text("VeldraLog.txt"));
  }

 private:
  test_support::TempDir dir_{"veldra_setup_"};
  std::filesystem::path old_;
};

// A real or integer grid file with the usual header; `rows` holds the data lines.
inline void write_grid(const std::string& path, int ncols, const std::vector<std::string>& rows,
                       const std::string& nodata_key = "NODATA_value  -9999") {
  std::string t = "ncols         " + std::to_string(ncols) + "\nnrows         " +
                  std::to_string(rows.size()) +
                  "\nxllcorner     0\nyllcorner     0\ncellsize      10\n" + nodata_key + "\n";
  for (const auto& r : rows) t += r + "\n";
  write_text(path, t);
}

// The data lines of a grid file written by the run.
inline std::vector<std::string> grid_rows(const std::string& path) {
  auto l = trimmed_lines(file_text(path));
  return l.size() > 6 ? std::vector<std::string>(l.begin() + 6, l.end()) : l;
}

// The initialization file, record by record; every heading is "heading <line>".
struct Ini {
  std::string title = "Test run";
  std::string counts = "3 1 3 9 1 100";
  std::string model = "10 100 1 0.0 9810.0 8.0 1";
  std::string uniform = "2.0 0.0 0.0 1.0";
  std::vector<std::pair<std::string, std::string>> zones = {
      {"zone 1", "0.0 30.0 20000.0 5.0E-05 4.0 0.45 0.05 -1.0"}};
  std::string cri = "10.0";
  std::string capt = "0.0 8.0";
  std::string slope = "slope.asc", zone = "none", zmax = "none", depth = "none", rizero = "none";
  std::vector<std::string> rain = {"none"};
  std::string nxt = "no_input", ndx = "no_input", dsc = "no_input", wf = "no_input";
  std::string folder = "", suffix = "t1", rodoc = "T";
  std::array<std::string, 5> outp = {"F", "F", "F", "T", "F"};
  std::string flag = "0", nout = "1", tsav = "8.0";
  std::array<std::string, 5> switches = {"F", "F", "F", "F", "F"};
  std::string flowdir = "slope", bkgrof = "F";

  std::vector<std::string> lines() const {
    std::vector<std::string> l;
    auto h = [&] { l.push_back("heading " + std::to_string(l.size() + 1)); };
    auto pair = [&](const std::string& v) { h(); l.push_back(v); };
    h();
    l.push_back(title);
    pair(counts);
    pair(model);
    pair(uniform);
    for (const auto& z : zones) {
      l.push_back(z.first);
      pair(z.second);
    }
    pair(cri);
    pair(capt);
    for (const auto* s : {&slope, &zone, &zmax, &depth, &rizero}) pair(*s);
    h();
    for (const auto& s : rain) l.push_back(s);
    for (const auto* s : {&nxt, &ndx, &dsc, &wf, &folder, &suffix, &rodoc}) pair(*s);
    for (const auto& s : outp) pair(s);
    pair(flag);
    pair(nout);
    pair(tsav);
    for (const auto& s : switches) pair(s);
    pair(flowdir);
    pair(bkgrof);
    return l;
  }
  std::string text() const { return join(lines()); }
  void write(const std::string& path = "vd_in.txt") const { write_text(path, text()); }
};

}  // namespace setup_test
