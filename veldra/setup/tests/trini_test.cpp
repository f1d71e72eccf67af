// Initialization file: records, echo, adjustments, zone tests and every stop.
#include "veldra/setup/trini.h"

#include <gtest/gtest.h>

#include "setup_fixture.h"

namespace {

using setup_test::Ini;
using setup_test::stop_of;
using setup_test::write_text;
using veldra::kDG2RAD;
using veldra::kUIni;
using veldra::kULog;

// Writes an initialization file into the fresh test folder, lets trini read it, and checks the
// stored values, the echo in the log, the console text or the stop that ends the run. Cases start
// from the 71-line file that Ini builds by default and change its fields before writing, or its
// list of lines. The expected record numbers refer to that layout, so a record added to Ini shifts
// them. Except where a missing default file is the point, the file must be in place before read is
// called.
class VeldraSetupTrini : public setup_test::SetupDir {
 protected:
  void read(veldra::VeldraRun& r) { veldra::trini(r, kULog, kUIni, kDG2RAD); }
};

// A list shorter than n comes back whole: the minimum keeps the start from falling before begin,
// so a short log shows up as an unequal comparison.
std::vector<std::string> tail(const std::vector<std::string>& v, size_t n) {
  return std::vector<std::string>(v.end() - static_cast<std::ptrdiff_t>(std::min(n, v.size())),
                                  v.end());
}

TEST_F(VeldraSetupTrini, ReadsEchoesAndAdjustsEveryRecord) {
  Ini ini;
  ini.counts = "3 1 3 9 1 0";   // NMAX 0 is used and echoed as 2
  ini.nout = "0";               // NOUT 0 is used and echoed as 1
  ini.write();
  auto r = make_run();
  read(*r);

  // Reals change form with their size: 9810 is echoed as 9810.00 but 0.05 as 5.000000E-02. The
  // messages about Alpha stand before heading 12, so a zone is tested before the next record is
  // echoed.
  const std::vector<std::string> listing = {
      "",
      " initialization file -->vd_in.txt",
      " -- LISTING OF INITIALIZATION FILE --",
      " heading 1", " Test run",
      " heading 3", "  3  1  3  9  1  2",
      " heading 5", "  10  100  1  0.000000  9810.00  8.00000  1",
      " heading 7", "  2.00000  0.000000  0.000000  1.00000",
      " zone:   1", " heading 10",
      "  0.000000  30.0000  20000.0  5.000000E-05  4.00000  0.450000  5.000000E-02 -1.00000",
      " Negative or zero value of Alpha for property zone  1",
      " Saturated infiltration model will be used for cells in zone  1 .",
      " heading 12", "  10.0000",
      " heading 14", "  0.000000  8.00000",
      " heading 16", " slope.asc",
      " heading 18", " none", " heading 20", " none", " heading 22", " none",
      " heading 24", " none",
      " heading 26", " none",
      " heading 28", " no_input", " heading 30", " no_input", " heading 32", " no_input",
      " heading 34", " no_input",
      " heading 36", "",
      " heading 38", " t1",
      " heading 40", " T",
      " heading 42", " F", " heading 44", " F", " heading 46", " F", " heading 48", " T",
      " heading 50", " F",
      " heading 52", "  0",
      " heading 54", "  1",
      " heading 56", "  8.00000",
      " heading 58", " F", " heading 60", " F", " heading 62", " F", " heading 64", " F",
      " heading 66", " F",
      " heading 68", " slope",
      " heading 70", " F",
      " -- END OF INITIALIZATION DATA --", "", " Test run", ""};
  // The log was opened empty by the fixture; the listing starts on its first line.
  auto got = log(*r);
  got.insert(got.begin(), "");
  EXPECT_EQ(setup_test::join(got), setup_test::join(listing));
  EXPECT_EQ(console(*r), (std::vector<std::string>{
                             " Opening default initialization file", " Test run",
                             " Negative or zero value of Alpha for property zone  1",
                             " Saturated infiltration model will be used for cells in zone  1 ."}));

  // Headings, names and the title are echoed as their whole fields.
  const std::string raw = setup_test::file_text("VeldraLog.txt");
  // log() trims trailing blanks, so the padding shows only in the raw text. After one leading
  // blank the fields are 255 wide: 10 characters of heading plus 245 blanks, 9 of the name plus
  // 246.
  EXPECT_NE(raw.find(" heading 16" + std::string(245, ' ') + "\n slope.asc" +
                     std::string(246, ' ') + "\n"),
            std::string::npos);
  EXPECT_NE(raw.find("\n " + std::string(224, ' ') + "\n"), std::string::npos);  // FOLDER
  EXPECT_NE(raw.find("\n t1      \n"), std::string::npos);                       // SUFFIX

  const veldra::INPUT_VARS& in = r->in;
  EXPECT_EQ(in.NMAX, 2);
  EXPECT_EQ(in.NOUT, 1);
  ASSERT_EQ(in.TSAV.size(), 1);
  EXPECT_EQ(in.TSAV(1), 8.0f);
  ASSERT_EQ(in.KSAV.size(), 1);
  EXPECT_EQ(in.KSAV(1), 0);
  EXPECT_EQ(in.SLOMIN, 1.0f * kDG2RAD);
  // Stored in radians, although the echo shows the 30 degrees as read.
  EXPECT_EQ(in.PHI(1), 30.0f * kDG2RAD);
  // NPER + 2 entries: the period bounds 0 and 8 from their own record, then the end time T from
  // the model record.
  ASSERT_EQ(in.CAPT.size(), 3);
  EXPECT_EQ(in.CAPT(2), 8.0f);
  EXPECT_EQ(in.CAPT(3), in.T);
  EXPECT_FALSE(in.UNSAT(1));
  // False because no zone is unsaturated; a single such zone sets it, as zone 2 does in
  // ZoneTestsAndClosingNotes.
  EXPECT_FALSE(in.UNSAT0);
  EXPECT_TRUE(in.RODOC);
  // The flags are stored from OUTP[3] on, so the fourth one, the only T, lands at 3 + 3 = 6.
  EXPECT_TRUE(in.OUTP[6]);
  EXPECT_FALSE(in.OUTP[3]);
  EXPECT_EQ(in.KS(1), 4.0f);
  EXPECT_EQ(r->files.RIFIL.size(), 1);
  EXPECT_EQ(r->files.FOLDER.size(), 224u);
  EXPECT_EQ(r->files.SUFFIX, "t1      ");
  EXPECT_EQ(in.FLOWDIR, "slope");
}

TEST_F(VeldraSetupTrini, LastLineWithoutLineFeedIsRead) {
  std::string text = Ini().text();
  // Drops the line feed after the F of the last record, so the file ends directly after that
  // value.
  text.pop_back();
  write_text("vd_in.txt", text);
  auto r = make_run();
  read(*r);
  EXPECT_EQ(r->in.BKGROF, false);
  // The listing closes with this mark, a blank line, the title and a blank line, which puts the
  // mark fourth from the end.
  EXPECT_EQ(log(*r).at(log(*r).size() - 4), " -- END OF INITIALIZATION DATA --");
}

TEST_F(VeldraSetupTrini, FlagsReadTrueOnlyFromAnInitialT) {
  // A leading period is passed over and the next letter decides, in either case. Other text gives
  // false without a stop, so a heading read in place of a switch goes unnoticed; the name-count
  // cases further down depend on this.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"T", true}, {"t", true}, {".true.", true}, {"true", true}, {"yes", false},
      {"Y", false}, {"1", false}, {"F", false}, {".f", false}};
  for (const auto& [text, expected] : cases) {
    Ini ini;
    ini.outp[0] = text;
    ini.write();
    auto r = make_run();
    read(*r);
    EXPECT_EQ(r->in.OUTP[3], expected) << text;
  }
}

