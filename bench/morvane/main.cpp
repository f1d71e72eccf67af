// Times morvane on generated valley terrains of 500 x 500 to 2000 x 2000 cells
// and compares the growth with n log n.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/run.h"
#include "morvane/morvan.h"
#include "terrain.h"

namespace {

void write_init(const std::string& path, int32_t n) {
  std::ofstream f(path);
  f << "Title\nBenchmark valley " << n << " x " << n << "\nRows, columns, conversion\n" << n
    << ' ' << n << " 0\nExponent, passes\n1 20\nElevation grid\nelev.txt\nFlow directions\n"
       "dir.txt\n";
  for (int k = 1; k <= 5; ++k) f << "Output switch " << k << "\nT\n";
  f << "Folder\n\nSuffix\nb\n";
}

double run_once(const std::filesystem::path& dir) {
  const auto here = std::filesystem::current_path();
  // dir is built from the temporary directory path, and the old directory is restored after
  // timing, before main removes the tree.
  std::filesystem::current_path(dir);
  common::Io io;
  io.con.create("console.txt");
  const auto t0 = std::chrono::steady_clock::now();
  const int status = common::run_program(io, [&io] { morvane::morvan(io); });
  const auto t1 = std::chrono::steady_clock::now();
  std::filesystem::current_path(here);
  // A failed run is only reported; its time is still returned and enters the table.
  if (status != 0) std::fprintf(stderr, "morvane ended with status %d in %s\n", status, dir.c_str());
  return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main() {
  const auto root = std::filesystem::temp_directory_path() /
                    ("bench_morvane_" + std::to_string(getpid()));
  std::printf("%10s %12s %10s %14s\n", "grid", "cells", "seconds", "s/(n log2 n)");
  double base = 0;
  for (int32_t n : {500, 1000, 2000}) {
    const auto dir = root / std::to_string(n);
    std::filesystem::create_directories(dir);
    const bench_morvane::Terrain t = bench_morvane::make_valley(n, n, 10.0);
    bench_morvane::write_real_grid((dir / "elev.txt").string(), t, t.z);
    bench_morvane::write_int_grid((dir / "dir.txt").string(), t, t.d8);
    write_init((dir / "mvx_in.txt").string(), n);
    const double s = run_once(dir);
    const double cells = static_cast<double>(n) * n;
    const double per = s / (cells * std::log2(cells));
    // Zero means not set yet, so the first grid becomes the reference and prints 1.00. For 500 x
    // 500, n is 250000 and n log2 n about 4.48e6, so one second gives 2.23e-7. Later ratios near 1
    // mean growth like n log n.
    if (base == 0) base = per;
    std::printf("%5d x %-4d %12.0f %10.3f %14.3e  (%.2f of the 500 x 500 figure)\n", n, n, cells, s,
                per, per / base);
  }
  std::filesystem::remove_all(root);
  return 0;
}
