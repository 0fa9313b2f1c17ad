/*
 * Builds a mesh adapted to sampled solutions by shaping the vertex metrics of the background mesh
 * and then generating from them. Limit brings the options into range; AdaptMesh uses them as they
 * stand, so Limit belongs before it. Each metric step edits what the previous one left in
 * bth.vertices and GenerateFrom reads the outcome, so their order matters. Splitting and smoothing
 * then work on the new mesh.
 */
#include "mesh/AdaptMesh.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "mesh/Mesh2.h"

namespace zent {

void AdaptOptions::Limit(const Triangles& bth) {
  const double L = std::max(bth.pmax.x - bth.pmin.x, bth.pmax.y - bth.pmin.y);
  hmin = std::max(hmin, 2 / bth.coefIcoor);
  // A 4 by 2 box has L = 4, so the infinite default becomes 1.2.
  hmax = std::min(hmax, 0.3 * L);
  // The NaN marker must be replaced before the cap, since std::min(NaN, 0.1) returns NaN.
  errg = std::min(std::isnan(errg) ? err : errg, 0.1);
  nbvx = std::max(nbvx, int32_t(100));
  nbjacoby = std::max(nbjacoby, 0);
  maxsubdiv = std::clamp(maxsubdiv, 0.1, 10.0);
  anisomax = iso ? 1 : std::max(anisomax, 1.0);
}

void AdaptOptions::Trace(int32_t nbsol) const {
  std::cout << "\n\n \t\t ## adapt : nbsol= " << nbsol << ", nbsx = " << nbvx << ", err = " << err
            << ", hmin = " << hmin << ", hmax = " << hmax << "\n \t\t    ratio  = " << ratio
            << ", nbsmooth = " << nbsmooth << ", omega = " << omega << ", coef = " << 1 << ", iso = " << iso
            << "\n     AbsError =" << abserror << ", CutOff = " << cutoff << ", nbjacobi = " << nbjacoby
            << "\n \t\t    maxsubdiv = " << maxsubdiv << " splitpbedge = " << splitpbedge
            << "\t\t, anisomax = " << anisomax << ", rescaling = " << rescaling << "\n\n";
}

namespace {

void ResetMetrics(Triangles& th, double h) {
  const Metric m = Metric::Isotropic(h);
  for (int32_t i = 0; i < th.nbv; ++i) th.vertices[i].m = m;
}

}  // namespace

std::unique_ptr<Triangles> AdaptMesh(Triangles& bth, const double* sol, int32_t nbsol, const AdaptOptions& o) {
  ResetMetrics(bth, o.hmax);
  bth.MetricFromSolutions(sol, nbsol, o.hmin, o.hmax, std::sqrt(o.err), o.anisomax, o.abserror ? 0 : o.cutoff,
                          o.nbjacoby, o.rescaling != 0);
  bth.IntersectGeomMetric(o.errg, o.iso != 0);
  bth.SmoothMetric(o.ratio);
  bth.MaxSubDivision(o.maxsubdiv);
  bth.BoundAnisotropy(o.anisomax);
  // Without a user bound 0 is passed, which GenerateFrom stores as userLimit.
  std::unique_ptr<Triangles> th = Triangles::GenerateFrom(bth, o.nbvxGiven ? o.nbvx : 0);
  if (o.splitpbedge) th->SplitInternalEdgeWithBorderVertices();
  if (verbosity > 2) th->ShowHistogram();
  if (o.nbsmooth) {
    th->SmoothingVertex(o.nbsmooth, o.omega);
    if (verbosity > 2) th->ShowHistogram();
  }
  ResetMetrics(bth, o.hmax);
  return th;
}

}  // namespace zent
