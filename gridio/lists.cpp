// Cell value list readers.
#include "gridio/detail.h"
#include "gridio/gridio.h"

namespace gridio {
namespace {

[[noreturn]] void bound_exceeded(common::Io& io) {
  common::fatal(io, {common::rec("Array bound <jmax> exceeded")}, -1,
                "Press return/enter to quit.", "");
}

// One record: the first item of the next line that holds one.  False at end of file.
template <class T>
bool read_record(common::TextIn& in, int U, T& v) {
  common::ReadStatus st = common::read_list(in, v);
  if (st == common::ReadStatus::eof) return false;
  detail::must_read(st, in, U);
  return true;
}

// A record equal to TEST opens a group and the next record names its cell; other records are
// values. CTR holds one-based start positions into X: values 2 and 3 for cell 1, then an empty
// group for cell 2, give CTR = 1, 3, 3 with JMAX 2.
template <class T>
void read_cell_list(common::Io& io, int32_t LEN, int32_t JMAX, int U, T TEST, T* X,
                    int32_t* CTR) {
  common::TextIn& in = io.ch.in(U);
  // Only the first entry is preset; a later cell without a group keeps what the caller had there.
  if (JMAX >= 0) CTR[0] = 0;
  int32_t K = 0;
  int32_t J = 0;
  T VAL{};
  while (read_record(in, U, VAL)) {
    if (VAL != TEST) {
      if (K >= LEN) bound_exceeded(io);
      X[K++] = VAL;
      continue;
    }
    if (!read_record(in, U, J)) break;
    if (J < 1 || J > JMAX) bound_exceeded(io);
    CTR[J - 1] = K + 1;
  }
  // The closing entry lets the last cell's length be taken as a difference too.
  if (JMAX >= 0) CTR[JMAX] = K + 1;
}

}  // namespace

void srdswm(common::Io& io, int32_t LEN, int32_t JMAX, int U, float TEST, float* X,
            int32_t* CTR) {
  read_cell_list(io, LEN, JMAX, U, TEST, X, CTR);
}

void irdswm(common::Io& io, int32_t LEN, int32_t JMAX, int U, int32_t TEST, int32_t* X,
            int32_t* CTR) {
  read_cell_list(io, LEN, JMAX, U, TEST, X, CTR);
}

}  // namespace gridio
