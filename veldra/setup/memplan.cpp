/*
 * Adds up the bytes of a run's arrays from the initialization values and ends the run when they
 * exceed the available memory. sizes_of turns the values into element counts, and each phase
 * function sums the arrays held at the same time. The routing arrays are released before the
 * result arrays are allocated, so the plan is the larger phase and not the sum of both. Arrays
 * that live through both phases are counted in each by add_kept.
 */
#include "veldra/setup/memplan.h"

#include <algorithm>
#include <vector>

#include "common/array1.h"
#include "common/run.h"
#include "veldra/setup/tsteps.h"

namespace veldra {

namespace {

// A negative count becomes 0; a plain cast would wrap it to a huge unsigned value.
uint64_t count(int64_t n) { return n > 0 ? static_cast<uint64_t>(n) : 0; }

// Saturating, so that absurd counts still compare as too large.
uint64_t times(uint64_t a, uint64_t b) { return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b; }

struct Phase {
  uint64_t total = 0;
  ArrayNeed largest;
  void add(const char* name, uint64_t elements, uint64_t size, const std::string& sized_by) {
    const uint64_t bytes = times(elements, size);
    // The sum saturates too: a wrapped total would look small and pass the memory check.
    total = total > UINT64_MAX - bytes ? UINT64_MAX : total + bytes;
    // The comparison is strict, so among arrays of equal size the first one added is reported.
    if (bytes > largest.bytes) largest = {name, bytes, sized_by};
  }
};

// The sizes of the driver's allocations (allocate_cell_arrays, the routing
// check, allocate_result_arrays, the step arrays and the drivers' own).
struct Sizes {
  uint64_t IMAX, GRD, NWF, COL, NPER, NOUT, NTS, NODES, NMAX;
  std::string cells, grid, periods, outputs, steps;
};

Sizes sizes_of(const INPUT_VARS& in) {
  Sizes s{};
  s.IMAX = count(in.IMAX);
  // Widened before multiplying: 50000 x 50000 is 2.5e9, beyond the 32-bit range.
  s.GRD = count(static_cast<int64_t>(in.ROW) * in.COL);
  s.NWF = count(in.NWF);
  s.COL = count(in.COL);
  s.NPER = count(in.NPER);
  s.NOUT = count(std::max(in.NOUT, 1));
  // Each period counts TX steps, at least one: 3 periods with TX = 10 give 30.
  s.NTS = times(count(analysis_periods(in)), count(std::max(in.TX, 1)));
  s.NODES = count(int64_t{in.NZS} + 1);
  s.NMAX = count(in.NMAX);
  s.cells = "IMAX " + std::to_string(s.IMAX) + " cells";
  s.grid = "ROW x COL " + std::to_string(s.GRD) + " positions";
  s.periods = s.cells + " x NPER " + std::to_string(s.NPER) + " periods";
  s.outputs = s.cells + " x NOUT " + std::to_string(s.NOUT) + " output times";
  s.steps = "NTS " + std::to_string(s.NTS) + " steps";
  return s;
}

// Arrays held through both phases.
void add_kept(Phase& p, const Sizes& s) {
  p.add("PF1", s.GRD, 4, s.grid);
  p.add("ZO", s.IMAX, 4, s.cells);
  for (const char* name : {"SLO", "RIZERO", "RIKZERO", "DEPTH", "ZMAX", "IR", "TFG"})
    p.add(name, s.IMAX, 4, s.cells);
  p.add("RIK", times(s.IMAX, s.NPER), 4, s.periods);
  p.add("TEMP", s.COL, 4, "COL " + std::to_string(s.COL) + " columns");
}

Phase setup_phase(const Sizes& s) {
  Phase p;
  add_kept(p, s);
  p.add("PF2", s.GRD, 4, s.grid);
  for (const char* name : {"INDX", "NXT", "RI", "RO"}) p.add(name, s.IMAX, 4, s.cells);
  p.add("DSCTR", s.IMAX + 1, 4, s.cells);
  const std::string nwf = "NWF " + std::to_string(s.NWF) + " list values";
  p.add("DSC", s.NWF, 4, nwf);
  p.add("WF", s.NWF, 4, nwf);
  // Two one-byte flags per cell, the rank_seen and cell_seen arrays of read_cell_index.
  p.add("cell-index check", s.IMAX, 2, s.cells);
  p.add("routed cells", s.IMAX + 1, 1, s.cells);
  return p;
}

Phase model_phase(const Sizes& s, bool basal_flux_grids) {
  Phase p;
  add_kept(p, s);
  for (const char* name : {"FSMIN", "ZFMIN", "PMIN"}) p.add(name, times(s.IMAX, s.NOUT), 4, s.outputs);
  for (const char* name : {"NV", "NVU", "result grid"}) p.add(name, s.IMAX, 4, s.cells);
  // Per step: JSAV, QB, QBIJ (4 bytes), TCAP and the coupled drivers' five (8 bytes), QTIME twice.
  p.add("step arrays", s.NTS + 2, 3 * 4 + 6 * 8 + 2 * 8, s.steps);
  // One slot of IMAX cells per step and one more: 1000 cells and 30 steps take 1000 x 31 x 4 =
  // 124000 bytes.
  if (basal_flux_grids)
    p.add("RIK1", times(s.IMAX, s.NTS + 1), 4, s.cells + " x " + s.steps + " + 1");
  p.add("depth-node arrays", s.NODES, 12 * 8, "NZS+1 " + std::to_string(s.NODES) + " nodes");
  p.add("R", s.NMAX, 8, "NMAX " + std::to_string(s.NMAX));
  return p;
}

}  // namespace

MemoryPlan memory_plan(const INPUT_VARS& in) {
  const Sizes s = sizes_of(in);
  const Phase a = setup_phase(s);
  const Phase b = model_phase(s, in.OUTP[7]);
  // On a tie the set-up phase is chosen, so its largest array is the one named.
  const Phase& big = a.total >= b.total ? a : b;
  return {big.total, big.largest};
}

void check_run_memory(VeldraRun& r) {
  const MemoryPlan plan = memory_plan(r.in);
  const uint64_t avail = common::available_memory();
  if (plan.total <= avail) return;
  const std::string what = "memory allocation failed: the arrays of the run need " +
                           std::to_string(plan.total) + " bytes, " + std::to_string(avail) +
                           " available; the largest, " + plan.largest.name + ", " +
                           std::to_string(plan.largest.bytes) + " bytes, holds " +
                           plan.largest.sized_by;
  // The log line must come first, because runtime_error ends the run.
  r.io.ch.out(kULog).rec("Run-time error: ", what);
  common::runtime_error(what, "ALLOCATE", "*");
}

}  // namespace veldra
