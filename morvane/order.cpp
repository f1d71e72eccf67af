#include "morvane/order.h"

#include <vector>

namespace morvane {

namespace {

// A heap entry carries its value, so that a sift step reads one place in
// memory instead of two; the moves are those of the index heapsort.
struct Entry {
  float q;
  int32_t t;
};

}  // namespace

void sindex(int32_t n, const float* ra, int32_t* ndx) {
  std::vector<Entry> heap(static_cast<size_t>(n) + 1);
  Entry* h = heap.data();   // one-based
  for (int32_t k = 1; k <= n; ++k) h[k] = {ra[k - 1], k};
  int32_t l = n / 2 + 1;
  int32_t ir = n;
  for (;;) {
    Entry e;
    if (l > 1) {
      e = h[--l];
    } else {
      e = h[ir];
      h[ir] = h[1];
      if (--ir == 1) {
        h[1] = e;
        break;
      }
    }
    int32_t i = l;
    int32_t j = 2 * l;
    while (j <= ir) {
      if (j < ir && h[j].q < h[j + 1].q) ++j;
      if (!(e.q < h[j].q)) break;
      h[i] = h[j];
      i = j;
      j = 2 * j;
    }
    h[i] = e;
  }
  for (int32_t k = 1; k <= n; ++k) ndx[k - 1] = h[k].t;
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
  if (IMAX <= 0) return 0;  // empty arrays: no one-based views to form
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
