#include <fcntl.h>
#include <unistd.h>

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

}  // namespace

bool allocation_fits(uint64_t bytes) {
  if (bytes < kCheckFrom) return true;
  const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // no figure to go by: let the allocation itself decide
  char text[8192];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return true;
  text[n] = '\0';
  uint64_t avail = 0;
  uint64_t swap = 0;
  if (!meminfo_kb(text, "MemAvailable:", avail)) return true;
  meminfo_kb(text, "SwapFree:", swap);
  return bytes / 1024 <= avail + swap;
}

}  // namespace common
