// A synthetic valley terrain and its D8 flow directions, for the benchmark and
// the bundled example.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench_morvane {

struct Terrain {
  int32_t nrow = 0, ncol = 0;
  double cellsize = 0;
  std::vector<float> z;        // row-major from the north row
  std::vector<int32_t> d8;     // keypad code of the steepest descent (5: none)
  std::vector<int32_t> zone;   // 2 on the valley floor (within 2 cells of its axis), 1 elsewhere
};

// A valley that winds southward between two slopes; the south edge drains out.
Terrain make_valley(int32_t nrow, int32_t ncol, double cellsize);

// Power-of-two code of a keypad code (no flow becomes 255, which converts back to 5).
int32_t power_of_two(int32_t keypad);

// Slope angle of every cell in degrees, from its steepest descent (0 where none).
std::vector<float> slope_degrees(const Terrain& t);

// ASCII grids with a standard header (no-data value -9999).
void write_real_grid(const std::string& path, const Terrain& t, const std::vector<float>& v);
void write_int_grid(const std::string& path, const Terrain& t, const std::vector<int32_t>& v);

}  // namespace bench_morvane
