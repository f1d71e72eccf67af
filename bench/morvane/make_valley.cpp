// Writes the grids of the bundled example: a small valley with its elevation,
// power-of-two flow directions, slope angles and property zones.
// Usage: make_valley <folder> [rows cols]  (20 x 15 by default; bench/scale.sh uses larger ones)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "terrain.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: make_valley <folder> [rows cols]\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const int32_t rows = argc == 4 ? std::atoi(argv[2]) : 20;
  const int32_t cols = argc == 4 ? std::atoi(argv[3]) : 15;
  const bench_morvane::Terrain t = bench_morvane::make_valley(rows, cols, 10.0);
  std::vector<int32_t> codes(t.d8.size());
  for (size_t p = 0; p < codes.size(); ++p) codes[p] = bench_morvane::power_of_two(t.d8[p]);
  bench_morvane::write_real_grid(dir + "elev.asc", t, t.z);
  bench_morvane::write_int_grid(dir + "flodir.asc", t, codes);
  bench_morvane::write_real_grid(dir + "slope.asc", t, bench_morvane::slope_degrees(t));
  bench_morvane::write_int_grid(dir + "zones.asc", t, t.zone);
  return 0;
}
