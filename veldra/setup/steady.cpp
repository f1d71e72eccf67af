/*
 * Two passes over the cells share RIKZERO: the first fills it for the second to compare with the
 * slope. The caller gets SUMEX back through the reference, and it is summed from the unadjusted
 * RIZERO. Adjusted cells are logged one by one, their count at the end.
 */
#include "veldra/setup/steady.h"

#include <cmath>

#include "common/ffwrite.h"
#include "veldra/setup/messages.h"

namespace veldra {

void steady(VeldraRun& r, double& SUMEX, int ULOG, int32_t IMX1) {
  const INPUT_VARS& in = r.in;
  GRIDS& g = r.grids;
  common::TextOut& log = r.io.ch.out(ULOG);
  r.io.con.rec("Testing and adjusting steady infiltration rates");
  int32_t ACNT = 0;
  for (int32_t I = 1; I <= IMX1; ++I) {
    // Zero conductivity gives the ratio 1 instead of a division by zero.
    const float ks = in.KS(g.ZO(I));
    g.RIKZERO(I) = ks == 0 ? 1.0f : g.RIZERO(I) / ks;
  }
  SUMEX = 0;
  for (int32_t I = 1; I <= IMX1; ++I) {
    const double RSLO = g.SLO(I);
    const double B = std::cos(RSLO) * std::cos(RSLO);
    if (static_cast<double>(g.RIKZERO(I)) >= B) {
      // A rate at or above the slope's limit leaves no pressure gradient.
      g.RIKZERO(I) = static_cast<float>(std::cos(RSLO));
      ++ACNT;
      log.rec("Adjusted steady infiltration rate, cell ", I);
      log.rec("Corrected rizero/Ks = ", g.RIKZERO(I));
      log.rec("Original rizero, ks", g.RIZERO(I), in.KS(g.ZO(I)));
      log.rec("Set pore presssures to zero");
    }
    // Upward flux is negative, so subtracting a rate of -1 adds 1 to SUMEX.
    if (g.DEPTH(I) == 0 && g.RIZERO(I) < 0) SUMEX = SUMEX - static_cast<double>(g.RIZERO(I));
  }
  console_and_log(r, {common::rec("Adjusted steady infiltration rate at ", ACNT, " cells")});
}

}  // namespace veldra
