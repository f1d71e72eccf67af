// The whole text of a file, for tests that compare what a run wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

inline std::string file_text(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace test_support
