// Probes of the unsaturated routines on cell 1 of a coupled fixture.
#pragma once

#include <cmath>

#include "veldra/unsaturated/flux.h"
#include "veldra/unsaturated/roots.h"
#include "veldra/unsaturated/tests/coupled_fixture.h"
#include "veldra/unsaturated/unsth.h"

namespace coupled_test {

// Basal flux of cell 1 of `run` at time t, after the roots of its zone.
struct FluxProbe {
  CoupledRun run;
  bool LCV = true;
  int32_t NCC = 0;
  explicit FluxProbe(const Params& p, double DUSZ) : run(p) {
    veldra::VeldraRun& r = run.r;
    r.model.DUSZ = DUSZ;
    for (int32_t k = 1; k <= r.model.KPER; ++k)
      r.model.Q(k) = k <= r.in.NPER ? p.KS * p.RIK : 0.0f;
    r.model.QMAX = p.KS * p.RIK;
    const double B = std::cos(r.grids.SLO(1));
    veldra::roots(r.in.NMAX, r.model.R, DUSZ, p.ALP * B * B, r.model.EPS, r.model.PI);
    work.size_for(p.NMAX);
  }
  veldra::FluxWork work;
  double at(double t) {
    veldra::flux(run.r, 1, run.r.model.KPER, t, 1, LCV, NCC, run.r.grids.NVU(1), false, work);
    return run.r.model.QT;
  }
};

// unsth on cell 1 with the zone's roots and the period fluxes of the fixture.
struct UnsthProbe {
  CoupledRun run;
  veldra::UnsthWork work;
  int32_t NCC = 0, NMX1 = 0, NMN1 = 0;
  bool LCV = true;
  double AL;
  UnsthProbe(const Params& p, double DUSZ) : run(p) {
    veldra::VeldraRun& r = run.r;
    r.model.DUSZ = DUSZ;
    for (int32_t k = 1; k <= r.model.KPER; ++k) r.model.Q(k) = k <= r.in.NPER ? p.KS * p.RIK : 0.0f;
    const double B = std::cos(static_cast<double>(r.grids.SLO(1)));
    AL = p.ALP * B * B;
    veldra::roots(r.in.NMAX, r.model.R, DUSZ, AL, r.model.EPS, r.model.PI);
    work.size_for(p.NZS, p.NMAX, run.r.model.KPER);
    NMN1 = p.NMAX + 1;
  }
  double call(double T1, double VQT) {
    double DELH = -1;
    veldra::unsth(run.r, 1, 1, NCC, run.r.model.KPER, T1, NMX1, LCV, veldra::kULog, VQT, DELH, NMN1,
                  0.0, 0.0, work);
    return DELH;
  }
};

}  // namespace coupled_test
