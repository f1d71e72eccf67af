// bench_veldra [veldra-binary] [rows cols [coupled-rows coupled-cols]]
// bench_veldra veldra-binary coupled [coupled-rows coupled-cols]
//
// Generates a slope grid (0 to 50 degrees, 1000 x 1000 by default) with an
// initialization file (NZS 10, three rainfall periods) and times the real
// program for brenik, pelland and satfin (three output times).  Each run is
// compared with a floor: a bare loop making as many derfc (and exp) calls as
// that model's series and closed forms need for these inputs, the count taken
// from the model's own series on the same cells.  Times are processor seconds,
// the best of three runs.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <algorithm>

#include <sys/resource.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "veldra/saturated/calerf.h"
#include "veldra/saturated/depthnode.h"
#include "veldra/saturated/saturated.h"
#include "veldra/saturated/series.h"

namespace fs = std::filesystem;

// Processor time, not wall time: on a shared machine waiting for a core would
// otherwise count as work, in the program and in the floor loop alike.
double own_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}
double children_cpu_seconds() {
  rusage ru{};
  getrusage(RUSAGE_CHILDREN, &ru);
  const auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return sec(ru.ru_utime) + sec(ru.ru_stime);
}

namespace {

constexpr int32_t kNZS = 10;
constexpr float kCRI[3] = {5e-6f, 2e-6f, 8e-6f};
constexpr float kCAPT[4] = {0, 3600, 7200, 10800};
constexpr float kT = 14400;
constexpr float kKS = 1e-5f, kDIF = 5e-5f, kZMAX = 2, kDEP = 1.05f;

float slope_deg(int64_t i, int64_t j) {
  return static_cast<float>(25.0 + 25.0 * std::sin(0.0123 * i) * std::cos(0.0171 * j));
}

// The slope grid: slope_deg scaled by `scale` and shifted by `offset`.
void write_slope_grid(const fs::path& dir, int64_t rows, int64_t cols, double offset = 0,
                      double scale = 1) {
  std::ofstream g(dir / "slope.asc");
  g << "ncols " << cols << "\nnrows " << rows
    << "\nxllcorner 0\nyllcorner 0\ncellsize 10\nNODATA_value -9999\n";
  char buf[32];
  for (int64_t i = 0; i < rows; ++i) {
    for (int64_t j = 0; j < cols; ++j) {
      std::snprintf(buf, sizeof buf, j ? " %.3f" : "%.3f", offset + scale * slope_deg(i, j));
      g << buf;
    }
    g << '\n';
  }
}

void write_inputs(const fs::path& dir, int64_t rows, int64_t cols, int32_t mmax, int32_t tx,
                  int32_t nout, int slomin) {
  write_slope_grid(dir, rows, cols);
  std::ofstream f(dir / "vd_in.txt");
  const int64_t n = rows * cols;
  f << "title\nbenchmark\nimax row col nwf tx nmax\n" << n << ' ' << rows << ' ' << cols << " 1 " << tx
    << " 2\nnzs mmax nper zmin uww t nzon\n" << kNZS << ' ' << mmax << " 3 0. 9810. " << kT
    << " 1\nczmax dep crizero slomin\n2. 1.05 0. " << slomin << ".\nzone 1\nparams\n4000. 35. 20000. 5.e-5 1.e-5 0.45 0.1 -1.\n"
       "cri\n5.e-6 2.e-6 8.e-6\ncapt\n0. 3600. 7200. 10800.\nslope\nslope.asc\nzone\nnone\nzmax\nnone\n"
       "depth\nnone\nrizero\nnone\nrain\nnone\nnone\nnone\n";
  for (const char* h : {"nxt", "ndx", "dsc", "wf"}) f << h << "\nno_input\n";
  f << "folder\nout/\nsuffix\nb\nrodoc\nF\n";
  for (const char* h : {"o3", "o4", "o5"}) f << h << "\nT\n";
  f << "o6\nF\no7\nF\nflag\n0\nnout\n" << nout << "\ntsav\n";
  for (int32_t k = 1; k <= nout; ++k) f << kT * k / nout << ' ';
  f << "\nlskip\nF\nlany\nF\nllus\nF\nlps0\nF\no8\nF\nflowdir\nslope\nbkgrof\nF\n";
}

// Best of three runs: the machine may be shared.
double run_program(const std::string& veldra, const fs::path& dir) {
  const std::string cmd = "cd '" + dir.string() + "' && '" + veldra + "' < /dev/null > console.txt 2> err.txt";
  double best = 1e300;
  for (int k = 0; k < 3; ++k) {
    const double t0 = children_cpu_seconds();
    const int rc = std::system(cmd.c_str());
    best = std::min(best, children_cpu_seconds() - t0);
    if (rc != 0) std::fprintf(stderr, "veldra failed (%d) in %s\n", rc, dir.c_str());
  }
  return best;
}

// The same cells in memory, for counting the work of the series.
void fill(veldra::VeldraRun& r, int64_t rows, int64_t cols, int32_t mmax) {
  const int32_t n = static_cast<int32_t>(rows * cols);
  auto& in = r.in;
  in.IMAX = n;
  in.NZS = kNZS;
  in.MMAX = mmax;
  in.NPER = 3;
  in.T = kT;
  in.ZMIN = 0;
  in.SLOMIN = static_cast<float>(1.0f * veldra::kDG2RAD);
  in.FLOWDIR = "slope";
  in.PHI.allocate(1, static_cast<float>(35.0f * veldra::kDG2RAD));
  in.DIF.allocate(1, kDIF);
  in.KS.allocate(1, kKS);
  in.CAPT.allocate(5);
  for (int k = 1; k <= 4; ++k) in.CAPT(k) = kCAPT[k - 1];
  in.CAPT(5) = kT;
  auto& g = r.grids;
  g.SLO.allocate(n);
  for (int64_t i = 0; i < rows; ++i)
    for (int64_t j = 0; j < cols; ++j) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.3f", slope_deg(i, j));
      const float deg = std::strtof(buf, nullptr);
      g.SLO(i * cols + j + 1) = static_cast<float>(deg * veldra::kDG2RAD);
    }
  g.ZO.allocate(n, 1);
  g.ZMAX.allocate(n, kZMAX);
  g.DEPTH.allocate(n, kDEP);
  g.RIKZERO.allocate(n);
  g.NV.allocate(n);
  g.RIK.allocate(3LL * n);
  for (int k = 1; k <= 3; ++k)
    for (int32_t i = 1; i <= n; ++i) g.RIK(veldra::slot_index(n, k, i)) = kCRI[k - 1] / kKS;
  r.model.PI = veldra::kPI;
}

