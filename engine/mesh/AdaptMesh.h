#pragma once
#include <cstdint>
#include <limits>
#include <memory>

namespace zent {

class Triangles;

// Parameters of one adaptation, with the defaults of the adaptmesh statement. hmin, hmax and errg
// left at their markers take the values derived from the background mesh in Limit.
struct AdaptOptions {
  double hmin = 0;
  double hmax = std::numeric_limits<double>::infinity();
  double err = 0.01;
  double errg = std::numeric_limits<double>::quiet_NaN();
  int32_t nbvx = 9000;
  // Only an nbvx the user gave bounds the new mesh; otherwise the generator grows to its own limit.
  bool nbvxGiven = false;
  int nbsmooth = 3;
  int nbjacoby = 1;
  double ratio = 1.8;
  double omega = 1;
  int iso = 0;
  int abserror = 1;
  double cutoff = 1e-6;
  int splitpbedge = 1;
  double maxsubdiv = 10;
  double anisomax = 1e6;
  int rescaling = 1;

  // Applies the bounds: hmin at least 2/s and hmax at most 0.3·L (s, L the integer scale and
  // larger side of bth's box), errg at most 0.1, nbvx at least 100, nbjacoby at least 0,
  // maxsubdiv in [0.1, 10], anisomax at least 1 and 1 for an isotropic adaptation.
  void Limit(const Triangles& bth);
  // The parameter trace printed before the solutions are sampled (nonzero verbosity).
  void Trace(int32_t nbsol) const;
};

// New mesh following the Hessians of the nbsol solutions given at bth's vertices (value of j at
// vertex k at k·nbsol + j): metric construction and limitation on bth, generation, splitting and
// smoothing. bth's vertex metrics are left isotropic of size hmax.
std::unique_ptr<Triangles> AdaptMesh(Triangles& bth, const double* sol, int32_t nbsol, const AdaptOptions& o);

}  // namespace zent
