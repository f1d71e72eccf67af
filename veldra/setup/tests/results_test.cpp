// Result grids: contents, header and no-data layout, which grids.
#include "veldra/setup/results.h"

#include "setup_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace veldra_test {  // defined in tsteps_test.cpp
// These declarations must match the definitions in the other test source exactly, or the test
// program does not link.
void capture_io(veldra::VeldraRun& r, const std::string& dir);
std::string console_text(veldra::VeldraRun& r, const std::string& dir);
std::string log_text(veldra::VeldraRun& r, const std::string& dir);
}  // namespace veldra_test

namespace {

using veldra::VeldraRun;
using namespace veldra_test;

// Two rows of three positions, the first of each row pair no-data:
//   -9999  d1  d2
//    d3 -9999  d4
// four data cells (IMAX), of which the first three are computed (IMX1).
std::unique_ptr<VeldraRun> small_run(const std::string& dir) {
  // Capturing starts before anything is written, so console_text and log_text can later return
  // what the run printed.
  auto r = std::make_unique<VeldraRun>();
  capture_io(*r, dir);
  r->in.IMAX = 4;
  r->IMX1 = 3;
  r->NROW = 2;
  r->NCOL = 3;
  // PF1 holds the whole grid row by row, no-data positions included. Data cells 1 to 4 therefore
  // sit at positions 2, 3, 4 and 6, which is how the per-cell values are spread over the written
  // rows.
  r->grids.PF1.allocate(6, 5.0f);
  r->grids.PF1(1) = -9999.0f;
  r->grids.PF1(5) = -9999.0f;
  r->grids.TFG.allocate(4);
  r->grids.IR.allocate(4);
  r->grids.NV.allocate(4, 0);
  r->grids.NVU.allocate(4, 0);
  const char* keys[] = {"ncols", "nrows", "xllcorner", "yllcorner", "cellsize", "NODATA_value"};
  for (int m = 0; m < 6; ++m) r->HEADER[static_cast<size_t>(m)] = common::pad(keys[m], 14);
  r->model.PARAM = {3, 2, 0.5, 100, 10, -9999};
  // The no-data entry differs from the -9999 of PARAM on purpose, so a test can tell whether the
  // integer header was replaced.
  r->model.PARAMI = {3, 2, 0.5, 100, 10, -1};
  r->files.FOLDER = common::pad(dir, 224);
  r->files.SUFFIX = common::pad("s", 8);
  return r;
}

// Sizes the array to the list and shifts from the 0-based vector to the 1-based array. Slots run
// cell by cell within one output time or step, with a stride of IMAX = 4, not of the 3 computed
// cells.
void set_slots(veldra::Array1<float>& a, const std::vector<float>& v) {
  a.allocate(static_cast<int64_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a(static_cast<int64_t>(i) + 1) = v[i];
}

const char* kRealHeader =
    "ncols         3\n"
    "nrows         2\n"
    "xllcorner     0.500000000000000\n"
    "yllcorner     100\n"
    "cellsize      10\n"
    "NODATA_value  -9999\n";

bool exists(const std::string& path) { return std::filesystem::exists(path); }

TEST(ResultsGrids, PerOutputTimeGridsByTheirSwitches) {
  const test_support::TempDir tmp("veldra_rc_");
  const std::string dir = tmp.path() + "/";
  auto r = small_run(dir);
  r->in.NOUT = 2;
  r->in.OUTP[3] = true;
  r->in.OUTP[5] = true;
  r->in.OUTP[7] = true;   // a saturated run: no basal-flux grids all the same
  // Cell 4 lies beyond the computed cells: written as 0 whatever the slot holds.
  set_slots(r->grids.FSMIN, {1.5f, 2.25f, 11, 7, 0.8f, 1, 11, 9});
  // Filled although its switch stays off, so the missing VDz_at_fs_min file below is due to the
  // switch and not to empty data.
  set_slots(r->grids.ZFMIN, {1, 1, 1, 1, 1, 1, 1, 1});
  // The second output time starts at slot 5. Its values also exercise the number format: 12345.6
  // and 0.05 go to exponent form, and minus zero prints as "0." without a sign.
  set_slots(r->grids.PMIN, {0.5f, -0.25f, 0, 3, 12345.6f, 0.05f, -0.0f, 3});
  set_slots(r->grids.RIK1, std::vector<float>(12, 1.0f));
  r->model.NTS = 2;
  veldra::write_results(*r);
  EXPECT_EQ(setup_test::file_text(dir + "VDfs_min_s_1.txt"),
            std::string(kRealHeader) + "-9999. 1.500 2.250\n11.00 -9999. 0.\n");
  EXPECT_EQ(setup_test::file_text(dir + "VDfs_min_s_2.txt"),
            std::string(kRealHeader) + "-9999. 0.8000 1.000\n11.00 -9999. 0.\n");
  EXPECT_EQ(setup_test::file_text(dir + "VDp_at_fs_min_s_1.txt"),
            std::string(kRealHeader) + "-9999. 0.5000 -0.2500\n0. -9999. 0.\n");
  EXPECT_EQ(setup_test::file_text(dir + "VDp_at_fs_min_s_2.txt"),
            std::string(kRealHeader) + "-9999. 0.1235E+05 0.5000E-01\n0. -9999. 0.\n");
  for (const char* absent : {"VDz_at_fs_min_s_1.txt", "VDfs_min_s_3.txt", "VDunszfluxTS1s.txt",
                             "VDnon_convrg_UZ_s.txt", "VDnon_convrg_SZ_s.txt"}) {
    EXPECT_FALSE(exists(dir + absent)) << absent;
  }
  EXPECT_EQ(console_text(*r, dir), " Saving results\n");
  EXPECT_EQ(log_text(*r, dir), "");
}

TEST(ResultsGrids, CoupledRunBasalFluxAndNonConvergence) {
  const test_support::TempDir tmp("veldra_rc_");
  const std::string dir = tmp.path() + "/";
  auto r = small_run(dir);
  r->in.NOUT = 1;
  r->in.UNSAT0 = true;
  r->in.OUTP[7] = true;
  r->model.NTS = 2;
  set_slots(r->grids.FSMIN, {1, 1, 1, 1});
  // Three groups of four: slots 1 to 3 feed the first file and 5 to 7 the second. The 9s belong to
  // cell 4, which is not computed and prints as 0, and the 8s to the end time.
  set_slots(r->grids.RIK1, {0.25f, 0.5f, 1, 9, 2, 3, 4, 9, 8, 8, 8, 8});
  // A non-zero NCC brings the UZ grid with the flags of NVU, a non-zero NCCS the SZ grid with
  // those of NV.
  r->NCC = 2;
  r->NCCS = 1;
  // The position of the no-data key among the six header entries counted from 1, so 6 means
  // PARAMI[5].
  r->MND = 6;
  r->grids.NVU(1) = 1;
  r->grids.NVU(3) = 1;
  r->grids.NV(2) = 1;
  veldra::write_results(*r);
  EXPECT_EQ(setup_test::file_text(dir + "VDunszfluxTS1s.txt"),
            std::string(kRealHeader) + "-9999. 0.2500 0.5000\n1.000 -9999. 0.\n");
  EXPECT_EQ(setup_test::file_text(dir + "VDunszfluxTS2s.txt"),
            std::string(kRealHeader) + "-9999. 2.000 3.000\n4.000 -9999. 0.\n");
  EXPECT_FALSE(exists(dir + "VDunszfluxTS3s.txt"));   // the end time is no step of its own
  // FSMIN is filled, but its switch is off.
  EXPECT_FALSE(exists(dir + "VDfs_min_s_1.txt"));
  // Integer grids: the header values of the last integer grid read, its
  // no-data entry replaced, and the replacement kept for the second grid.
  const std::string int_header = kRealHeader;
  EXPECT_EQ(setup_test::file_text(dir + "VDnon_convrg_UZ_s.txt"), int_header + "-9999 1 0\n1 -9999 0\n");
  EXPECT_EQ(setup_test::file_text(dir + "VDnon_convrg_SZ_s.txt"), int_header + "-9999 0 1\n0 -9999 0\n");
  EXPECT_EQ(r->model.PARAMI[5], -9999.0);
}

TEST(ResultsGrids, NonConvergenceHeaderUnchangedWithoutANoDataKey) {
  const test_support::TempDir tmp("veldra_rc_");
  const std::string dir = tmp.path() + "/";
  auto r = small_run(dir);
  r->in.NOUT = 1;
  r->NCCS = 1;
  // With no key position the header entry is left alone and 7.5 is printed, while the no-data
  // positions in the rows still read -9999.
  r->MND = 0;
  r->model.PARAMI[5] = 7.5;
  // Cell 4 is beyond the computed cells, yet its flag appears in the last position: the integer
  // grids are not cut off at IMX1 as the real ones are.
  r->grids.NV(4) = 1;
  veldra::write_results(*r);
  EXPECT_EQ(setup_test::file_text(dir + "VDnon_convrg_SZ_s.txt"),
            "ncols         3\n"
            "nrows         2\n"
            "xllcorner     0.500000000000000\n"
            "yllcorner     100\n"
            "cellsize      10\n"
            "NODATA_value  7.50000000000000\n"
            "-9999 0 0\n0 -9999 1\n");
  EXPECT_EQ(r->model.PARAMI[5], 7.5);
  EXPECT_FALSE(exists(dir + "VDnon_convrg_UZ_s.txt"));
}

TEST(ResultsGrids, MissingFolderStopsInTheWriter) {
  const test_support::TempDir tmp("veldra_rc_");
  const std::string dir = tmp.path() + "/";
  auto r = small_run(dir);
  r->in.NOUT = 1;
  r->in.OUTP[3] = true;
  set_slots(r->grids.FSMIN, {1, 1, 1, 1});
  // Only the folder is wrong, so the first grid due is the one that fails to open.
  r->files.FOLDER = common::pad(dir + "nosuch/", 224);
  const std::string name = common::pad(dir + "nosuch/VDfs_min_s_1.txt", 255);
  const common::StopRun s = setup_test::stop_of([&] { veldra::write_results(*r); });
  // The writer stops with an empty code and status 1; its three lines go to both console and log,
  // the prompt to the console alone.
  EXPECT_EQ(s.code, "");
  EXPECT_EQ(s.status, 1);
  const std::string lines =
      " Error opening output file\n --> " + name + "\n Check file name and status\n";
  EXPECT_EQ(console_text(*r, dir), " Saving results\n" + lines + " Press RETURN to exit\n");
  EXPECT_EQ(log_text(*r, dir), lines);
}

}  // namespace
