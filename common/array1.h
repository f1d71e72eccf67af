// One-based array sized at run time: a(1) is the first element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace common {

template <class T>
class Array1 {
 public:
  // A negative count gives an empty array.
  void allocate(int64_t n, const T& init = T{}) { v_.assign(n > 0 ? static_cast<size_t>(n) : 0, init); }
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
