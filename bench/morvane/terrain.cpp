/*
 * Builds a winding valley from closed formulas, derives flow directions and slope angles by
 * comparing each cell with its neighbours, and writes the grids as ASCII text. Nothing is random,
 * so equal sizes give equal terrain. make_valley completes all elevations before it asks for any
 * direction, because steepest reads neighbours on every side. Rows and columns count from 1 at the
 * north-west corner in the calculations, and cell (i, j) is stored at (i - 1) * ncol + (j - 1).
 */
#include "terrain.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace bench_morvane {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Row and column steps indexed by keypad code: 1 is north-west, 5 the cell itself, 9 south-east.
// Slot 0 is filler so that codes index directly.
constexpr int32_t kRow[10] = {0, -1, -1, -1, 0, 0, 0, 1, 1, 1};
constexpr int32_t kCol[10] = {0, -1, 0, 1, -1, 0, 1, -1, 0, 1};

// Odd codes other than 5 are the diagonals: with cs = 10, code 2 gives 10 and code 1 about 14.14.
double distance(int32_t k, double cs) { return (k % 2 == 1 && k != 5) ? cs * std::sqrt(2.0) : cs; }

// The south gradient (0.2) beats the cross-valley rise a winding axis can cost
// (0.3 x half a cell), so every interior cell has a lower neighbour.
double axis_distance(int32_t i, int32_t j, int32_t nrow, int32_t ncol, double cs) {
  const double x = (j - 0.5) * cs;
  // The axis swings through one full sine over the rows, between 0.35 and 0.65 of the grid width.
  const double axis = ncol * cs * (0.5 + 0.15 * std::sin(2 * kPi * i / nrow));
  return std::fabs(x - axis);
}

float elevation(int32_t i, int32_t j, int32_t nrow, int32_t ncol, double cs) {
  return static_cast<float>(100.0 + 0.2 * (nrow - i) * cs +
                            0.3 * axis_distance(i, j, nrow, ncol, cs));
}

// Compares gradients, not drops: with 10 m cells a diagonal drop of 3 (0.212) beats a straight
// drop of 2 (0.2). Only a strictly larger gradient replaces the best, so ties keep the lower code,
// and 5 remains when no neighbour is lower.
int32_t steepest(const Terrain& t, int32_t i, int32_t j) {
  const float zc = t.z[static_cast<size_t>(i - 1) * t.ncol + (j - 1)];
  int32_t code = 5;
  double best = 0;
  for (int32_t k = 1; k <= 9; ++k) {
    const int32_t i1 = i + kRow[k], j1 = j + kCol[k];
    if (k == 5 || i1 < 1 || i1 > t.nrow || j1 < 1 || j1 > t.ncol) continue;
    const double s = (zc - t.z[static_cast<size_t>(i1 - 1) * t.ncol + (j1 - 1)]) / distance(k, t.cellsize);
    if (s > best) {
      best = s;
      code = k;
    }
  }
  // A valley-floor cell of the south edge drains out of the grid.
  if (code == 5 && i == t.nrow) code = 8;
  return code;
}

void header(std::ofstream& f, const Terrain& t) {
  f << "ncols         " << t.ncol << "\nnrows         " << t.nrow
    << "\nxllcorner     0\nyllcorner     0\ncellsize      " << t.cellsize
    << "\nNODATA_value  -9999\n";
}

// v must hold nrow * ncol values in row-major order. to_chars prints the shortest text that reads
// back to the same value.
template <class T>
void write_grid(const std::string& path, const Terrain& t, const std::vector<T>& v) {
  std::ofstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot create " + path);
  header(f, t);
  std::string line;
  char buf[32];
  for (int32_t i = 0; i < t.nrow; ++i) {
    line.clear();
    for (int32_t j = 0; j < t.ncol; ++j) {
      auto r = std::to_chars(buf, buf + sizeof buf, v[static_cast<size_t>(i) * t.ncol + j]);
      if (j > 0) line += ' ';
      line.append(buf, r.ptr);
    }
    line += '\n';
    f << line;
  }
}

}  // namespace

Terrain make_valley(int32_t nrow, int32_t ncol, double cellsize) {
  Terrain t{nrow, ncol, cellsize, {}, {}, {}};
  t.z.resize(static_cast<size_t>(nrow) * ncol);
  t.d8.resize(t.z.size());
  t.zone.resize(t.z.size());
  for (int32_t i = 1; i <= nrow; ++i) {
    for (int32_t j = 1; j <= ncol; ++j) {
      const size_t p = static_cast<size_t>(i - 1) * ncol + (j - 1);
      t.z[p] = elevation(i, j, nrow, ncol, cellsize);
      t.zone[p] = axis_distance(i, j, nrow, ncol, cellsize) < 2 * cellsize ? 2 : 1;
    }
  }
  for (int32_t i = 1; i <= nrow; ++i)
    for (int32_t j = 1; j <= ncol; ++j)
      t.d8[static_cast<size_t>(i - 1) * ncol + (j - 1)] = steepest(t, i, j);
  return t;
}

// Codes start at 1 for east and double clockwise, so south (8) becomes 4 and north-east (3)
// becomes 128. keypad indexes the table unchecked and must lie in 0 to 9.
int32_t power_of_two(int32_t keypad) {
  constexpr int32_t code[10] = {0, 32, 64, 128, 16, 255, 1, 8, 4, 2};
  return code[keypad];
}

// Takes the absolute difference, so a rise to a neighbour counts as much as a drop.
std::vector<float> slope_degrees(const Terrain& t) {
  std::vector<float> out(t.z.size());
  for (int32_t i = 1; i <= t.nrow; ++i) {
    for (int32_t j = 1; j <= t.ncol; ++j) {
      const size_t p = static_cast<size_t>(i - 1) * t.ncol + (j - 1);
      double steep = 0;
      for (int32_t k = 1; k <= 9; ++k) {
        const int32_t i1 = i + kRow[k], j1 = j + kCol[k];
        if (k == 5 || i1 < 1 || i1 > t.nrow || j1 < 1 || j1 > t.ncol) continue;
        const double s = std::fabs(t.z[p] - t.z[static_cast<size_t>(i1 - 1) * t.ncol + (j1 - 1)]) /
                         distance(k, t.cellsize);
        if (s > steep) steep = s;
      }
      // Rounds to hundredths of a degree: a gradient of 0.2 gives 11.3099, stored as 11.31.
      out[p] = static_cast<float>(std::round(std::atan(steep) * 180 / kPi * 100) / 100);
    }
  }
  return out;
}

void write_real_grid(const std::string& path, const Terrain& t, const std::vector<float>& v) {
  write_grid(path, t, v);
}

void write_int_grid(const std::string& path, const Terrain& t, const std::vector<int32_t>& v) {
  write_grid(path, t, v);
}

}  // namespace bench_morvane
