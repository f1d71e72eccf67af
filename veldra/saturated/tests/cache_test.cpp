// The per-cell store of finite-depth series results used by the multistep
// driver must give exactly what running every series gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "satfixture.h"
#include "veldra/saturated/depthnode.h"
#include "veldra/saturated/saturated.h"
#include "veldra/saturated/series.h"

namespace {

using sattest::SatRun;
using sattest::CellCase;

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Steps of 900 s with period bounds on multiples of it, so that elapsed times
// repeat from step to step; a small MMAX makes some series nonconvergent.
TEST(veldra_saturated_cache, DriverMatchesUncachedOneCellRoutine) {
  for (int32_t mmax : {1, 2, 100}) {
    CellCase s;
    s.slope_deg = {30, 40, 5, 60, 15};
    s.CAPT = {0, 1800, 3600};
    s.rate = {0.5f, 0.3f};
    s.NZS = 10;
    s.MMAX = mmax;
    s.NTS = 8;
    s.NOUT = 4;
    s.JSAV = {0, 1, 0, 2, 0, 3, 0, 0, 4};
    SatRun cached(s, "ca1"), plain(s, "ca2");
    int32_t NCCS = 0;
    veldra::satfin(cached.r, 5, veldra::kULog, 12, NCCS, common::pad("VDlist_z_p_fs_", 18));

    // The same cells through bnkstp, which runs every series.
    veldra::VeldraRun& r = plain.r;
    int32_t NCCS2 = 0, NMX = 0;
    common::Array1<float> QBIJ;
    QBIJ.allocate(s.NTS + 1);
    common::Array1<double> RF;
    RF.allocate(s.NZS + 1);
    for (int32_t I = 1; I <= 5; ++I) {
      if (veldra::is_flat(r, I)) continue;
      const float KS = r.in.KS(1);
      for (int32_t J = 1; J <= r.model.KPER; ++J)
        r.model.Q(J) = J <= r.in.NPER ? KS * r.grids.RIK(veldra::slot_index(5, J, I)) : 0.0f;
      veldra::step_fluxes(r, I, KS, QBIJ);
      bool LCVS = true;
      veldra::bnkstp(r, 12, QBIJ, "", veldra::kULog, I, RF, NCCS2, LCVS, NMX);
      EXPECT_EQ(cached.r.grids.NV(I), r.grids.NV(I)) << mmax << " cell " << I;
    }
    EXPECT_EQ(NCCS, NCCS2) << mmax;
    for (int32_t I : {1, 2, 4, 5})
      for (int32_t k = 1; k <= 4; ++k) {
        const int64_t e = veldra::slot_index(5, k, I);
        EXPECT_TRUE(same_bits(cached.r.grids.FSMIN(e), r.grids.FSMIN(e))) << mmax << " " << I << " " << k;
        EXPECT_TRUE(same_bits(cached.r.grids.ZFMIN(e), r.grids.ZFMIN(e))) << mmax << " " << I << " " << k;
        EXPECT_TRUE(same_bits(cached.r.grids.PMIN(e), r.grids.PMIN(e))) << mmax << " " << I << " " << k;
      }
    // Term counts of the last cell, as the summary logs them.
    const std::string log = cached.text("log.txt");
    EXPECT_NE(log.find(common::rec("Max. terms used by error-function series", NMX) + "\n"),
              std::string::npos)
        << log;
  }
}

// A full table stores nothing more, and a new cell forgets the old one.
TEST(veldra_saturated_cache, BoundedAndPerCell) {
  veldra::ResponseCache c;
  c.reserve(2, 3);
  c.next_cell();
  for (int k = 1; k <= 6; ++k) c.insert(1, k * 0.5, k);
  int found = 0;
  for (int k = 1; k <= 6; ++k)
    if (const double* v = c.find(1, k * 0.5)) {
      EXPECT_EQ(*v, k);
      ++found;
    }
  EXPECT_EQ(found, 3);
  EXPECT_EQ(c.find(2, 0.5), nullptr);   // nodes are kept apart
  c.insert(2, 0.5, 7);
  ASSERT_NE(c.find(2, 0.5), nullptr);
  EXPECT_EQ(*c.find(2, 0.5), 7);
  c.next_cell();
  EXPECT_EQ(c.find(1, 0.5), nullptr);
  EXPECT_EQ(c.find(2, 0.5), nullptr);
}

}  // namespace
