// Times the grid reader and writer on a 2000 x 2000 real grid against a floor:
// the same file parsed with a bare std::from_chars loop and written with a bare
// std::to_chars loop.  Prints the best of a few runs and the two ratios.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/run.h"
#include "gridio/gridio.h"

namespace {

// grid_text spells the same 2000 out in its header lines, so a new side length has to be changed
// there as well.
constexpr int32_t kSide = 2000;
constexpr int32_t kCells = kSide * kSide;
constexpr int kRuns = 3;

// Terrain-like values with a few no-data cells.
std::string grid_text() {
  std::string text = "ncols 2000\nnrows 2000\nxllcorner 0\nyllcorner 0\ncellsize 10\n"
                     "NODATA_value -9999\n";
  // The fixed seed gives the same grid on every run, so timings can be compared between runs.
  uint32_t state = 12345;
  char buf[32];
  for (int32_t i = 0; i < kSide; ++i) {
    for (int32_t j = 0; j < kSide; ++j) {
      state = state * 1664525u + 1013904223u;
      // The shift leaves 24 bits, at most 16777215, which a float holds exactly; dividing by 4096
      // puts the data values between 0 and just under 4096. Multiples of 997 become no-data
      // instead, roughly one cell in a thousand.
      float v = (state >> 8) % 997 == 0 ? -9999.0f : static_cast<float>(state >> 8) / 4096.0f;
      auto r = std::to_chars(buf, buf + sizeof buf, v);
      text.append(buf, r.ptr);
      text += j + 1 < kSide ? ' ' : '\n';
    }
  }
  return text;
}

void write_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::string read_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::string text;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

// Keeps the fastest of kRuns calls, since other load on the machine tends to lengthen a run. The
// first measurement replaces the huge start value.
double best_seconds(const std::function<void()>& run) {
  double best = 1e30;
  for (int k = 0; k < kRuns; ++k) {
    auto t0 = std::chrono::steady_clock::now();
    run();
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    best = std::min(best, d.count());
  }
  return best;
}

void floor_read(const std::string& path, std::vector<float>& out) {
  std::string text = read_file(path);
  const char* p = text.data();
  const char* end = p + text.size();
  // The header is the six lines grid_text writes, so the values start after the sixth newline.
  for (int line = 0; line < 6; ++line) p = std::find(p, end, '\n') + 1;
  size_t n = 0;
  while (p < end && n < out.size()) {
    while (p < end && (*p == ' ' || *p == '\n')) ++p;
    if (p >= end) break;
    // from_chars does not skip leading blanks, hence the loop above. On text it cannot parse it
    // leaves p in place, but n still advances, so the loop ends at out.size().
    auto r = std::from_chars(p, end, out[n++]);
    p = r.ptr;
  }
}

void floor_write(const std::string& path, const std::vector<float>& values) {
  std::string text;
  text.reserve(values.size() * 12);
  char buf[32];
  for (size_t k = 0; k < values.size(); ++k) {
    auto r = std::to_chars(buf, buf + sizeof buf, values[k]);
    text.append(buf, r.ptr);
    // k is zero-based: k = 1999 gives 2000 % 2000 = 0 and ends the row, while k = 0 gives 1 and a
    // space.
    text += (k + 1) % kSide ? ' ' : '\n';
  }
  write_file(path, text);
}

}  // namespace

int main() {
  // The process id keeps two benchmarks running at once out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() /
             ("bench_grid_io_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string in = (dir / "in.asc").string();
  const std::string out = (dir / "out.asc").string();
  const std::string floor_out = (dir / "floor.asc").string();
  write_file(in, grid_text());

  common::Io io;
  gridio::ReaderState rs;
  std::vector<float> PF(kCells), PF1(kCells), TEMP(kSide), parsed(kCells);
  int32_t NCOL = 0, NROW = 0, CTR = 0;
  double CELSIZ = 0, NODAT = 0;
  gridio::Params PARAM;
  gridio::Header HEADER;
  constexpr int kIn = 10, kOut = 12, kLog = 11;
  io.ch.open_out(kLog, (dir / "log.txt").string());

  // The write runs below take PF, NROW and NCOL, so the reader has to run first.
  double read_s = best_seconds([&] {
    gridio::srdgrd(io, rs, kCells, kSide, NCOL, NROW, CELSIZ, NODAT, PF.data(), PF1.data(), CTR,
                   kCells, TEMP.data(), kIn, in, PARAM, HEADER, kLog);
  });
  double floor_read_s = best_seconds([&] { floor_read(in, parsed); });
  double write_s = best_seconds([&] {
    gridio::ssvgrd(io, PF.data(), kCells, PF1.data(), NROW, NCOL, kOut, -9999, PARAM, kLog, out,
                   gridio::TI, HEADER);
  });
  // Writes the values floor_read left in parsed, so it has to follow that measurement.
  double floor_write_s = best_seconds([&] { floor_write(floor_out, parsed); });

  std::printf("grid %d x %d, %d data cells, best of %d runs\n", NCOL, NROW, CTR, kRuns);
  std::printf("read : srdgrd %.3f s, from_chars floor %.3f s, ratio %.2f\n", read_s,
              floor_read_s, read_s / floor_read_s);
  std::printf("write: ssvgrd %.3f s, to_chars floor   %.3f s, ratio %.2f\n", write_s,
              floor_write_s, write_s / floor_write_s);
  // The log lies inside dir, so the channels are closed before the folder is removed.
  io.ch.close_all();
  std::filesystem::remove_all(dir);
  return 0;
}
