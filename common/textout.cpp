#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/run.h"
#include "common/textio.h"

namespace common {

namespace {
constexpr size_t kFlushAt = size_t{1} << 16;
}

struct TextOut::Impl {
  int fd = -1;
  bool console = false;
  std::string buf;
  std::string name;
  std::string unit;

  // Writes out the buffer; a failure drops it and is a fatal run-time error
  // unless `quiet` (closing on the way out of an error already reported).
  void drain(bool quiet) {
    size_t done = 0;
    while (done < buf.size()) {
      const ssize_t n = ::write(fd, buf.data() + done, buf.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      const std::string why = std::strerror(n < 0 ? errno : EIO);
      buf.clear();
      if (quiet) return;
      runtime_error("write failed on " + name + ": " + why, "WRITE", unit.empty() ? name : unit);
    }
    buf.clear();
  }

  void shut(bool quiet) {
    if (fd < 0) return;
    drain(quiet);
    if (!console) {
      const int rc = ::close(fd);
      fd = -1;
      if (rc != 0 && !quiet)
        runtime_error("close failed on " + name + ": " + std::strerror(errno), "CLOSE",
                      unit.empty() ? name : unit);
    }
    fd = -1;
  }
};

TextOut::TextOut() : impl_(std::make_unique<Impl>()) {}
TextOut::~TextOut() { impl_->shut(true); }

bool TextOut::create(const std::string& path) {
  close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  if (fd < 0) return false;
  impl_->fd = fd;
  impl_->console = false;
  impl_->name = path;
  impl_->buf.reserve(kFlushAt * 2);
  return true;
}

void TextOut::open_stdout() {
  close();
  impl_->fd = 1;
  impl_->console = true;
  impl_->name.assign("stdout", 6);  // assign(ptr, n): plain "=" trips a false -Wrestrict in g++ 12
  impl_->unit.assign(1, '*');
}

bool TextOut::is_open() const { return impl_->fd >= 0; }

namespace {
[[noreturn]] void not_open(const std::string& unit) {
  runtime_error("write to a channel that is not open", "WRITE", unit.empty() ? "?" : unit);
}
}  // namespace

void TextOut::write(std::string_view s) {
  if (impl_->fd < 0) not_open(impl_->unit);
  impl_->buf.append(s);
  if (impl_->buf.size() >= kFlushAt) impl_->drain(false);
}

void TextOut::record(std::string_view s) {
  if (impl_->fd < 0) not_open(impl_->unit);
  impl_->buf.append(s);
  impl_->buf += '\n';
  // The console shows each record at once (progress lines, prompts).
  if (impl_->console || impl_->buf.size() >= kFlushAt) impl_->drain(false);
}

void TextOut::flush() {
  if (impl_->fd >= 0) impl_->drain(false);
}

void TextOut::close() { impl_->shut(false); }
const std::string& TextOut::name() const { return impl_->name; }
void TextOut::set_unit(std::string unit) { impl_->unit = std::move(unit); }

}  // namespace common
