// Records of one or two integers written through a reused buffer: the routing
// lists hold several records per cell.
#pragma once

#include <cstdint>
#include <string>

#include "common/ffwrite.h"
#include "common/textio.h"

namespace morvane {

inline void int_record(common::TextOut& out, std::string& buf, int32_t a) {
  buf.clear();
  common::put_int(buf, a);
  out.record(buf);
}

inline void int_record(common::TextOut& out, std::string& buf, int32_t a, int32_t b) {
  buf.clear();
  common::put_int(buf, a);
  common::put_int(buf, b);
  out.record(buf);
}

}  // namespace morvane
