#include "runtime/adaptmesh.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

#include "fem/Grid.h"
#include "lang/analyser.h"
#include "lang/clerror.h"
#include "mesh/AdaptMesh.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"
#include "runtime/expr.h"
#include "runtime/meshbuild.h"
#include "runtime/toint.h"
#include "runtime/verbosity.h"

namespace {

constexpr int32_t kMaxAdaptVertices = 1 << 24;

// The written arguments in their order, over the defaults; the bounds come with
// Limit.
zent::AdaptOptions options(const Edaptmesh::Args& args, const zent::Triangles& bth) {
  zent::AdaptOptions o;
  auto given = [&](AdaptArg k, auto& field) {
    const Expr* e = args[int(k)];
    if (!e) return;
    const float v = e->eval();
    if constexpr (std::is_integral_v<std::remove_reference_t<decltype(field)>>)
      field = truncToInt(v);
    else
      field = v;
  };
  given(AdaptArg::hmin, o.hmin);
  given(AdaptArg::hmax, o.hmax);
  given(AdaptArg::err, o.err);
  given(AdaptArg::errg, o.errg);
  given(AdaptArg::nbvx, o.nbvx);
  given(AdaptArg::nbsmooth, o.nbsmooth);
  given(AdaptArg::nbjacoby, o.nbjacoby);
  given(AdaptArg::ratio, o.ratio);
  given(AdaptArg::omega, o.omega);
  given(AdaptArg::iso, o.iso);
  given(AdaptArg::abserror, o.abserror);
  given(AdaptArg::cutoff, o.cutoff);
  given(AdaptArg::verbosity, verbosity);
  if (const Expr* e = args[int(AdaptArg::inquire)]) e->eval();
  given(AdaptArg::splitpbedge, o.splitpbedge);
  given(AdaptArg::maxsubdiv, o.maxsubdiv);
  given(AdaptArg::anisomax, o.anisomax);
  given(AdaptArg::rescaling, o.rescaling);
  o.Limit(bth);
  // Vertex counts are 32-bit.
  if (o.nbvx > kMaxAdaptVertices) throw ErrorExec(Chaine(" adaptmesh: nbvx is too large"));
  // A NaN slips through the bounds and would leave the generator without a
  // usable size.
  for (double v : {o.hmin, o.hmax, o.err, o.errg, o.ratio, o.omega, o.cutoff, o.maxsubdiv, o.anisomax})
    if (std::isnan(v)) throw ErrorExec(Chaine(" adaptmesh: an argument is not a number"));
  return o;
}

}  // namespace

// Solution j at vertex k is at k·nbsol + j; each vertex is sampled in the first
// triangle met.
std::vector<double> Edaptmesh::sample(Grid& bg) const {
  std::vector<double> sol(std::size_t(nbsol) * bg.nv, 0.0);
  ContextRestore restore(*an);
  an->grid = &bg;
  std::vector<bool> seen(bg.nv, false);
  const int onTriangle = an->onTriangle;
  for (int k = 0; k < bg.nt; ++k) {
    const GridTriangle& t = bg.t[k];
    for (int i = 0; i < 3; ++i) {
      const int v = bg.number(t.v[i]);
      if (seen[v]) continue;
      seen[v] = true;
      float lambda[3] = {0, 0, 0};
      lambda[i] = 1;
      an->SetPoint(1, t.v[i]->x, t.v[i]->y, t.v[i]->where, lambda, v, i, k);
      for (int j = 0; j < nbsol; ++j) sol[std::size_t(v) * nbsol + j] = solutions[j]->eval();
      an->onTriangle = onTriangle;
    }
  }
  an->grid = nullptr;
  return sol;
}

Grid* Edaptmesh::build() const {
  Grid* bg = meshGrid(mesh);
  zent::Triangles* bth = bg ? bg->Th : nullptr;
  if (!bth) AssertFail(true, "BTh", "analyse", __LINE__);
  const zent::AdaptOptions o = options(args, *bth);
  if (verbosity) o.Trace(nbsol);

  std::unique_ptr<zent::Triangles> first = zent::AdaptMesh(*bth, sample(*bg).data(), nbsol, o);
  auto th = std::make_unique<zent::Triangles>(*first, nullptr, nullptr);
  first.reset();
  th->MakeQuadTree();
  th->ReMakeTriangleContainingTheVertex();
  Grid* g = convertMesh(std::make_unique<Grid>(), std::move(th), true, 1);
  if (verbosity)
    std::printf("\t\t ### End of  adapt Mesh ### %s  NbRef Geom %d\n", g->Th->identity.c_str(), int(g->Gh->NbRef));
  return g;
}
