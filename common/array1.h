// One-based array sized at run time: a(1) is the first element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace common {

// False when a block of `bytes` is larger than the memory the machine can
// still give (available memory plus free swap).  Small blocks are not checked.
bool allocation_fits(uint64_t bytes);

// Bytes this process can still be given: the smaller of the machine's
// available memory plus free swap and what its address-space limit leaves;
// UINT64_MAX when neither is known.
uint64_t available_memory();

template <class T>
class Array1 {
 public:
  // A negative count gives an empty array.  Every element is written at once,
  // so a count that cannot fit (a typing error in a count) is refused as an
  // allocation failure instead of running the machine out of memory.
  void allocate(int64_t n, const T& init = T{}) {
    const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
    if (count > SIZE_MAX / sizeof(T) || !allocation_fits(uint64_t{count} * sizeof(T)))
      throw std::bad_alloc();
    v_.assign(count, init);
  }
  void release() { std::vector<T>().swap(v_); }
  T& operator()(int64_t i) { return v_[static_cast<size_t>(i - 1)]; }
  const T& operator()(int64_t i) const { return v_[static_cast<size_t>(i - 1)]; }
  T* data() { return v_.data(); }              // element 1
  const T* data() const { return v_.data(); }
  int64_t size() const { return static_cast<int64_t>(v_.size()); }
  bool allocated() const { return !v_.empty(); }
  std::vector<T>& vec() { return v_; }

 private:
  std::vector<T> v_;
};

}  // namespace common
