// Times quendal converting a 2000 x 2000 grid end to end (the real program run
// in a temporary folder) against a floor: the same file read with a bare
// std::from_chars loop, scaled, and written with a bare std::to_chars loop.
// Usage: bench_quendal [path of quendal]; prints the best of a few runs.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSide = 2000;
constexpr int kRuns = 3;
constexpr double kFactor = 0.3048;

// Elevations in feet with three decimals and a scatter of no-data cells.
std::string grid_text() {
  std::string text = "ncols         2000\nnrows         2000\nxllcorner     0\n"
                     "yllcorner     0\ncellsize      10\nNODATA_value  -9999\n";
  text.reserve(static_cast<size_t>(kSide) * kSide * 10);
  uint32_t state = 2026;
  char buf[32];
  for (int32_t i = 0; i < kSide; ++i) {
    for (int32_t j = 0; j < kSide; ++j) {
      state = state * 1664525u + 1013904223u;
      double v = (state >> 9) % 500 == 0 ? -9999.0 : 200.0 + (state >> 12) % 4000000 / 1000.0;
      text.append(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3).ptr);
      text += j + 1 < kSide ? ' ' : '\n';
    }
  }
  return text;
}

std::string read_file(const std::string& path) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return text;
  char buf[1 << 16];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

void write_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

double best_seconds(const std::function<void()>& run) {
  double best = 1e30;
  for (int k = 0; k < kRuns; ++k) {
    auto t0 = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// The floor: parse every value, scale the data cells, print the shortest text.
void floor_convert(const std::string& in_path, const std::string& out_path) {
  std::string text = read_file(in_path);
  const char* p = text.data();
  const char* end = p + text.size();
  for (int line = 0; line < 6; ++line) p = std::find(p, end, '\n') + 1;
  std::string out(static_cast<const char*>(text.data()), p);
  out.reserve(text.size());
  char buf[32];
  for (int32_t k = 0; p < end; ++k) {
    while (p < end && (*p == ' ' || *p == '\n')) ++p;
    if (p >= end) break;
    float v = 0;
    p = std::from_chars(p, end, v).ptr;
    if (v != -9999.0f) v = static_cast<float>(v * kFactor);
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    out += (k + 1) % kSide ? ' ' : '\n';
  }
  write_file(out_path, out);
}

std::string quendal_path(int argc, char** argv) {
  if (argc > 1) return argv[1];
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quendal").string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string quendal = std::filesystem::absolute(quendal_path(argc, argv)).string();
  // A folder of its own, so that two runs at once never share or remove each other's files.
  std::string tmpl = (std::filesystem::temp_directory_path() / "bench_quendal_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  std::filesystem::path dir = tmpl;
  std::filesystem::current_path(dir);
  write_file("elev_ft.asc", grid_text());
  write_file("qd_in.txt", "Benchmark\nFeet to metres\nRows, columns\n2000 2000\nInput grid\n"
                          "elev_ft.asc\nOutput grid\nelev_m.asc\nConversion factor\n0.3048\n");
  std::string command = "'" + quendal + "' < /dev/null > /dev/null";
  int status = 0;
  double t_prog = best_seconds([&] { status = std::system(command.c_str()); });
  double t_floor = best_seconds([] { floor_convert("elev_ft.asc", "floor_m.asc"); });
  std::printf("quendal end to end  %.3f s%s\n", t_prog, status == 0 ? "" : "  (run FAILED)");
  std::printf("from_chars/to_chars %.3f s\n", t_floor);
  std::printf("ratio               %.2f\n", t_prog / t_floor);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return status == 0 ? 0 : 1;
}