TEST_F(VeldraSetupTrini, LongFieldsAreCutToTheirWidth) {
  Ini ini;
  // Ten letters against a width of 8, and 300 against 255 for the file name; the surplus is
  // dropped without a stop.
  ini.suffix = "abcdefghij";
  ini.slope = std::string(300, 's');
  ini.write();
  auto r = make_run();
  read(*r);
  EXPECT_EQ(r->files.SUFFIX, "abcdefgh");
  EXPECT_EQ(r->files.SLOFIL, std::string(255, 's'));
}

// A read that fails: the three lines (five for the rainfall-name range) on the
// console and in the log, the pause, and the stop code.
struct ReadFailure {
  const char* what;
  // Edits the lines of a good file in place. It may be null where a case brings its own Ini, as
  // failure_lines uses only code and line.
  std::function<void(std::vector<std::string>&)> change;
  const char* code;
  int line;
};

std::vector<std::string> failure_lines(const ReadFailure& c, const std::string& name) {
  // An integer item is written as two blanks and its digits.
  const std::string where = " --> " + name + "at line   " + std::to_string(c.line);
  std::vector<std::string> l = {" Error reading initialization file", where,
                                " Check file contents and organization"};
  if (std::string(c.code) == "421") {
    l.push_back(" Number of file names/place holders for rainfall data");
    l.push_back(" must equal nper.  List each on a separate line.");
  }
  return l;
}

