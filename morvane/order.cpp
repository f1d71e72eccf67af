#include "morvane/order.h"

namespace morvane {

void sindex(int32_t n, const float* ra_, int32_t* ndx_) {
  // One-based views keep the heap arithmetic readable.
  const float* ra = ra_ - 1;
  int32_t* ndx = ndx_ - 1;
  for (int32_t k = 1; k <= n; ++k) ndx[k] = k;
  int32_t l = n / 2 + 1;
  int32_t ir = n;
  for (;;) {
    int32_t t;
    float q;
    if (l > 1) {
      --l;
      t = ndx[l];
      q = ra[t];
    } else {
      t = ndx[ir];
      q = ra[t];
      ndx[ir] = ndx[1];
      if (--ir == 1) {
        ndx[1] = t;
        return;
      }
    }
    int32_t i = l;
    int32_t j = 2 * l;
    while (j <= ir) {
      if (j < ir && ra[ndx[j]] < ra[ndx[j + 1]]) ++j;
      if (!(q < ra[ndx[j]])) break;
      ndx[i] = ndx[j];
      i = j;
      j = 2 * j;
    }
    ndx[i] = t;
  }
}

void elevation_order(int32_t CTR, const float* PF, int32_t* INDX, int32_t* LKUP) {
  if (CTR == 1) {
    INDX[0] = 1;
  } else if (CTR > 1) {
    sindex(CTR, PF, INDX);
    for (int32_t r = 1; r <= CTR; ++r) LKUP[INDX[r - 1] - 1] = r;
  }
}

namespace {

// One pass: a cell whose downslope cell stands later swaps ranks with it.
int32_t correction_pass(int32_t* INDX, int32_t* LKUP, const int32_t* CELS, int32_t IMAX,
                        int32_t CTR, int32_t* RNDX, int32_t* ORDR) {
  int32_t* indx = INDX - 1;
  int32_t* lkup = LKUP - 1;
  const int32_t* cels = CELS - 1;
  int32_t NCORR = 0;
  for (int32_t r = 1; r <= IMAX; ++r) {
    const int32_t x = indx[r];
    const int32_t y = cels[x];
    const int32_t a = lkup[x];
    const int32_t b = lkup[y];
    if (b > a) {
      ++NCORR;
      const int32_t k = indx[a];
      const int32_t m = indx[b];
      lkup[y] = a;
      lkup[x] = b;
      indx[a] = m;
      indx[b] = k;
    }
    RNDX[r - 1] = indx[CTR + 1 - r];
    ORDR[RNDX[r - 1] - 1] = r;
  }
  return NCORR;
}

}  // namespace

bool correct_order(common::Io& io, int32_t* INDX, int32_t* LKUP, const int32_t* CELS,
                   int32_t IMAX, int32_t CTR, int32_t ITMAX, int32_t* RNDX, int32_t* ORDR,
                   int U1) {
  auto& log = io.ch.out(U1);
  for (int32_t ITER = 1; ITER <= ITMAX; ++ITER) {
    log.rec("iteration", ITER);
    const int32_t NCORR = correction_pass(INDX, LKUP, CELS, IMAX, CTR, RNDX, ORDR);
    log.rec("iteration ", ITER, " corrections ", NCORR);
    if (NCORR == 0) return true;
  }
  return false;
}

}  // namespace morvane
