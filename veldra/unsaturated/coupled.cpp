#include "common/run.h"
#include "veldra/unsaturated/unsaturated.h"

namespace veldra {

void unsfin(VeldraRun& r, int32_t, int, int, int32_t&, int32_t&, const std::string&) {
  r.io.con.rec("Coupled unsaturated-zone model not available yet.");
  common::stop_error("");
}
void unsinf(VeldraRun& r, int32_t, int, int, int32_t&, int32_t&, const std::string&) {
  r.io.con.rec("Coupled unsaturated-zone model not available yet.");
  common::stop_error("");
}

}  // namespace veldra
