/*
 * Writes short cell value lists to a file, runs a list reader on them and compares the packed
 * values and start positions it returns. When cell j and the cell after it both have a group, the
 * values of cell j run from position CTR[j-1] up to, but not including, CTR[j], with cells and
 * positions counted from 1. The arrays are filled with a stale number beforehand, so an entry that
 * still holds it was left alone by the reader.
 */
#include <vector>

#include "grid_fixture.h"

namespace gridio::testing {
namespace {

constexpr int32_t kStale = 555;

class ListTest : public GridTest {
 protected:
  struct Result {
    std::vector<int32_t> X;
    std::vector<int32_t> CTR;
  };
  struct RealResult {
    std::vector<float> X;
    std::vector<int32_t> CTR;
  };
  void open(const std::string& text) { ASSERT_TRUE(io.ch.open_in(kGridChannel, put("l.txt", text))); }
  Result ird(const std::string& text, int32_t JMAX, int32_t LEN = 10, int32_t TEST = -9999) {
    open(text);
    // CTR needs JMAX + 1 entries because the last one receives the position after the final value.
    Result r{std::vector<int32_t>(LEN, kStale), std::vector<int32_t>(JMAX + 1, kStale)};
    irdswm(io, LEN, JMAX, kGridChannel, TEST, r.X.data(), r.CTR.data());
    return r;
  }
  RealResult srd(const std::string& text, int32_t JMAX, int32_t LEN = 10) {
    open(text);
    RealResult r{std::vector<float>(LEN, kStale), std::vector<int32_t>(JMAX + 1, kStale)};
    srdswm(io, LEN, JMAX, kGridChannel, -9999, r.X.data(), r.CTR.data());
    return r;
  }
};

using gridio_lists = ListTest;

// Cell 1 owns positions 1 and 2; the empty group of cell 2 starts at 3, which is also the end
// position.
TEST_F(gridio_lists, GroupsGiveStartPositions) {
  auto r = ird("-9999\n1\n2\n3\n-9999\n2\n", 2);
  EXPECT_EQ(r.CTR, (std::vector<int32_t>{1, 3, 3}));
  EXPECT_EQ(r.X[0], 2);
  EXPECT_EQ(r.X[1], 3);
  EXPECT_EQ(r.X[2], kStale);
  // The caller's channel stays open.
  EXPECT_TRUE(io.ch.in(kGridChannel).is_open());
}

TEST_F(gridio_lists, RealValuesWithAMarkerWrittenAsAnInteger) {
  auto r = srd("-9999\n1\n 1.000\n0.5 extra\n\n-9999.0\n2\n0.25\n", 2);
  EXPECT_EQ(r.CTR, (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(r.X[0], 1.0f);
  EXPECT_EQ(r.X[1], 0.5f);
  EXPECT_EQ(r.X[2], 0.25f);
}

// With no record at all, just the first entry (0) and the end position (1) are set.
TEST_F(gridio_lists, EmptyFile) {
  auto r = ird("", 3);
  EXPECT_EQ(r.CTR, (std::vector<int32_t>{0, kStale, kStale, 1}));
}

TEST_F(gridio_lists, ValuesBeforeTheFirstMarkerAndMissingGroups) {
  // Cell 1 has no group: it keeps the 0 of the start; cell 3 keeps the caller's value.
  auto r = ird("8\n9\n-9999\n2\n4\n-9999\n4\n", 4);
  // The values 8 and 9 ahead of the first marker still take positions 1 and 2, so cell 2 starts at
  // 3.
  EXPECT_EQ(r.CTR, (std::vector<int32_t>{0, 3, kStale, 4, 4}));
  EXPECT_EQ(r.X[0], 8);
  EXPECT_EQ(r.X[2], 4);
}

// The second marker has no cell number after it, so the end position 2 counts just the value 5.
TEST_F(gridio_lists, EndRightAfterAMarkerDropsTheGroup) {
  auto r = ird("-9999\n1\n5\n-9999\n", 2);
  EXPECT_EQ(r.CTR, (std::vector<int32_t>{1, kStale, 2}));
}

TEST_F(gridio_lists, AMarkerValueInsideAGroupOpensANewGroup) {
  auto r = ird("-9999\n1\n-9999\n2\n6\n", 2);
  EXPECT_EQ(r.CTR, (std::vector<int32_t>{1, 1, 2}));
  EXPECT_EQ(r.X[0], 6);
}

TEST_F(gridio_lists, CellNumberEqualToJmaxIsAccepted) {
  auto r = ird("-9999\n3\n1\n", 3);
  EXPECT_EQ(r.CTR[2], 1);
  EXPECT_EQ(r.CTR[3], 2);
}

struct BoundCase {
  const char* name;
  const char* text;
  int32_t LEN;
};
// Names the case in test listings instead of a byte dump.
inline void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class ListBoundTest : public ListTest, public ::testing::WithParamInterface<BoundCase> {};

// The list readers take no log channel, so their message can reach the console alone.
TEST_P(ListBoundTest, StopsWithTheArrayBoundMessageOnTheConsoleOnly) {
  const BoundCase& c = GetParam();
  auto s = stop_of([&] { ird(c.text, 2, c.LEN); });
  EXPECT_EQ(s.code, "");
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(console(), " Array bound <jmax> exceeded\n Press return/enter to quit.\n");
  EXPECT_EQ(log(), "");
}

// The last case brings three values for an array of two and ends with the same message as a bad
// cell number.
INSTANTIATE_TEST_SUITE_P(
    gridio, ListBoundTest,
    ::testing::Values(BoundCase{"AboveJmax", "-9999\n1\n-9999\n3\n", 10},
                      BoundCase{"Zero", "-9999\n0\n", 10},
                      BoundCase{"Negative", "-9999\n-4\n", 10},
                      BoundCase{"MoreValuesThanLen", "-9999\n1\n1\n2\n3\n", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(gridio_lists, ExactlyLenValuesAreAccepted) {
  auto r = ird("-9999\n1\n1\n2\n", 1, 2);
  EXPECT_EQ(r.CTR, (std::vector<int32_t>{1, 3}));
}

TEST_F(gridio_lists, ARecordThatIsNotANumberIsAFatalInputError) {
  for (const char* text : {"-9999\n1\n0.5\n", "-9999\nx\n"}) {
    auto s = stop_of([&] { ird(text, 2); });
    EXPECT_EQ(s.status, 255) << text;
    // The next round opens the same channel, so it is closed here first.
    io.ch.close(kGridChannel);
  }
  auto s = stop_of([&] { srd("-9999\n1\nabc\n", 2); });
  EXPECT_EQ(s.status, 255);
}

}  // namespace
}  // namespace gridio::testing
