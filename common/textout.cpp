#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/pending.h"
#include "common/run.h"
#include "common/textio.h"

namespace common {

namespace {
constexpr size_t kBufSize = size_t{1} << 16;

// Every open output, for the fatal-signal handler (see pending.h).
constexpr size_t kListed = 256;
std::atomic<detail::PendingOutput*> g_listed[kListed];

// Writes all of [p, p + n); false (errno set) on a failure.
bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w == 0) errno = EIO;
    return false;
  }
  return true;
}
}  // namespace

namespace detail {

bool list_pending(PendingOutput* p) {
  for (auto& slot : g_listed) {
    PendingOutput* empty = nullptr;
    if (slot.compare_exchange_strong(empty, p)) return true;
  }
  return false;
}

void unlist_pending(PendingOutput* p) {
  for (auto& slot : g_listed) {
    PendingOutput* mine = p;
    if (slot.compare_exchange_strong(mine, nullptr)) return;
  }
}

void write_pending_outputs() {
  for (auto& slot : g_listed) {
    const PendingOutput* p = slot.load(std::memory_order_acquire);
    if (p == nullptr) continue;
    const int fd = p->fd.load(std::memory_order_relaxed);
    const size_t n = p->used.load(std::memory_order_acquire);
    if (fd >= 0 && n > 0) write_all(fd, p->data, n);
  }
}

}  // namespace detail

struct TextOut::Impl {
  detail::PendingOutput out;   // descriptor and queued bytes, also seen by the signal handler
  std::unique_ptr<char[]> buf;
  bool console = false;
  bool listed = false;
  std::string name;
  std::string unit;

  int fd() const { return out.fd.load(std::memory_order_relaxed); }

  void attach(int fd, bool is_console) {
    if (!buf) buf = std::make_unique<char[]>(kBufSize);
    out.data = buf.get();
    out.used.store(0, std::memory_order_relaxed);
    out.fd.store(fd, std::memory_order_relaxed);
    console = is_console;
    listed = detail::list_pending(&out);
  }

  // Queues s, writing the buffer out whenever it fills.
  void put(std::string_view s) {
    size_t used = out.used.load(std::memory_order_relaxed);
    while (!s.empty()) {
      if (used == kBufSize) {
        drain(false);
        used = 0;
      }
      const size_t n = std::min(kBufSize - used, s.size());
      std::memcpy(buf.get() + used, s.data(), n);
      used += n;
      out.used.store(used, std::memory_order_release);
      s.remove_prefix(n);
    }
  }

  // Writes out the buffer; a failure drops it and is a fatal run-time error
  // unless `quiet` (closing on the way out of an error already reported).
  void drain(bool quiet) {
    bool ok = false;
    int err = 0;
    {
      detail::HoldStopSignals hold;
      const size_t n = out.used.load(std::memory_order_relaxed);
      ok = write_all(fd(), buf.get(), n);
      err = errno;
      out.used.store(0, std::memory_order_release);
    }
    if (ok || quiet) return;
    runtime_error("write failed on " + name + ": " + std::strerror(err), "WRITE",
                  unit.empty() ? name : unit);
  }

  void shut(bool quiet) {
    const int f = fd();
    if (f < 0) return;
    drain(quiet);
    if (listed) detail::unlist_pending(&out);
    listed = false;
    out.fd.store(-1, std::memory_order_relaxed);
    if (!console && ::close(f) != 0 && !quiet)
      runtime_error("close failed on " + name + ": " + std::strerror(errno), "CLOSE",
                    unit.empty() ? name : unit);
  }
};

TextOut::TextOut() : impl_(std::make_unique<Impl>()) {}
TextOut::~TextOut() { impl_->shut(true); }

bool TextOut::create(const std::string& path) {
  close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  if (fd < 0) return false;
  impl_->name = path;
  impl_->attach(fd, false);
  return true;
}

void TextOut::open_stdout() {
  close();
  impl_->name.assign("stdout", 6);  // assign(ptr, n): plain "=" trips a false -Wrestrict in g++ 12
  impl_->unit.assign(1, '*');
  impl_->attach(1, true);
}

bool TextOut::is_open() const { return impl_->fd() >= 0; }

namespace {
[[noreturn]] void not_open(const std::string& unit) {
  runtime_error("write to a channel that is not open", "WRITE", unit.empty() ? "?" : unit);
}
}  // namespace

void TextOut::write(std::string_view s) {
  if (impl_->fd() < 0) not_open(impl_->unit);
  impl_->put(s);
}

void TextOut::record(std::string_view s) {
  if (impl_->fd() < 0) not_open(impl_->unit);
  impl_->put(s);
  impl_->put("\n");
  // The console shows each record at once (progress lines, prompts).
  if (impl_->console) impl_->drain(false);
}

void TextOut::flush() {
  if (impl_->fd() >= 0) impl_->drain(false);
}

void TextOut::close() { impl_->shut(false); }
const std::string& TextOut::name() const { return impl_->name; }
void TextOut::set_unit(std::string unit) { impl_->unit = std::move(unit); }

}  // namespace common
