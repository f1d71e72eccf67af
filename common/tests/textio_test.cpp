#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/run.h"
#include "common/textio.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::file_text;
using test_support::TempDir;

TEST(common_textio, FileLinesAcrossReadChunks) {
  // Well over one read chunk, CRLF endings, a long line, no final line feed.
  TempDir d;
  const std::string p = d.file("big.txt");
  std::string text;
  const int rows = 300000;
  // The rows come to about 3.5 million bytes, so with 1 MiB chunks some records are split between
  // two reads.
  for (int i = 1; i <= rows; ++i) text += std::to_string(i) + " 0.5\r\n";
  text += std::string(3 << 20, '7') + "\n";
  text += "-1 -2";
  std::ofstream(p, std::ios::binary) << text;

  common::TextIn in;
  ASSERT_TRUE(in.open(p));
  EXPECT_EQ(in.name(), p);
  int64_t sum = 0;
  float row[2];
  for (int i = 1; i <= rows; ++i) {
    ASSERT_EQ(common::read_values(in, row, 2), common::ReadStatus::ok) << i;
    // A lost or doubled row changes the sum. Row numbers up to 300000 are exact in a float, and
    // the total, 45000150000, needs 64 bits.
    sum += static_cast<int64_t>(row[0]);
    ASSERT_EQ(row[1], 0.5f);
  }
  EXPECT_EQ(sum, int64_t{rows} * (rows + 1) / 2);
  std::string_view line;
  ASSERT_TRUE(in.next_line(line));
  EXPECT_EQ(line.size(), size_t{3} << 20);
  int32_t a = 0, b = 0;
  ASSERT_EQ(common::read_list(in, a, b), common::ReadStatus::ok);
  EXPECT_EQ(b, -2);
  EXPECT_FALSE(in.next_line(line));
  // The long line and the unfinished last line count as one record each; the failed call at the
  // end adds none.
  EXPECT_EQ(in.records_read(), rows + 2);
}

// Rows of numbers longer than a read chunk are taken in pieces: every value
// arrives whole, whatever separator or line ending stands at a piece's edge.
TEST(common_textio, LongRowsInPieces) {
  TempDir d;
  const std::string p = d.file("rows.txt");
  const int n = 400000;  // about 3 MB a row
  const char* seps[] = {" ", "\t", ",", " , ", "  "};
  std::string text;
  for (int row = 0; row < 3; ++row) {
    for (int i = 1; i <= n; ++i) {
      if (i > 1) text += seps[(i + row) % 5];
      text += std::to_string(i + row) + ".25";
    }
    text += row == 1 ? " 9 9 9\r\n" : "\n";  // leftover items of a row are skipped
  }
  text += "1 2 bad 4\n";
  std::ofstream(p, std::ios::binary) << text;

  common::TextIn in;
  ASSERT_TRUE(in.open(p));
  std::vector<float> v(n);
  for (int row = 0; row < 3; ++row) {
    ASSERT_EQ(common::read_values(in, v.data(), row == 2 ? n / 2 : n), common::ReadStatus::ok);
    const int last = row == 2 ? n / 2 : n;
    for (int i = 1; i <= last; ++i)
      ASSERT_EQ(v[static_cast<size_t>(i - 1)], static_cast<float>(i + row) + 0.25f) << row << " " << i;
    EXPECT_EQ(in.records_read(), row + 1);
  }
  // The half-read third row is passed over; the fault names its own record.
  ASSERT_EQ(common::read_values(in, v.data(), 4), common::ReadStatus::error);
  EXPECT_EQ(in.records_read(), 4);
  EXPECT_EQ(in.last_error(), "bad real number \"bad\"");
  std::string_view line;
  EXPECT_FALSE(in.next_line(line));
}

