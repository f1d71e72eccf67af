#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/array1.h"

namespace common {

namespace {

constexpr uint64_t kCheckFrom = uint64_t{256} << 20;

// Value in kB of `key` in a /proc/meminfo text; false when absent.
bool meminfo_kb(const char* text, const char* key, uint64_t& kb) {
  const char* p = std::strstr(text, key);
  if (p == nullptr) return false;
  kb = std::strtoull(p + std::strlen(key), nullptr, 10);
  return true;
}

// MemAvailable plus free swap; UINT64_MAX when there is no figure to go by.
uint64_t machine_available() {
  const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return UINT64_MAX;
  char text[8192];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return UINT64_MAX;
  text[n] = '\0';
  uint64_t avail = 0;
  uint64_t swap = 0;
  if (!meminfo_kb(text, "MemAvailable:", avail)) return UINT64_MAX;
  meminfo_kb(text, "SwapFree:", swap);
  return (avail + swap) * 1024;
}

// What the address-space limit (ulimit -v) still leaves this process.
uint64_t limit_available() {
  rlimit lim{};
  if (::getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return lim.rlim_cur;
  char text[256];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return lim.rlim_cur;
  text[n] = '\0';
  const uint64_t used = std::strtoull(text, nullptr, 10) * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  return used < lim.rlim_cur ? lim.rlim_cur - used : 0;
}

}  // namespace

uint64_t available_memory() { return std::min(machine_available(), limit_available()); }

bool allocation_fits(uint64_t bytes) {
  if (bytes < kCheckFrom) return true;
  const uint64_t avail = machine_available();
  return avail == UINT64_MAX || bytes <= avail;
}

}  // namespace common
