#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/textio.h"

namespace common {

namespace {
constexpr size_t kChunk = size_t{1} << 20;
enum class Source { none, file, console, text };
}  // namespace

struct TextIn::Impl {
  Source src = Source::none;
  int fd = -1;
  std::vector<char> buf;
  size_t beg = 0, end = 0;  // unread bytes
  size_t scan = 0;          // bytes from beg already known to hold no line feed
  bool at_eof = false;      // the source has no more bytes to give
  bool partial = false;     // a record handed out in pieces is not over yet
  std::string line;         // a record with CR dropped or tabs expanded
  std::string name;
  std::string error;
  int64_t records = 0;
  TextOut* tie = nullptr;

  // A closed channel gives back its buffers: one long line must not keep
  // its memory for the rest of the run.
  void reset() {
    if (fd > 2) ::close(fd);
    fd = -1;
    src = Source::none;
    std::vector<char>().swap(buf);
    std::string().swap(line);
    beg = end = scan = 0;
    at_eof = false;
    partial = false;
    records = 0;
    error.clear();
  }

  // More bytes at the end of buf; the console one byte at a time, so that no
  // input meant for a later reader is taken.
  void refill() {
    // Moving the unfinished record to the front reuses the space of records already taken, so the
    // buffer grows only for long records.
    if (beg > 0) {
      std::memmove(buf.data(), buf.data() + beg, end - beg);
      end -= beg;
      beg = 0;
    }
    const size_t want = src == Source::console ? 1 : kChunk;
    // At least doubling keeps the copying for a very long line in proportion to its length: the
    // size goes from 1 to 2 to 4 MiB as the record grows.
    if (buf.size() < end + want) buf.resize(std::max(buf.size() * 2, end + want));
    for (;;) {
      const ssize_t n = ::read(fd, buf.data() + end, want);
      if (n > 0) {
        end += static_cast<size_t>(n);
        return;
      }
      if (n < 0 && errno == EINTR) continue;
      at_eof = true;  // end of input, or a device error that ends it
      return;
    }
  }

  std::string_view cook(const char* p, size_t n) {
    if (n == 0) return {};
    // The usual record needs no copy and is returned as a view into buf.
    if (!std::memchr(p, '\r', n) && !std::memchr(p, '\t', n)) return {p, n};
    line.clear();
    for (size_t i = 0; i < n; ++i) {
      const char c = p[i];
      if (c == '\r') continue;
      // Stops are counted in the expanded text: after 3 characters a tab adds 5 blanks, after 8 it
      // adds 8. Dropped carriage returns take no column.
      if (c == '\t')
        line.append(8 - line.size() % 8, ' ');
      else
        line += c;
    }
    return line;
  }

  // Passes over what is left of a record handed out in pieces, without
  // holding it: the buffer is emptied as the record goes by.
  void skip_rest() {
    while (partial) {
      const char* base = buf.data() + beg;
      const void* nl = std::memchr(base, '\n', end - beg);
      if (nl) {
        beg += static_cast<size_t>(static_cast<const char*>(nl) - base) + 1;
        partial = false;
      } else if (at_eof || src == Source::text) {
        beg = end;
        partial = false;
      } else {
        beg = end;
        refill();
      }
      scan = 0;
    }
  }

  // The next piece of the current record (a new one when `fresh`): up to its
  // line feed when the buffer holds it, otherwise, once a chunk has piled
  // up, up to the last separator in it, so that no item is cut.
  bool piece(std::string_view& out, bool fresh, bool& line_end) {
    if (fresh) skip_rest();
    for (;;) {
      const char* base = buf.data() + beg;
      const size_t avail = end - beg;
      const void* nl = avail > scan ? std::memchr(base + scan, '\n', avail - scan) : nullptr;
      if (nl || ((at_eof || src == Source::text) && (avail > 0 || !fresh))) {
        const size_t n = nl ? static_cast<size_t>(static_cast<const char*>(nl) - base) : avail;
        out = cook(base, n);
        beg += nl ? n + 1 : n;
        scan = 0;
        if (fresh) ++records;
        partial = false;
        line_end = true;
        return true;
      }
      if (at_eof || src == Source::text) return false;
      scan = avail;
      if (avail >= kChunk) {
        size_t k = avail;
        while (k > 0 && base[k - 1] != ' ' && base[k - 1] != ',' && base[k - 1] != '/' &&
               base[k - 1] != '\t')
          --k;
        if (k > 0) {
          out = cook(base, k);
          beg += k;
          scan -= k;
          if (fresh) ++records;
          partial = true;
          line_end = false;
          return true;
        }
      }
      refill();
    }
  }