TEST(common_textio, OpenFailures) {
  TempDir d;
  common::TextIn in;
  EXPECT_FALSE(in.open(d.file("missing.txt")));
  EXPECT_FALSE(in.open(d.path()));  // a folder is not a text file
  EXPECT_FALSE(in.is_open());
  common::TextOut out;
  EXPECT_FALSE(out.create(d.file("no/such/folder.txt")));
  EXPECT_FALSE(common::file_exists(d.file("missing.txt")));
  EXPECT_TRUE(common::file_exists(d.path()));
}

TEST(common_textio, OutputReplacesFileWithMode0664UnderUmask) {
  TempDir d;
  const std::string p = d.file("out.txt");
  std::ofstream(p) << "old contents that are longer\n";
  ::chmod(p.c_str(), 0600);
  const std::string q = d.file("new.txt");
  // Under this mask the requested 0664 passes unchanged; under 022 below it becomes 0644.
  const mode_t old = ::umask(002);
  {
    common::TextOut out;
    ASSERT_TRUE(out.create(p));
    ASSERT_TRUE(out.create(q));  // re-creating closes the first file
  }
  ::umask(022);
  common::TextOut out;
  ASSERT_TRUE(out.create(d.file("masked.txt")));
  ::umask(old);
  out.write("a");
  out.record(" b");
  out.rec(int32_t{5});
  out.close();
  struct stat st {};
  ASSERT_EQ(::stat(q.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  ASSERT_EQ(::stat(d.file("masked.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(file_text(p), "");  // replaced; an existing file keeps its own mode
  // write adds no line end, so the record after it completes the same line.
  EXPECT_EQ(file_text(d.file("masked.txt")), "a b\n  5\n");
}

TEST(common_textio, LargeOutputIsComplete) {
  TempDir d;
  const std::string p = d.file("rows.txt");
  std::string expect;
  {
    common::TextOut out;
    ASSERT_TRUE(out.create(p));
    for (int i = 0; i < 200000; ++i) {
      const std::string line = std::to_string(i) + " row";
      out.record(line);
      expect += line + "\n";
    }
    // One piece larger than the output buffer, then a record right after it.
    const std::string wide(150000, 'x');
    // 150000 bytes do not fit in the 65536-byte buffer, so the piece is written out in parts and
    // must still join the following record without a gap.
    out.write(wide);
    out.record(" end");
    expect += wide + " end\n";
  }  // the destructor writes what is left
  // Compared only after the block has ended, since the last bytes reach the file when the output
  // is destroyed.
  EXPECT_EQ(file_text(p), expect);
}

TEST(common_textio, ChannelIsInputOrOutputAtATime) {
  TempDir d;
  const std::string p = d.file("list.txt");
  common::Channels ch;
  ASSERT_TRUE(ch.open_out(21, p));
  ch.out(21).rec(int32_t{7}, 2.5f);
  ASSERT_TRUE(ch.open_in(21, p));  // closes the output first, so its records are there
  EXPECT_FALSE(ch.out(21).is_open());
  int32_t n = 0;
  float x = 0;
  ASSERT_EQ(common::read_list(ch.in(21), n, x), common::ReadStatus::ok);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(x, 2.5f);
  EXPECT_FALSE(ch.open_in(22, d.file("missing.txt")));
  // Channel numbers outside the table stop the run, whereas 23 below is a valid number that fails
  // only when written to.
  EXPECT_THROW(ch.out(100), common::StopRun);
  EXPECT_THROW(ch.in(-1), common::StopRun);
  EXPECT_THROW(ch.out(23).record("never opened"), common::StopRun);
  ch.close_all();
  // A closed channel can still be asked for; it simply reports that it is not open.
  EXPECT_FALSE(ch.in(21).is_open());
}

TEST(common_textio, TrimAndPad) {
  EXPECT_EQ(common::rtrim("ab  "), "ab");
  EXPECT_EQ(common::rtrim("   "), "");
  EXPECT_EQ(common::ltrim("  ab "), "ab ");
  // A short text is filled with blanks, a long one is cut, so the result has the asked length in
  // both cases.
  EXPECT_EQ(common::pad("abc", 5), "abc  ");
  EXPECT_EQ(common::pad("abcdef", 4), "abcd");
}

}  // namespace