TEST_F(VeldraSetupTrini, ReadFailuresStopWithTheRecordNumber) {
  // The line counts from 1, as in the report; at() throws if the file has no such line.
  auto set = [](int line, std::string v) {
    return [line, v](std::vector<std::string>& l) { l.at(static_cast<size_t>(line - 1)) = v; };
  };
  auto keep = [](size_t n) { return [n](std::vector<std::string>& l) { l.resize(n); }; };
  // The code depends on the place in the file: 421 from the rainfall names through the integer
  // after the output flags (records 27, 41 and 53), 420 before the names and again from the number
  // of output times on (61 and 71). The zone record with seven values takes its eighth from the
  // next line, meets the word heading, and is still reported as record 11. With one name line too
  // many, text fields and flags accept the shifted lines until the integer at 53 receives heading
  // 52.
  const std::vector<ReadFailure> cases = {
      {"text in an integer", set(4, "3 1 x 9 1 100"), "420", 4},
      {"real in an integer", set(4, "3 1 3.0 9 1 100"), "420", 4},
      {"text in a real", set(6, "10 100 1 0.0 9810.0 abc 1"), "420", 6},
      {"a zone record one value short runs into the heading", set(11, "0 30 2e4 5e-5 4 .45 .05"),
       "420", 11},
      {"zone label without its number", set(9, "zone"), "420", 9},
      {"file ends before the names", keep(20), "420", 21},
      {"file ends inside the names", keep(26), "421", 27},
      {"file ends at a switch after the names", keep(40), "421", 41},
      {"file ends after the number of output times", keep(60), "420", 61},
      {"file ends at the last record", keep(70), "420", 71},
      {"one name line too many", [](std::vector<std::string>& l) { l.insert(l.begin() + 27, "x"); },
       "421", 53},
      {"two periods but one name line",
       [](std::vector<std::string>& l) {
         l[5] = "10 100 2 0.0 9810.0 8.0 1";
         l[12] = "10.0 10.0";
         l[14] = "0.0 4.0 8.0";
       },
       "421", 54},
      {"empty file", keep(0), "420", 1},
  };
  for (const auto& c : cases) {
    auto lines = Ini().lines();
    c.change(lines);
    write_text("vd_in.txt", setup_test::join(lines));
    // The default keyboard text, a single line feed, answers the pause before the stop.
    auto r = make_run();
    const common::StopRun s = stop_of([&] { read(*r); });
    EXPECT_EQ(s.code, c.code) << c.what;
    EXPECT_EQ(s.status, 1) << c.what;
    auto expected = failure_lines(c, "vd_in.txt");
    EXPECT_EQ(tail(log(*r), expected.size()), expected) << c.what;
    // Added after the log check because the pause prompt goes to the console alone.
    expected.push_back(" Press RETURN to exit");
    EXPECT_EQ(tail(console(*r), expected.size()), expected) << c.what;
  }
}

// Values that would index past the zone or period arrays, or give output
// files that overwrite each other, are refused at their record.
TEST_F(VeldraSetupTrini, OutOfRangeCountsAndZoneNumbersAreRefused) {
  auto two_zones = [](std::string first, std::string second) {
    Ini ini;
    ini.model = "10 100 1 0.0 9810.0 8.0 2";
    ini.zones = {{first, "0 30 2e4 5e-5 4 .45 .05 -1"}, {second, "0 30 2e4 5e-5 4 .45 .05 -1"}};
    return ini;
  };
  Ini zone2, nzon0, nper_neg, nout_big, zone0;
  zone2.zones[0].first = "zone 2";
  nzon0.model = "10 100 1 0.0 9810.0 8.0 0";
  nper_neg.model = "10 100 -1 0.0 9810.0 8.0 1";
  nout_big.nout = "10000";
  zone0.zones[0].first = "zone 0";
  // The number is the record where the run must stop. The second zone label is record 12, after
  // the label, heading and values of the first at 9 to 11. The 10000 output times stop at 55,
  // before the times themselves at 57.
  const std::vector<std::tuple<const char*, Ini, int>> cases = {
      {"zone number above NZON", zone2, 9},
      {"zone number 0", zone0, 9},
      {"no zones", nzon0, 6},
      {"negative number of periods", nper_neg, 6},
      {"zone named twice", two_zones("zone 1", "zone 1"), 12},
      {"more output times than file numbers", nout_big, 55},
  };
  for (const auto& [what, ini, line] : cases) {
    ini.write();
    auto r = make_run();
    const common::StopRun s = stop_of([&] { read(*r); });
    EXPECT_EQ(s.code, "420") << what;
    const ReadFailure f{what, nullptr, "420", line};
    EXPECT_EQ(tail(log(*r), 3), failure_lines(f, "vd_in.txt")) << what;
  }
}

