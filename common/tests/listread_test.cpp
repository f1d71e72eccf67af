/*
 * Feeds short texts held in memory to a TextIn and checks what the list, value and line reads
 * store, which status they return and how errors are worded. Real-number cases go through reals,
 * which drives a ListRead one item at a time; the others call read_list, read_values or read_line
 * as programs do. Targets mostly start from a value the case does not expect, so an item left
 * unread cannot pass for one that was read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/textio.h"

namespace {

using common::Field;
using common::ReadStatus;
using common::TextIn;

// Reads n reals in one statement; items not reached keep -1.
struct RealRead {
  // Status of the last get made. Null items and items after a slash also give ok, so it is the -1
  // left in v that shows them.
  ReadStatus st;
  std::vector<double> v;
};
// One ListRead serves all n items, because a repeat count or a slash met in one get still governs
// the next ones. A new reader for each item would start on a new record each time.
RealRead reals(const std::string& text, int n) {
  TextIn in;
  in.open_text(text);
  common::ListRead r(in);
  RealRead out{ReadStatus::ok, std::vector<double>(static_cast<size_t>(n), -1.0)};
  for (auto& x : out.v)
    if ((out.st = r.get(x)) != ReadStatus::ok) break;
  return out;
}

// expect needs exactly n entries, as the vectors are compared whole. An expected -1 means the item
// was left alone, so no input here should contain a real -1.
struct ListCase {
  const char* input;
  int n;
  std::vector<double> expect;
};

TEST(common_listread, SeparatorsRepeatsNullsSlash) {
  // A repeat count is spent one item at a time: "2*1.5 3" gives 1.5 to the first two items, then
  // reads 3. Two commas with nothing but blanks between them skip an item, so "1, ,3" gives 1, -1,
  // 3. A D exponent counts as an E: 1.5d3 is 1500.
  const ListCase cases[] = {
      {"1 2 3", 3, {1, 2, 3}},
      {"1,2,3", 3, {1, 2, 3}},
      {"1\t2\t3", 3, {1, 2, 3}},
      {" 1 ,  2 ,3 ", 3, {1, 2, 3}},
      {"1 2\n3", 3, {1, 2, 3}},                 // continuation
      {"1 2\n\n   \n3", 3, {1, 2, 3}},          // blank lines passed over
      {"1,\n2 3", 3, {1, 2, 3}},                // comma before the line end is one separator
      {"1\n,2 3", 3, {1, 2, 3}},
      {"3*7", 3, {7, 7, 7}},
      {"2*1.5 3", 3, {1.5, 1.5, 3}},
      {"2* 5", 3, {-1, -1, 5}},                 // r* alone is r null values
      {"1 /", 3, {1, -1, -1}},                  // slash ends the list
      {"1 2/ 3", 3, {1, 2, -1}},
      {"1,,3", 3, {1, -1, 3}},
      {",2,3", 3, {-1, 2, 3}},
      {"1, ,3", 3, {1, -1, 3}},
      {"1 2\r\n3\r\n", 3, {1, 2, 3}},           // CR dropped
      {"1\r2 3 4", 3, {12, 3, 4}},              // even inside a number
      {"1.5e3 1.5E3 1.5d3 1.5D+3 -2.5e-1", 5, {1500, 1500, 1500, 1500, -0.25}},
      {".5 5. +2 -.5", 4, {0.5, 5, 2, -0.5}},
      {"1 2 3", 3, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    const RealRead r = reals(c.input, c.n);
    EXPECT_EQ(r.st, ReadStatus::ok) << c.input;
    // Exact comparison is fine here, since each expected value has an exact binary form.
    EXPECT_EQ(r.v, c.expect) << c.input;
  }
}

// Numbers out of range are not errors: too large becomes infinity with its sign, too small becomes
// zero, and the status stays ok.
TEST(common_listread, SpecialRealValues) {
  const RealRead r = reals("NaN nan -Inf infinity +INF -0 1e400 -1e400 1e-400", 9);
  ASSERT_EQ(r.st, ReadStatus::ok);
  // NaN differs from itself, so EXPECT_EQ could not pass here; likewise -0 equals 0, and only
  // signbit tells them apart.
  EXPECT_TRUE(std::isnan(r.v[0]));
  EXPECT_TRUE(std::isnan(r.v[1]));
  EXPECT_EQ(r.v[2], -INFINITY);
  EXPECT_EQ(r.v[3], INFINITY);
  EXPECT_EQ(r.v[4], INFINITY);
  EXPECT_TRUE(r.v[5] == 0 && std::signbit(r.v[5]));
  EXPECT_EQ(r.v[6], INFINITY);
  EXPECT_EQ(r.v[7], -INFINITY);
  EXPECT_EQ(r.v[8], 0.0);

  TextIn in;
  in.open_text("1e39 -1e39 3.4028235e38 1e-46 0.1");
  float f[5];
  ASSERT_EQ(common::read_values(in, f, 5), ReadStatus::ok);
  EXPECT_EQ(f[0], INFINITY);  // beyond single precision
  EXPECT_EQ(f[1], -INFINITY);
  EXPECT_EQ(f[2], 3.4028235e38f);
  EXPECT_EQ(f[3], 0.0f);
  EXPECT_EQ(f[4], 0.1f);  // rounded once, straight to single
}

TEST(common_listread, ConversionErrors) {
  struct Bad {
    const char* input;
    // Picks the target of the read, int32_t or float, and with it the wording of the message.
    bool integer;
    const char* message;
  };
  // An integer item is refused, not truncated or wrapped: 10.9 has a fraction and 3000000000 is
  // above 2147483647. The message quotes the whole item, including the repeat count in "0*5".
  const Bad cases[] = {
      {"10.9", true, "bad integer \"10.9\""},
      {"3000000000", true, "bad integer \"3000000000\""},
      {"1e3", true, "bad integer \"1e3\""},
      {"+", true, "bad integer \"+\""},
      {"abc", true, "bad integer \"abc\""},
      {"1x", false, "bad real number \"1x\""},
      {"1e", false, "bad real number \"1e\""},
      {".", false, "bad real number \".\""},
      {"nan(1)", false, "bad real number \"nan(1)\""},
      {"0x10", false, "bad real number \"0x10\""},
      {"1.5q3", false, "bad real number \"1.5q3\""},
      {"'1'", false, "bad real number \"'1'\""},
      {"0*5", false, "bad repeat count \"0*5\""},
  };
  for (const auto& c : cases) {
    TextIn in;
    in.open_text(c.input);
    int32_t i = 0;
    float f = 0;
    const ReadStatus st = c.integer ? common::read_list(in, i) : common::read_list(in, f);
    EXPECT_EQ(st, ReadStatus::error) << c.input;
    EXPECT_EQ(in.last_error(), c.message);
  }
  TextIn in;
  in.open_text("-2147483648 +2147483647 -0");
  // z starts at 5 so that the 0 read from "-0" shows as stored.
  int32_t a = 0, b = 0, z = 5;
  EXPECT_EQ(common::read_list(in, a, b, z), ReadStatus::ok);
  EXPECT_EQ(a, INT32_MIN);
  EXPECT_EQ(b, INT32_MAX);
  EXPECT_EQ(z, 0);
}

TEST(common_listread, EndOfFile) {
  EXPECT_EQ(reals("", 1).st, ReadStatus::eof);
  // Running out of text in the middle of a list gives eof, unlike a slash, which ends the list
  // with ok.
  EXPECT_EQ(reals("1 2", 3).st, ReadStatus::eof);
  EXPECT_EQ(reals("1 2\n\n", 3).st, ReadStatus::eof);
  EXPECT_EQ(reals("1 2 3", 3).st, ReadStatus::ok);  // a last line without a line feed is read
}

TEST(common_listread, EachReadStartsOnANewRecord) {
  TextIn in;
  in.open_text("1 2 3 4\n5 6 7\nskipped\n8\n");
  float row[3];
  ASSERT_EQ(common::read_values(in, row, 3), ReadStatus::ok);
  EXPECT_EQ(row[2], 3.0f);
  ASSERT_EQ(common::read_values(in, row, 3), ReadStatus::ok);  // the 4 is dropped
  EXPECT_EQ(row[0], 5.0f);
  ASSERT_EQ(common::read_list(in), ReadStatus::ok);  // a read of no items still passes over a record
  int32_t last = 0;
  ASSERT_EQ(common::read_list(in, last), ReadStatus::ok);
  EXPECT_EQ(last, 8);
  // Four reads used one line each, the line passed over by the empty read included.
  EXPECT_EQ(in.records_read(), 4);
}

TEST(common_listread, IntegerRowsSpanLines) {
  TextIn in;
  in.open_text("1 2\n3*9\n4 -9999\t5\n");
  int32_t v[5];
  ASSERT_EQ(common::read_values(in, v, 5), ReadStatus::ok);
  // The repeat count supplies the last three items: 1 and 2 come from the first line, 9, 9, 9 from
  // the second. The next read then starts at the 4.
  EXPECT_EQ(std::vector<int32_t>(v, v + 5), (std::vector<int32_t>{1, 2, 9, 9, 9}));
  ASSERT_EQ(common::read_values(in, v, 3), ReadStatus::ok);
  EXPECT_EQ(std::vector<int32_t>(v, v + 3), (std::vector<int32_t>{4, -9999, 5}));
}

// expect has exactly len characters, because a Field is padded with blanks or cut to its width.
struct TextCase {
  const char* input;
  size_t len;
  const char* expect;
};

TEST(common_listread, TextItems) {
  // Unquoted text stops at a comma, slash or blank; quotes keep those characters, and a doubled
  // quote inside them stands for one.
  const TextCase cases[] = {
      {"'my file.txt'", 12, "my file.txt "},
      {"\"a,b\" x", 3, "a,b"},
      {"abc,def", 5, "abc  "},
      {"abc/def", 5, "abc  "},
      {"'it''s'", 4, "it's"},
      {"ABCDEFGHIJKLMNOPQRST 5", 14, "ABCDEFGHIJKLMN"},
      {"\n\n  word", 4, "word"},
  };
  for (const auto& c : cases) {
    TextIn in;
    in.open_text(c.input);
    std::string s = "unset";
    EXPECT_EQ(common::read_list(in, Field{s, c.len}), ReadStatus::ok) << c.input;
    EXPECT_EQ(s, c.expect) << c.input;
  }
}

TEST(common_listread, RepeatedQuotedText) {
  TextIn in;
  in.open_text("2*'a, b/c' last");
  std::string a, b, c;
  // The comma and slash inside the quotes are text, and the count of 2 fills both a and b before
  // "last" is reached.
  ASSERT_EQ(common::read_list(in, Field{a, 7}, Field{b, 7}, Field{c, 4}), ReadStatus::ok);
  EXPECT_EQ(a, "a, b/c ");
  EXPECT_EQ(b, "a, b/c ");
  EXPECT_EQ(c, "last");
}

TEST(common_listread, HeaderKeyAndValue) {
  TextIn in;
  in.open_text("ncols\n10\nnrows 5 extra words\nxllcorner /\nyllcorner 3/\n'NODATA_value' -9999\n");
  std::string key;
  double v = -1;
  // The value may stand on the line after its key, as 10 does here. What is left of a record after
  // the last item, such as "extra words", is dropped by the next read.
  ASSERT_EQ(common::read_list(in, Field{key, 14}, v), ReadStatus::ok);
  EXPECT_EQ(key, "ncols         ");
  EXPECT_EQ(v, 10);
  ASSERT_EQ(common::read_list(in, Field{key, 14}, v), ReadStatus::ok);
  EXPECT_EQ(v, 5);
  // Put back to -1, since v still holds the 5 of the record before.
  v = -1;
  ASSERT_EQ(common::read_list(in, Field{key, 14}, v), ReadStatus::ok);
  EXPECT_EQ(key, "xllcorner     ");
  EXPECT_EQ(v, -1);  // the slash leaves the value unread
  ASSERT_EQ(common::read_list(in, Field{key, 14}, v), ReadStatus::ok);
  EXPECT_EQ(v, 3);
  ASSERT_EQ(common::read_list(in, Field{key, 14}, v), ReadStatus::ok);
  EXPECT_EQ(key, "NODATA_value  ");
  EXPECT_EQ(v, -9999);
}

TEST(common_listread, Flags) {
  struct FlagCase {
    const char* input;
    bool expect;
  };
  // Only the first letter after an optional period matters, in either case. Text that is neither
  // true nor false, such as "yes" or "1", reads as false with status ok.
  const FlagCase cases[] = {{".TRUE.", true}, {"t", true},    {"true", true}, {"  T", true},
                            {"\n\nT", true},  {"F", false},   {"yes", false}, {"1", false},
                            {"'T'", false},   {".f.", false}, {"2*t", true}};
  for (const auto& c : cases) {
    TextIn in;
    in.open_text(c.input);
    bool flag = !c.expect;
    EXPECT_EQ(common::read_list(in, flag), ReadStatus::ok) << c.input;
    EXPECT_EQ(flag, c.expect) << c.input;
  }
}

TEST(common_listread, WholeLines) {
  TextIn in;
  in.open_text("ab\tc\r\n" + std::string(300, 'x') + "\n  lead  \nlast");
  std::string s;
  ASSERT_EQ(common::read_line(in, Field{s, 12}), ReadStatus::ok);
  EXPECT_EQ(s, "ab      c   ");  // tab to column 9
  ASSERT_EQ(common::read_line(in, Field{s, 255}), ReadStatus::ok);
  EXPECT_EQ(s, std::string(255, 'x'));
  // The 45 characters cut from the line of 300 are gone, so this read starts on the next line.
  // Unlike a list read, it keeps leading blanks.
  ASSERT_EQ(common::read_line(in, Field{s, 9}), ReadStatus::ok);
  EXPECT_EQ(s, "  lead   ");
  ASSERT_EQ(common::read_line(in, Field{s, 6}), ReadStatus::ok);
  EXPECT_EQ(s, "last  ");
  EXPECT_EQ(common::read_line(in, Field{s, 6}), ReadStatus::eof);
}

TEST(common_listread, TabsExpandToMultiplesOfEight) {
  TextIn in;
  in.open_text("\tx\n1234567\ty\n12345678\tz\n");
  std::string_view line;
  ASSERT_TRUE(in.next_line(line));
  EXPECT_EQ(line, "        x");
  ASSERT_TRUE(in.next_line(line));
  // A tab fills up to the next multiple of 8: after 7 characters it adds one blank, after 8 it
  // adds eight.
  EXPECT_EQ(line, "1234567 y");
  ASSERT_TRUE(in.next_line(line));
  EXPECT_EQ(line, "12345678        z");
  EXPECT_FALSE(in.next_line(line));
}

}  // namespace