// A series tally whose nonconvergence marks go nowhere.
struct CountingTally {
  int32_t nccs = 0, nv = 0;
  bool lcv = true;
  veldra::SeriesTally tally;
  CountingTally() {
    tally.NCCS = &nccs;
    tally.LCV = &lcv;
    tally.NV = &nv;
  }
  CountingTally(const CountingTally&) = delete;
  CountingTally& operator=(const CountingTally&) = delete;
};

// Series term pairs of the finite-depth model at the step times `times`
// (single_time: brenik's rules).
// (single_time: brenik's rules; otherwise the multistep driver's, whose series
// results are kept per cell, so a repeated elapsed time costs nothing).
int64_t finite_terms(veldra::VeldraRun& r, const double* times, int nt, bool single_time) {
  CountingTally counting;
  veldra::SeriesTally& tally = counting.tally;
  veldra::ResponseCache cache;
  cache.reserve(kNZS + 1, std::min<int64_t>(static_cast<int64_t>(nt) * (r.in.NPER + 1), 1024));
  for (int32_t I = 1; I <= r.in.IMAX; ++I) {
    if (veldra::is_flat(r, I)) continue;
    const veldra::CellSetup cs = veldra::cell_setup(r, I);
    const veldra::FiniteDepthSeries s(kDIF, cs.B1, kZMAX, r.in.MMAX, r.model.PI);
    cache.next_cell();
    for (int k = 0; k < nt; ++k) {
      double Z = r.in.ZMIN;
      for (int J = 0; J <= kNZS; ++J, Z += cs.ZINC)
        veldra::finite_sum(r, s, I, times[k], Z, single_time, tally,
                           {single_time ? nullptr : &cache, J + 1});
    }
  }
  return tally.terms;
}

// Closed-form evaluations of the infinite-depth model at time T: the first
// period's start and every period's end before T give one response at every
// node below the surface (a start shared with the previous end is reused).
int64_t infinite_evaluations(const veldra::VeldraRun& r) {
  int64_t cells = 0;
  for (int32_t I = 1; I <= r.in.IMAX; ++I) cells += veldra::is_flat(r, I) ? 0 : 1;
  int64_t bounds = r.in.CAPT(1) < r.in.T ? 1 : 0;
  for (int32_t N = 1; N <= r.in.NPER; ++N) bounds += r.in.CAPT(N + 1) < r.in.T ? 1 : 0;
  return cells * kNZS * bounds;
}