// LINCT counts records, so it falls one behind the line number after a record
// that runs over two lines.
TEST_F(VeldraSetupTrini, SplitRecordShiftsTheReportedLine) {
  auto lines = Ini().lines();
  lines[3] = "3 1 3";
  lines.insert(lines.begin() + 4, "9 1 100");
  lines[6] = "10 100 1 0.0 9810.0 abc 1";   // file line 7
  write_text("vd_in.txt", setup_test::join(lines));
  auto r = make_run();
  EXPECT_EQ(stop_of([&] { read(*r); }).code, "420");
  EXPECT_EQ(tail(log(*r), 2).front(), " --> vd_in.txtat line   6");
}

TEST_F(VeldraSetupTrini, ZoneTestsAndClosingNotes) {
  Ini ini;
  ini.model = "10 100 1 0.0 9810.0 8.0 2";
  // Zone 2 first: blocks may come in any order; the notes follow zone order.
  ini.zones = {{"soil 2", "1 33 1.9e4 1e-4 5e-6 .40 .06 2.0"},
               {"'zone one' 1", "0 30 2e4 5e-5 4 .45 .5 -1"}};
  ini.write();
  auto r = make_run();
  read(*r);
  const std::vector<std::string> zone_lines = {
      " Unsaturated infiltration model will be used for cells in zone  2 .",
      " Error, Theta-resid. > Theta-sat. for property zone  1",
      " Saturated infiltration model will be used for cells in zone  1 .",
      " Negative or zero value of Alpha for property zone  1",
      " Saturated infiltration model will be used for cells in zone  1 ."};
  // The depth 0.500000 is 1 / Alpha for Alpha 2.0. Zone 1 is saturated and gets no note.
  const std::vector<std::string> note = {
      " ******** Zone   2  *********", " Using unsaturated infiltration model.",
      " Cells where water table is shallower than", "              0.500000",
      " treated as tension saturated--Saturated infiltration model used."};
  std::vector<std::string> expected = {" Opening default initialization file", " Test run"};
  expected.insert(expected.end(), zone_lines.begin(), zone_lines.end());
  expected.insert(expected.end(), note.begin(), note.end());
  EXPECT_EQ(console(*r), expected);
  const auto l = log(*r);
  EXPECT_EQ(tail(l, 5), note);
  EXPECT_NE(std::find(l.begin(), l.end(), " soil:   2"), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), " zone one:   1"), l.end());
  EXPECT_TRUE(r->in.UNSAT(2));
  EXPECT_FALSE(r->in.UNSAT(1));
  EXPECT_TRUE(r->in.UNSAT0);
  EXPECT_EQ(r->in.KS(2), 5e-6f);
  EXPECT_EQ(r->in.THR(1), 0.5f);
}

TEST_F(VeldraSetupTrini, MissingDefaultFileAsksForAName) {
  const std::vector<std::string> prompt = {
      " Cannot locate default initialization file, <vd_in.txt>",
      " Type name of initialization file and", " press RETURN to continue"};
  // Only alt.txt exists, so the three runs below find no vd_in.txt and ask for a name.
  Ini().write("alt.txt");
  {
    auto r = make_run("alt.txt   \n");
    read(*r);
    auto c = console(*r);
    EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 4),
              (std::vector<std::string>{prompt[0], prompt[1], prompt[2], " Test run"}));
    EXPECT_EQ(log(*r).at(0), " initialization file -->alt.txt");
  }
  {
    // The first line is the name, the second the RETURN for the closing pause.
    auto r = make_run("nosuch.txt\n\n");
    const common::StopRun s = stop_of([&] { read(*r); });
    EXPECT_EQ(s.code, "201");
    EXPECT_EQ(s.status, 1);
    const std::vector<std::string> error = {" *** Error opening intialization file ***",
                                            " --> nosuch.txt", " Check file location and name"};
    auto expected = prompt;
    expected.insert(expected.end(), error.begin(), error.end());
    expected.push_back(" Press RETURN to exit");
    EXPECT_EQ(console(*r), expected);
    // The log holds the error alone; the prompt stays on the console.
    EXPECT_EQ(log(*r), error);
  }
  {
    // With no keyboard text at all, the request for a name meets the end of input, and the status
    // is 255 instead of 1.
    auto r = make_run("");
    EXPECT_EQ(stop_of([&] { read(*r); }).status, 255);
  }
}

}  // namespace