  bool next(std::string_view& out) {
    skip_rest();
    for (;;) {
      const char* base = buf.data() + beg;
      const size_t avail = end - beg;
      const void* nl = avail > scan ? std::memchr(base + scan, '\n', avail - scan) : nullptr;
      if (nl) {
        const size_t n = static_cast<size_t>(static_cast<const char*>(nl) - base);
        out = cook(base, n);
        beg += n + 1;
        scan = 0;
        ++records;
        return true;
      }
      scan = avail;
      if (at_eof || src == Source::text) {
        if (avail == 0) return false;
        out = cook(base, avail);  // a last line without a line feed
        beg = end;
        scan = 0;
        ++records;
        return true;
      }
      refill();
    }
  }
};

TextIn::TextIn() : impl_(std::make_unique<Impl>()) {}
TextIn::~TextIn() { impl_->reset(); }

bool TextIn::open(const std::string& path) {
  // Done first, so a failed open leaves the input closed rather than on its old source.
  close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Opening a folder read-only succeeds on Linux, so it has to be refused here.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  impl_->src = Source::file;
  impl_->fd = fd;
  impl_->name = path;
  return true;
}

void TextIn::open_stdin() {
  close();
  impl_->src = Source::console;
  impl_->fd = 0;
  impl_->name = "stdin";
}

void TextIn::open_text(std::string text) {
  close();
  impl_->src = Source::text;
  // The whole text is in the buffer from the start and there is no descriptor, which is why next
  // never refills for this source.
  impl_->buf.assign(text.begin(), text.end());
  impl_->end = impl_->buf.size();
  impl_->name = "text";
}

bool TextIn::is_open() const { return impl_->src != Source::none; }
void TextIn::close() { impl_->reset(); }

bool TextIn::next_line(std::string_view& line) {
  if (impl_->src == Source::none) return false;
  // Flushed before the search, so a prompt is visible before the read can block. The tied output
  // is not owned and must outlive its use here.
  if (impl_->tie) impl_->tie->flush();
  return impl_->next(line);
}

bool TextIn::first_piece(std::string_view& piece, bool& line_end) {
  if (impl_->src == Source::none) return false;
  if (impl_->tie) impl_->tie->flush();
  return impl_->piece(piece, true, line_end);
}

void TextIn::next_piece(std::string_view& piece, bool& line_end) {
  if (!impl_->partial) {
    piece = {};
    line_end = true;
    return;
  }
  impl_->piece(piece, false, line_end);
}

int64_t TextIn::records_read() const { return impl_->records; }
const std::string& TextIn::name() const { return impl_->name; }
const std::string& TextIn::last_error() const { return impl_->error; }
void TextIn::set_error(std::string message) { impl_->error = std::move(message); }
void TextIn::tie(TextOut* out) { impl_->tie = out; }

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string_view rtrim(std::string_view s) {
  const size_t n = s.find_last_not_of(' ');
  // Only blanks are trimmed, not tabs; the result is a view of the caller's characters, empty when
  // all are blank.
  return n == std::string_view::npos ? std::string_view() : s.substr(0, n + 1);
}

std::string_view ltrim(std::string_view s) {
  const size_t n = s.find_first_not_of(' ');
  return n == std::string_view::npos ? std::string_view() : s.substr(n);
}

std::string pad(std::string_view s, size_t len) {
  std::string r(s.substr(0, len));
  r.resize(len, ' ');
  return r;
}

}  // namespace common