// Arguments of the error functions of a sample of cells (every 499th), so that
// the floor loop sees the same mix of ranges as the model.
std::vector<double> sample_arguments(veldra::VeldraRun& r, const double* times, int nt, bool finite,
                                     bool single_time) {
  std::vector<double> args;
  CountingTally counting;
  veldra::SeriesTally& tally = counting.tally;
  veldra::ResponseCache seen;   // elapsed times already sampled at a node of the cell
  seen.reserve(kNZS + 1, static_cast<int64_t>(nt) * 4);
  for (int32_t I = 1; I <= r.in.IMAX; I += 499) {
    if (veldra::is_flat(r, I)) continue;
    const veldra::CellSetup cs = veldra::cell_setup(r, I);
    const veldra::FiniteDepthSeries s(kDIF, cs.B1, kZMAX, r.in.MMAX, r.model.PI);
    const double den = veldra::infinite_scale(kDIF, cs.B1);
    seen.next_cell();
    for (int k = 0; k < nt; ++k) {
      double Z = r.in.ZMIN;
      for (int J = 0; J <= kNZS; ++J, Z += cs.ZINC) {
        for (int b = 1; b <= 4; ++b) {
          const double t = single_time ? static_cast<float>(static_cast<float>(times[k]) - kCAPT[b - 1])
                                       : times[k] - kCAPT[b - 1];
          if (!(t > 0)) continue;
          if (finite && !single_time) {
            if (seen.find(J + 1, t)) continue;
            seen.insert(J + 1, t, 0);
          }
          if (!finite) {
            if (Z > 0) args.push_back(1 / std::sqrt(t / (Z * Z / den)));
            continue;
          }
          tally.terms = 0;
          s.response(t, Z, tally);
          const double T1 = std::max(std::sqrt(t * kDIF / (cs.B1 * cs.B1)), veldra::kSp1em29);
          for (int64_t n = 1; n <= tally.terms; ++n) {
            args.push_back(((2 * n - 1) * kZMAX - (kZMAX - Z)) / (2 * T1));
            args.push_back(((2 * n - 1) * kZMAX + (kZMAX - Z)) / (2 * T1));
          }
        }
      }
    }
  }
  return args;
}

// derfc(x) n_derfc times and exp(-x*x) n_exp times, x running through `args`.
double floor_once(const std::vector<double>& args, int64_t n_derfc, int64_t n_exp) {
  volatile double sink = 0;
  double acc = 0;
  const size_t m = args.size();
  const double t0 = own_cpu_seconds();
  size_t k = 0;
  for (int64_t i = 0; i < n_derfc; ++i, k = k + 1 == m ? 0 : k + 1) acc += veldra::derfc(args[k]);
  for (int64_t i = 0; i < n_exp; ++i, k = k + 1 == m ? 0 : k + 1) acc += std::exp(-args[k] * args[k]);
  sink = acc;
  (void)sink;
  return own_cpu_seconds() - t0;
}

double floor_loop(const std::vector<double>& args, int64_t n_derfc, int64_t n_exp) {
  if (args.empty()) return 0;
  double best = floor_once(args, n_derfc, n_exp);
  for (int k = 0; k < 2; ++k) best = std::min(best, floor_once(args, n_derfc, n_exp));
  return best;
}

void report(const char* what, double secs, double floor, int64_t cells) {
  std::printf("%-34s %8.3f s  %8.3f s/Mcell   floor %8.3f s   ratio %5.2f\n", what, secs,
              secs * 1e6 / static_cast<double>(cells), floor, secs / floor);
}


