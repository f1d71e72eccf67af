// The depth-profile list file, byte for byte, and its failure path.
#include <gtest/gtest.h>

#include <string>

#include "common/run.h"
#include "satfixture.h"
#include "tests/support/stop_of.h"
#include "veldra/saturated/listfile.h"
#include "veldra/saturated/saturated.h"

namespace {

using sattest::SatRun;
using sattest::CellCase;

// A 45-degree cell with no cohesion, hydrostatic head from a water table at
// 0.5, before any rain: P = Z - 0.5 capped at Z, FF = 1, FW = -P/Z; and a
// flat cell that writes nothing.
CellCase small_case(int32_t FLAG) {
  CellCase s;
  s.slope_deg = {45, 5};
  // Two intervals over 1 m give nodes at 0, 0.5 and 1, one above, one at and one below the water
  // table.
  s.ZMAX = 1;
  s.NZS = 2;
  s.DEPTH = 0.5f;
  s.C = 0;
  // Friction angle equal to the 45-degree slope makes the friction term tan 45 / tan 45 = 1. With
  // the unit weights below, the pressure term is -P * 10 / (20 * Z * sin 45 * cos 45) = -P/Z.
  s.PHI = 45;
  s.UWS = 20;
  s.UWW = 10;
  s.FLOWDIR = "hydro";
  // Rain starts at 200, after T = 100, so the transient head is 0 and finite and infinite depth
  // list the same nodes.
  s.CAPT = {200, 300};
  s.T = 100;
  s.FLAG = FLAG;
  return s;
}

// Columns are Z, P, Pzero, Ptran, Pbeta and FS. At Z = 1, P = 0.5 and FS = 1 - 0.5/1 = 0.5; at Z =
// 0.5, P = 0 leaves FS = 1; the surface node shows the cap of 10.
const char* const kLongNodes =
    " 0.00000     -0.50000     -0.50000      0.00000      0.00000       10.000     \n"
    " 0.50000      0.00000      0.00000      0.00000      0.50000       1.0000     \n"
    "  1.0000      0.50000      0.50000      0.00000       1.0000      0.50000     \n";
// The same nodes without the three head components, as FLAG -1 lists them.
const char* const kShortNodes =
    " 0.00000     -0.50000       10.000     \n"
    " 0.50000      0.00000       1.0000     \n"
    "  1.0000      0.50000      0.50000     \n";

TEST(veldra_saturated_listfile, BrenikLongAndShortLines) {
  for (int32_t FLAG : {-2, -1}) {
    CellCase s = small_case(FLAG);
    int32_t NCCS = 0;
    SatRun run(s, "lf1");
    veldra::brenik(run.r, 2, 12, run.path("list.txt"), veldra::kULog, NCCS);
    // The text ends after the nodes of cell 1: the flat cell 2 adds not even its heading line.
    const std::string want =
        std::string("VELDRA depth profiles at each cell\n"
                    "Finite depth no-flow boundary\n"
                    " Time:  100.000\n"
                    "Cell Number, Slope angle, Time\n") +
        (FLAG == -2 ? "Z         P      Pzero     Ptran      Pbeta       FS\n"
                    : "Z         P         FS\n") +
        "           1  45.0\n" + (FLAG == -2 ? kLongNodes : kShortNodes);
    EXPECT_EQ(run.text("list.txt"), want) << FLAG;
  }
}

// Unlike the finite-depth list, the cell heading here has no Time column, though the time line
// above it stays.
TEST(veldra_saturated_listfile, PellandTitles) {
  CellCase s = small_case(-1);
  SatRun run(s, "lf2");
  veldra::pelland(run.r, 2, 12, run.path("list.txt"), veldra::kULog);
  EXPECT_EQ(run.text("list.txt"),
            std::string("VELDRA depth profiles at each cell\n"
                        "Infinite depth no-flow boundary\n"
                        " Time:  100.000\n"
                        "Cell Number, Slope angle\n"
                        "Z         P         FS\n"
                        "           1  45.0\n") +
                kShortNodes);
}

// The drivers head the file themselves and give every step its own block.
TEST(veldra_saturated_listfile, DriverStepBlocks) {
  CellCase s = small_case(-1);
  s.NTS = 2;
  // One entry for each of the NTS + 1 steps. Only step 3 is an output time, yet the list is
  // expected to hold all three steps.
  s.JSAV = {0, 0, 1};
  SatRun run(s, "lf3");
  run.r.files.FOLDER = veldra::blank_text(224);
  // Replacing as many characters as the path has keeps FOLDER at its fixed width of 224.
  run.r.files.FOLDER.replace(0, run.path("").size(), run.path(""));
  run.r.files.SUFFIX = "ab      ";
  int32_t NCCS = 0;
  veldra::satinf(run.r, 2, veldra::kULog, 12, NCCS, common::pad("VDlist_z_p_fs_", 18));
  std::string want =
      "VELDRA depth profiles at each cell\n"
      "Infinite depth no-flow boundary\n"
      "Cell Number, Slope angle, Step#, Time\n"
      "Z         P         FS\n";
  // T = 100 in two steps gives 0, 50 and 100. All lie before the rain, so each block repeats the
  // same nodes.
  const char* times[] = {"0.00000000    ", " 50.000000    ", " 100.00000    "};
  for (int step = 1; step <= 3; ++step)
    want += "           1  45.0           " + std::to_string(step) + "  " + times[step - 1] + "\n" +
            kShortNodes;
  EXPECT_EQ(run.text("VDlist_z_p_fs_ab.txt"), want);
}

TEST(veldra_saturated_listfile, NoFileForOtherFlags) {
  for (int32_t FLAG : {0, -3, 1}) {
    CellCase s = small_case(FLAG);
    int32_t NCCS = 0;
    SatRun run(s, "lf4");
    veldra::brenik(run.r, 2, 12, run.path("list.txt"), veldra::kULog, NCCS);
    EXPECT_FALSE(sattest::fs::exists(run.path("list.txt")));
    // The factor of safety is still computed without a list; its minimum is the 0.5 of the deepest
    // node.
    EXPECT_FLOAT_EQ(run.r.grids.FSMIN(1), 0.5f);
  }
}

TEST(veldra_saturated_listfile, OpenFailureStopsWithRoutineCode) {
  struct Case {
    bool finite;
    const char* code;
  };
  for (const Case& c : {Case{true, "-70"}, Case{false, "-71"}}) {
    CellCase s = small_case(-2);
    SatRun run(s, "lf5");
    // The open fails because the directory does not exist.
    const std::string name = run.path("missing/list.txt");
    const common::StopRun stop = test_support::stop_of([&] {
      int32_t NCCS = 0;
      if (c.finite)
        veldra::brenik(run.r, 2, 12, name, veldra::kULog, NCCS);
      else
        veldra::pelland(run.r, 2, 12, name, veldra::kULog);
    });
    EXPECT_EQ(stop.code, c.code);
    EXPECT_EQ(stop.status, 1);
    const std::string con = run.text("console.txt");
    // The single-time routines print the name padded to 255 characters, blanks included.
    EXPECT_NE(con.find(" Error opening output file\n --> " + common::pad(name, 255) +
                       "\n Check file path and status\n Press RETURN to exit\n"),
              std::string::npos)
        << con;
    // The message goes to the console alone, so the log must not mention it.
    EXPECT_EQ(run.text("log.txt").find("Error"), std::string::npos);
  }
}

TEST(veldra_saturated_listfile, DriverOpenFailureHasBlankCodeAndTrimmedName) {
  CellCase s = small_case(-1);
  s.NTS = 1;
  s.JSAV = {0, 1};
  SatRun run(s, "lf6");
  run.r.files.FOLDER = common::pad(run.path("nowhere/"), 224);
  int32_t NCCS = 0;
  const common::StopRun stop = test_support::stop_of([&] {
    veldra::satfin(run.r, 2, veldra::kULog, 12, NCCS, common::pad("VDlist_z_p_fs_", 18));
  });
  EXPECT_EQ(stop.code, " ");
  const std::string con = run.text("console.txt");
  // The line break directly after .txt proves that the padding of folder, profile name and suffix
  // was dropped.
  EXPECT_NE(con.find(" --> " + run.path("nowhere/VDlist_z_p_fs_.txt") + "\n"), std::string::npos) << con;
}

// Values that need three exponent digits keep the E; the field grows by one.
TEST(veldra_saturated_listfile, NodeLineFormats) {
  std::string line;
  // The short form takes values 0, 1 and 5 of the six. 0.099996 rounds to 0.10000 at five digits
  // and so stays in fixed form, while 123456 is too large for it and takes an exponent.
  veldra::list_node_line(line, -1, {0.099996, 1e-150, 0, 0, 0, 123456.0});
  EXPECT_EQ(line, " 0.10000      0.10000E-149  0.12346E+06 ");
  // 99999.4 rounds to 99999 and just stays fixed; -0.0123456 is below 0.1 in size and takes the
  // exponent. 1.03125 is exact in binary, a true tie at five digits, and must round up to 1.0313,
  // where rounding to even would give 1.0312.
  veldra::list_node_line(line, -1, {-0.0123456, 99999.4, 0.5, 0, 0, 1.03125});
  EXPECT_EQ(line, "-0.12346E-01   99999.       1.0313     ");
}

}  // namespace
