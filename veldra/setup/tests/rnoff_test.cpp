// Runoff routing: the order of the cell-index list, shares, exfiltration, the
// mass balance, the period grids, and the refusal of broken routing lists.
#include "veldra/setup/rnoff.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "setup_fixture.h"

namespace {

using setup_test::grid_rows;
using setup_test::Ini;
using setup_test::stop_of;
using setup_test::write_grid;
using setup_test::write_text;

// A cell value list: for each cell its number and its values.
std::string value_list(const std::vector<std::pair<int, std::vector<std::string>>>& groups) {
  // Each group opens with a -9999 line, then the cell number, then one value per line. Groups may
  // have different lengths, and the receiver and weighting lists must keep theirs in step, since a
  // share belongs to the receiver at the same place.
  std::string t;
  for (const auto& [cell, values] : groups) {
    t += "-9999\n" + std::to_string(cell) + "\n";
    for (const auto& v : values) t += v + "\n";
  }
  return t;
}

class VeldraSetupRnoff : public setup_test::SetupDir {
 protected:
  // Tests change this before calling route(), which writes it out afresh; changes therefore carry
  // over from one run to the next within a test unless it is reset.
  Ini ini;

  void name_routing_files() {
    ini.nxt = "nxt.asc";
    ini.ndx = "ndx.txt";
    ini.dsc = "dsc.txt";
    ini.wf = "wf.txt";
  }

  // A chain 1 -> 2 -> 3 on one row, cell 3 the outlet keeping all it gets.
  void write_chain(const std::string& order = "1 1\n2 2\n3 3\n") {
    // The names are set in ini only; the file with them is written later, by route() or by the
    // test itself.
    name_routing_files();
    write_grid("slope.asc", 3, {"0.5 0.5 0.5"});
    write_grid("nxt.asc", 3, {"2 3 3"});
    write_text("ndx.txt", order);
    write_text("dsc.txt", value_list({{1, {"2"}}, {2, {"3"}}, {3, {"3"}}}));
    write_text("wf.txt", value_list({{1, {" 1.000"}}, {2, {" 1.000"}}, {3, {" 1.000"}}}));
  }

  // Writes the settings, prepares a run and routes it. The default console input is one RETURN,
  // enough to answer the prompt of a fatal stop. The run is handed back so that its arrays, log
  // and console can be checked.
  std::unique_ptr<veldra::VeldraRun> route(const std::string& console_input = "\n") {
    ini.write();
    auto r = prepare(console_input);
    veldra::rnoff(*r);
    return r;
  }

