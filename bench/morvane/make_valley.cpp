// Writes the grids of the bundled example: a small valley with its elevation,
// power-of-two flow directions, slope angles and property zones.  Usage: make_valley <folder>
#include <cstdio>
#include <string>

#include "terrain.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_valley <folder>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const bench_morvane::Terrain t = bench_morvane::make_valley(20, 15, 10.0);
  std::vector<int32_t> codes(t.d8.size());
  for (size_t p = 0; p < codes.size(); ++p) codes[p] = bench_morvane::power_of_two(t.d8[p]);
  bench_morvane::write_real_grid(dir + "elev.asc", t, t.z);
  bench_morvane::write_int_grid(dir + "flodir.asc", t, codes);
  bench_morvane::write_real_grid(dir + "slope.asc", t, bench_morvane::slope_degrees(t));
  bench_morvane::write_int_grid(dir + "zones.asc", t, t.zone);
  return 0;
}