// Coupled finite-depth model: 24 hourly rainfall periods of varying rate,
// NMAX 100 roots, NZS 20 nodes, one step per period, every step computed.
// Its own grid (coupled cells cost far more than saturated ones), reported
// per million coupled cells.
void coupled_case(const std::string& veldra, const fs::path& base, int64_t rows, int64_t cols) {
  const fs::path dir = base / "coupled";
  fs::create_directories(dir / "out");
  write_slope_grid(dir, rows, cols, 5, 0.8);   // 5 to 45 degrees: every cell coupled
  constexpr int32_t nper = 24;
  std::ofstream f(dir / "vd_in.txt");
  f << "title\ncoupled benchmark\nimax row col nwf tx nmax\n" << rows * cols << ' ' << rows << ' '
    << cols << " 1 1 100\nnzs mmax nper zmin uww t nzon\n20 100 " << nper
    << " 0. 9810. 86400. 1\nczmax dep crizero slomin\n3. 2. 1.e-7 1.\nzone 1\nparams\n"
       "4000. 35. 20000. 5.e-5 1.e-5 0.45 0.1 2.\ncri\n";
  for (int32_t k = 0; k < nper; ++k) f << (k % 4 == 3 ? 0.0 : 2e-6 * (1 + k % 4)) << ' ';
  f << "\ncapt\n";
  for (int32_t k = 0; k <= nper; ++k) f << 3600 * k << ". ";
  f << "\nslope\nslope.asc\nzone\nnone\nzmax\nnone\ndepth\nnone\nrizero\nnone\nrain\nnone\n";
  for (int32_t k = 1; k < nper; ++k) f << "none\n";
  for (const char* h : {"nxt", "ndx", "dsc", "wf"}) f << h << "\nno_input\n";
  f << "folder\nout/\nsuffix\nc\nrodoc\nF\n";
  for (const char* h : {"o3", "o4", "o5"}) f << h << "\nT\n";
  f << "o6\nF\no7\nF\nflag\n0\nnout\n4\ntsav\n21600. 43200. 64800. 86400.\n"
       "lskip\nF\nlany\nF\nllus\nT\nlps0\nF\no8\nF\nflowdir\nslope\nbkgrof\nF\n";
  f.close();
  const double secs = run_program(veldra, dir);
  std::printf("%-34s %8.3f s  %8.3f s/Mcell   (%lld cells, NMAX 100, NZS 20, 24 periods)\n",
              "veldra unsfin, coupled", secs, secs * 1e6 / static_cast<double>(rows * cols),
              static_cast<long long>(rows * cols));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string veldra =
      fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(argv[0]).parent_path() / "veldra").string();
  const fs::path base0 = fs::temp_directory_path() / ("bench_veldra_" + std::to_string(::getpid()));
  if (argc > 2 && std::string(argv[2]) == "coupled") {
    coupled_case(veldra, base0, argc > 4 ? std::atoll(argv[3]) : 40, argc > 4 ? std::atoll(argv[4]) : 50);
    std::error_code ec;
    fs::remove_all(base0, ec);
    return 0;
  }
  const int64_t rows = argc > 3 ? std::atoll(argv[2]) : 1000;
  const int64_t cols = argc > 3 ? std::atoll(argv[3]) : 1000;
  const int64_t cells = rows * cols;
  const fs::path& base = base0;

  struct Case {
    const char* name;
    int32_t mmax, tx, nout;
  };
  // Reading the grid and writing the results, every cell flat.
  {
    const fs::path dir = base / "flat";
    fs::create_directories(dir / "out");
    write_inputs(dir, rows, cols, 100, 1, 1, 89);
    const double secs = run_program(veldra, dir);
    std::printf("%-34s %8.3f s  %8.3f s/Mcell\n", "veldra, every cell flat (I/O)", secs,
                secs * 1e6 / static_cast<double>(cells));
  }
  const Case cases[] = {{"brenik", 100, 1, 1}, {"pelland", -1, 1, 1}, {"satfin", 100, 4, 3}};
  for (const Case& c : cases) {
    const fs::path dir = base / c.name;
    fs::create_directories(dir / "out");
    write_inputs(dir, rows, cols, c.mmax, c.tx, c.nout, 1);
    const double secs = run_program(veldra, dir);

    veldra::VeldraRun r;
    fill(r, rows, cols, c.mmax < 0 ? 20 : c.mmax);
    int64_t n_derfc = 0, n_exp = 0;
    std::vector<double> args;
    if (std::string(c.name) == "brenik") {
      const double t = kT;
      n_derfc = n_exp = 2 * finite_terms(r, &t, 1, true);
      args = sample_arguments(r, &t, 1, true, true);
      report("veldra brenik vs derfc floor", secs, floor_loop(args, n_derfc, 0), cells);
    } else if (std::string(c.name) == "pelland") {
      const double t = kT;
      n_derfc = n_exp = infinite_evaluations(r);
      args = sample_arguments(r, &t, 1, false, false);
    } else {
      // Steps of the run (KPER = 4 periods incl. the dry one); a step without
      // flux evaluates nothing.
      const int32_t nts = 4 * c.tx;
      double times[64];
      int nt = 0;
      double ts = 0;
      const double tinc = static_cast<double>(kT) / nts;
      for (int32_t j = 0; j <= nts; ++j, ts += tinc)
        if (ts < kCAPT[3]) times[nt++] = ts;
      n_derfc = n_exp = 2 * finite_terms(r, times, nt, false);
      args = sample_arguments(r, times, nt, true, false);
    }
    char label[64];
    std::snprintf(label, sizeof label, "veldra %s vs derfc+exp floor", c.name);
    report(label, secs, floor_loop(args, n_derfc, n_exp), cells);
    std::printf("  (%lld derfc and %lld exp calls)\n", static_cast<long long>(n_derfc),
                static_cast<long long>(n_exp));
  }
  coupled_case(veldra, base, argc > 5 ? std::atoll(argv[4]) : 40, argc > 5 ? std::atoll(argv[5]) : 50);
  std::error_code ec;
  fs::remove_all(base, ec);
  return 0;
}