  // The seven records of a period's mass balance.
  static std::vector<std::string> balance(int J, const char* both, const char* in_out,
                                          const char* rain_ex) {
    // The texts must match to the last blank, because the tests compare whole records and not
    // parsed numbers.
    return {" Mass Balance Totals for period   " + std::to_string(J),
            " Precipitation + Exfiltration = Infiltration + Runoff", both,
            " Infiltration   Runoff", in_out, " Precipitation   Exfiltration", rain_ex};
  }
  // Gives the records behind the first match of l. If l is missing the result is empty, so a
  // comparison with an expected balance fails instead of reading past the end.
  static std::vector<std::string> after(const std::vector<std::string>& log, const std::string& l) {
    auto it = std::find(log.begin(), log.end(), l);
    return it == log.end() ? std::vector<std::string>{} : std::vector<std::string>(it + 1, log.end());
  }
  static std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
};

TEST_F(VeldraSetupRnoff, ChainPassesRunoffDownslope) {
  write_chain();
  auto r = route();
  const auto l = log(*r);
  auto it = std::find(l.begin(), l.end(), " Downslope cell grid");
  ASSERT_NE(it, l.end());
  EXPECT_EQ(*(it + 1), " nxt.asc  3  data cells");
  EXPECT_EQ(*(it + 2), "");
  EXPECT_EQ(*(it + 3), " *** Runoff-routing computations ***");
  // Each cell gets 10 of rain and takes in 4. Cell 1 passes on 6, cell 2 has 10 + 6 - 4 = 12 and
  // cell 3 has 10 + 12 - 4 = 18. Only the outlet's 18 counts as runoff in the balance, as the rest
  // is handed on: 12 + 18 = 30.
  EXPECT_EQ(after(l, " *** Runoff-routing computations ***"),
            balance(1, "  30.0000000000000  :   30.0000000000000",
                    "  12.0000000000000  18.0000000000000",
                    "  30.0000000000000  0.000000000000000"));
  EXPECT_EQ(console(*r).back(), " Starting runoff-routing computations");
  EXPECT_EQ(grid_rows("VDrunoffPer1t1.txt"), std::vector<std::string>{"6.000 12.00 18.00"});
  EXPECT_EQ(grid_rows("VDinfilratPer1t1.txt"), std::vector<std::string>{"4.000 4.000 4.000"});
  // The two header lines are 16 characters each, hence 32.
  EXPECT_EQ(setup_test::file_text("VDrunoffPer1t1.txt").substr(0, 32),
            "ncols         3\nnrows         1\n");
  const auto& g = r->grids;
  EXPECT_EQ(g.RIK(1), 1.0f);
  EXPECT_EQ(g.RIK(3), 1.0f);
}

// Cells are taken in the order of the ranks, not of the records or the cells:
// run-on that reaches a cell after its turn stays there, in its runoff, and
// leaves the area for the balance (cell 3's own 6 and both late passes of 6).
TEST_F(VeldraSetupRnoff, RanksGiveTheOrder) {
  // The first number of a record is the rank, the second the cell, so the order is 3, 2, 1 and the
  // chain is walked against the flow.
  write_chain("1 3\n2 2\n3 1\n");
  auto r = route();
  EXPECT_EQ(after(log(*r), " *** Runoff-routing computations ***"),
            balance(1, "  30.0000000000000  :   30.0000000000000",
                    "  12.0000000000000  18.0000000000000",
                    "  30.0000000000000  0.000000000000000"));
  // Cell 3 has its own 6 and the late 6 from cell 2. Cell 2 passed on its own 6 before the 6 of
  // cell 1 arrived, so it shows 12 but has handed on only half of that.
  EXPECT_EQ(grid_rows("VDrunoffPer1t1.txt"), std::vector<std::string>{"6.000 12.00 12.00"});
}

// 2 x 2 cells 1 2 / 3 4: cell 1 splits 0.25 / 0.75 to cells 2 and 3, cell 2
// has its water table at the surface with upward flux, records shuffled.
TEST_F(VeldraSetupRnoff, SplitWithExfiltrationInShuffledRecords) {
  ini.counts = "4 2 2 9 1 100";
  // The two switches of -1.0 make the run read the depth and background-rate grids, which give
  // cell 2 a depth of 0 and a rate of -1.
  ini.uniform = "2.0 -1.0 -1.0 1.0";
  ini.zones[0].second = "0 30 2e4 5e-5 2.0 .45 .05 -1";
  ini.cri = "5.0";
  ini.depth = "depth.asc";
  ini.rizero = "rizero.asc";
  name_routing_files();
  write_grid("slope.asc", 2, {"0.5 0.5", "0.5 0.5"});
  write_grid("depth.asc", 2, {"1 0", "1 1"});
  write_grid("rizero.asc", 2, {"0 -1", "0 0"});
  write_grid("nxt.asc", 2, {"2 4", "4 4"});
  // Sorted by rank the order is 1, 3, 2, 4, so both cells fed by cell 1 come after it and cell 4
  // comes last.
  write_text("ndx.txt", "3 2\n1 1\n4 4\n2 3\n");
  write_text("dsc.txt", value_list({{1, {"2", "3"}}, {2, {"4"}}, {3, {"4"}}, {4, {"4"}}}));
  write_text("wf.txt",
             value_list({{1, {"0.250", "0.750"}}, {2, {"1.000"}}, {3, {"1.000"}}, {4, {"1.000"}}}));
  auto r = route();
  // Rain is 5 per cell and conductivity 2. Cell 1 has 3 left and sends 0.75 to cell 2 and 2.25 to
  // cell 3. Cell 3 has 5 + 2.25 - 2 = 5.25. Cell 2 takes in nothing and adds its upward 1: 5 +
  // 0.75 + 1 = 6.75. Cell 4 ends with 5 + 5.25 + 6.75 - 2 = 15. Hence 20 + 1 = 6 + 15.
  EXPECT_EQ(after(log(*r), " *** Runoff-routing computations ***"),
            balance(1, "  21.0000000000000  :   21.0000000000000",
                    "  6.00000000000000  15.0000000000000",
                    "  20.0000000000000  1.00000000000000"));
  EXPECT_EQ(grid_rows("VDrunoffPer1t1.txt"), (std::vector<std::string>{"3.000 6.750", "5.250 15.00"}));
  EXPECT_EQ(grid_rows("VDinfilratPer1t1.txt"), (std::vector<std::string>{"2.000 0.", "2.000 2.000"}));
  EXPECT_EQ(r->grids.RIK(2), 0.0f);
}

// A share that names the cell itself keeps that part of its runoff there.
TEST_F(VeldraSetupRnoff, SelfShareKeepsPartOfTheRunoff) {
  ini.counts = "2 1 2 9 1 100";
  ini.zones[0].second = "0 30 2e4 5e-5 2.0 .45 .05 -1";
  ini.cri = "6.0";
  name_routing_files();
  write_grid("slope.asc", 2, {"0.5 0.5"});
  write_grid("nxt.asc", 2, {"1 2"});
  write_text("ndx.txt", "1 1\n2 2\n");
  write_text("dsc.txt", value_list({{1, {"1", "2"}}, {2, {"2"}}}));
  write_text("wf.txt", value_list({{1, {"0.500", "0.500"}}, {2, {"1.000"}}}));
  auto r = route();
  // Rain 6 less conductivity 2 leaves 4 in cell 1: half stays and half goes on, so cell 2 has 6 +
  // 2 - 2 = 6. The 2 kept in cell 1 counts as runoff of the area too, giving 2 + 6 = 8. The grid
  // shows what cell 1 keeps, not the 4 it had before sharing.
  EXPECT_EQ(after(log(*r), " *** Runoff-routing computations ***"),
            balance(1, "  12.0000000000000  :   12.0000000000000",
                    "  4.00000000000000  8.00000000000000",
                    "  12.0000000000000  0.000000000000000"));
  EXPECT_EQ(grid_rows("VDrunoffPer1t1.txt"), std::vector<std::string>{"2.000 6.000"});
}

// A period with a negative rate reads its rainfall grid, logged just before
// its balance; the next period takes its uniform rate again.
TEST_F(VeldraSetupRnoff, RainfallGridOfAPeriodIsReadBeforeItsBalance) {
  // Two periods, 0 to 4 and 4 to 8. The negative first rate asks for the grid, and the 1 of the
  // second lies below the conductivity of 4, so that period has no runoff and no runoff grid.
  ini.model = "10 100 2 0.0 9810.0 8.0 1";
  ini.cri = "-1 1";
  ini.capt = "0 4 8";
  ini.rain = {"rain1.asc", "none"};
  write_chain();
  write_grid("rain1.asc", 3, {"10 10 10"});
  auto r = route();
  EXPECT_EQ(after(log(*r), " *** Runoff-routing computations ***"),
            concat({{" Precipitation intensity grid   1", " rain1.asc  3  data cells"},
                    balance(1, "  30.0000000000000  :   30.0000000000000",
                            "  12.0000000000000  18.0000000000000",
                            "  30.0000000000000  0.000000000000000"),
                    balance(2, "  3.00000000000000  :   3.00000000000000",
                            "  3.00000000000000  0.000000000000000",
                            "  3.00000000000000  0.000000000000000")}));
  EXPECT_EQ(grid_rows("VDrunoffPer1t1.txt"), std::vector<std::string>{"6.000 12.00 18.00"});
  EXPECT_FALSE(std::filesystem::exists("VDrunoffPer2t1.txt"));
  // Slot 6 of the stride 3: 1 / 4 = 0.25, which shows that the rain of 10 from the grid did not
  // linger into period 2.
  EXPECT_EQ(r->grids.RIK(veldra::slot_index(3, 2, 3)), 0.25f);
}

// Grids only for periods with runoff that start no later than T.
TEST_F(VeldraSetupRnoff, PeriodGridsOnlyWhereDue) {
  // The periods start at 0, 10 and 20 while T is 15. Period 2 rains too little for runoff and
  // period 3 starts after T, so with routing only period 1 is due for grids.
  auto three_periods = [](Ini& i) {
    i.model = "10 100 3 0.0 9810.0 15.0 1";
    i.cri = "10 1 10";
    i.capt = "0 10 20 30";
    i.rain = {"none", "none", "none"};
  };
  {
    three_periods(ini);
    write_chain();
    auto r = route();
    const auto l = after(log(*r), " *** Runoff-routing computations ***");
    // Seven records for each of three periods: the balance is logged even where no grid is due.
    // Period 2 begins at index 7, which puts its two number lines at 9 and 11.
    ASSERT_EQ(l.size(), 21u);
    EXPECT_EQ(l[9], "  3.00000000000000  :   3.00000000000000");
    EXPECT_EQ(l[11], "  3.00000000000000  0.000000000000000");
    EXPECT_TRUE(std::filesystem::exists("VDrunoffPer1t1.txt"));
    EXPECT_TRUE(std::filesystem::exists("VDinfilratPer1t1.txt"));
    for (const char* f : {"VDrunoffPer2t1.txt", "VDinfilratPer2t1.txt", "VDrunoffPer3t1.txt",
                          "VDinfilratPer3t1.txt"})
      EXPECT_FALSE(std::filesystem::exists(f)) << f;
    // Period 2 infiltrates its rain: RIK = 1 / 4 for every cell.
    EXPECT_EQ(r->grids.RIK(veldra::slot_index(3, 2, 2)), 0.25f);
  }
  // Files of the previous run would otherwise make the checks for absence below fail.
  std::filesystem::remove("VDrunoffPer1t1.txt");
  std::filesystem::remove("VDinfilratPer1t1.txt");
  {
    ini.rodoc = "F";
    auto r = route();
    EXPECT_FALSE(std::filesystem::exists("VDrunoffPer1t1.txt"));
    EXPECT_FALSE(std::filesystem::exists("VDinfilratPer1t1.txt"));
  }
  {
    // The switch is still "F" from the block before. Without routing, the infiltration grids are
    // written regardless of it and of runoff, so period 2 now has one; the limit at T still holds
    // back period 3.
    ini.nxt = "no_input";
    auto r = route();
    EXPECT_EQ(grid_rows("VDinfilratPer1t1.txt"), std::vector<std::string>{"4.000 4.000 4.000"});
    EXPECT_EQ(grid_rows("VDinfilratPer2t1.txt"), std::vector<std::string>{"1.000 1.000 1.000"});
    EXPECT_FALSE(std::filesystem::exists("VDinfilratPer3t1.txt"));
  }
}

TEST_F(VeldraSetupRnoff, RoutingSwitchedOffByPlaceholderOrMissingFile) {
  const std::vector<std::string> skipped = {" Skipped runoff-routing computations;",
                                            " Runoff routing input data did not exist."};
  const std::vector<std::pair<const char*, std::function<void(Ini&)>>> cases = {
      {"no_input", [](Ini& i) { i.nxt = "no_input"; }},
      {"No_input is a name", [](Ini& i) { i.dsc = "No_input"; }},
      {"missing list", [](Ini&) { std::filesystem::remove("wf.txt"); }},
  };
  for (const auto& [what, change] : cases) {
    // Fresh settings and files for each case, since an earlier one may have renamed an input or
    // removed wf.txt.
    ini = Ini();
    write_chain();
    change(ini);
    // Removed so that finding it afterwards proves this run wrote it: skipping the routing must
    // not skip the infiltration rates.
    std::filesystem::remove("VDinfilratPer1t1.txt");
    auto r = route();
    auto c = console(*r);
    EXPECT_EQ(std::vector<std::string>(c.end() - 2, c.end()), skipped) << what;
    auto l = log(*r);
    EXPECT_EQ(std::vector<std::string>(l.end() - 2, l.end()), skipped) << what;
    EXPECT_EQ(grid_rows("VDinfilratPer1t1.txt"), std::vector<std::string>{"4.000 4.000 4.000"})
        << what;
    EXPECT_FALSE(std::filesystem::exists("VDrunoffPer1t1.txt")) << what;
  }
}

// Broken cell-index lists stop with the three lines and "430"; a list that
// cannot be opened with "400".
TEST_F(VeldraSetupRnoff, BrokenCellIndexListsStop) {
  // Without trailing blanks, because the log and console helpers return records stripped of them;
  // the full field is checked on the raw file at the end.
  const std::string padded = std::string(" --> ndx.txt");
  // The grid has 3 cells, so ranks and cells must each be a permutation of 1 to 3. The record
  // number in the message is that of the first offending record, counted from 1.
  const std::vector<std::tuple<const char*, std::string, const char*, const char*>> cases = {
      {"too few records", "1 1\n2 2\n", " Attempt to read past end of file", "430"},
      {"rank out of range", "9 1\n2 2\n3 3\n",
       " Rank or cell number outside 1 to imax in record   1", "430"},
      {"cell out of range", "1 1\n2 0\n3 3\n",
       " Rank or cell number outside 1 to imax in record   2", "430"},
      {"rank repeated", "1 1\n1 2\n3 3\n", " Rank or cell number repeated in record   2", "430"},
      {"cell repeated", "1 1\n2 1\n3 3\n", " Rank or cell number repeated in record   2", "430"},
  };
  for (const auto& [what, list, first, code] : cases) {
    ini = Ini();
    write_chain(list);
    ini.write();
    auto r = prepare("\n");
    const common::StopRun s = stop_of([&] { veldra::rnoff(*r); });
    EXPECT_EQ(s.code, code) << what;
    EXPECT_EQ(s.status, 1) << what;
    const std::vector<std::string> lines = {first, padded,
                                            " Check file contents and value of Imax"};
    auto l = log(*r);
    EXPECT_EQ(std::vector<std::string>(l.end() - 3, l.end()), lines) << what;
    auto c = console(*r);
    EXPECT_EQ(c.back(), " Press RETURN to exit") << what;
    // On the console the prompt follows the three lines, so they are the last four records without
    // the final one.
    EXPECT_EQ(std::vector<std::string>(c.end() - 4, c.end() - 1), lines) << what;
  }
  // The "--> " line shows the whole 255-character field.
  EXPECT_NE(setup_test::file_text("VeldraLog.txt").find(" --> ndx.txt" + std::string(248, ' ') + "\n"),
            std::string::npos);
}

TEST_F(VeldraSetupRnoff, ExtraRecordsAreIgnoredAndBadRecordsAreFatal) {
  // Reading stops after three records, so the 4, which would be out of range, is never checked.
  write_chain("1 1\n2 2\n3 3\n4 4\n");
  auto r = route();
  EXPECT_EQ(grid_rows("VDrunoffPer1t1.txt"), std::vector<std::string>{"6.000 12.00 18.00"});
  // Text that is no number fails in the read itself and ends with status 255, unlike the range and
  // repeat checks, which stop with "430".
  write_chain("1 1\n2 x\n3 3\n");
  ini.write();
  auto bad = prepare();
  EXPECT_EQ(stop_of([&] { veldra::rnoff(*bad); }).status, 255);
}

TEST_F(VeldraSetupRnoff, DirectoryAsRoutingListIsAnOpenFailure) {
  write_chain();
  // A directory of that name still exists, so the routing is not skipped as it is for a missing
  // file; the failure comes only when the list is opened.
  std::filesystem::remove("ndx.txt");
  std::filesystem::create_directory("ndx.txt");
  ini.write();
  auto r = prepare();
  EXPECT_EQ(stop_of([&] { veldra::rnoff(*r); }).code, "400");
  auto l = log(*r);
  EXPECT_EQ(std::vector<std::string>(l.end() - 3, l.end()),
            (std::vector<std::string>{" *** Error opening file ***", " --> ndx.txt",
                                      " Check file name and location"}));
}

// A receiver outside the cells is printed each time and its share dropped: it
// leaves the area, so the balance still closes.  A cell without a group in the
// weighting list routes nothing.
TEST_F(VeldraSetupRnoff, BadReceiversAndMissingGroupsLoseTheirShare) {
  {
    write_chain();
    // Cell 7 does not exist in a grid of 3, so the 6 from cell 1 reaches nobody. Cell 2 then has
    // only its own 6 and cell 3 has 6 + 6 = 12.
    write_text("dsc.txt", value_list({{1, {"7"}}, {2, {"3"}}, {3, {"3"}}}));
    auto r = route();
    EXPECT_EQ(console(*r).back(), "  7");
    EXPECT_EQ(grid_rows("VDrunoffPer1t1.txt"), std::vector<std::string>{"6.000 6.000 12.00"});
    auto l = log(*r);
    // The third of the last seven records. Runoff is 12 at the outlet plus the 6 that was dropped,
    // 18 in all, and with 12 infiltrated the sum is again 30.
    EXPECT_EQ(l.at(l.size() - 5), "  30.0000000000000  :   30.0000000000000");
  }
  {
    write_chain();
    // Cell 1 is left out of both lists, which gives the same grid as a receiver outside the cells.
    write_text("dsc.txt", value_list({{2, {"3"}}, {3, {"3"}}}));
    write_text("wf.txt", value_list({{2, {" 1.000"}}, {3, {" 1.000"}}}));
    auto r = route();
    EXPECT_EQ(grid_rows("VDrunoffPer1t1.txt"), std::vector<std::string>{"6.000 6.000 12.00"});
  }
}

}  // namespace
