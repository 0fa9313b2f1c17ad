#include "runtime/adaptmesh.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/CTab.h"
#include "fem/Grid.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "mesh/AdaptMesh.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshGeom.h"
#include "runtime/expr.h"
#include "runtime/meshbuild.h"
#include "core/toint.h"
#include "core/verbosity.h"

namespace {

constexpr int32_t kMaxAdaptVertices = 1 << 24;

[[noreturn]] void refuse(AdaptArg k, const std::string& what) {
  throw ErrorExec(Chaine(" adaptmesh: ") + Chaine(kAdaptArgNames[int(k)]) + Chaine(what.c_str()));
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The written arguments in their order, over the defaults; the bounds come with Limit. Every value is
// checked before it becomes a size or a count of the generator.
zent::AdaptOptions options(const Edaptmesh::Args& args, const zent::Triangles& bth) {
  zent::AdaptOptions o;
  auto given = [&](AdaptArg k, auto& field) {
    const Expr* e = args[int(k)];
    if (!e) return;
    const double v = e->eval();
    if (!std::isfinite(v)) refuse(k, " is not a finite number");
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
  o.nbvxGiven = args[int(AdaptArg::nbvx)] != nullptr;
  given(AdaptArg::nbsmooth, o.nbsmooth);
  given(AdaptArg::nbjacoby, o.nbjacoby);
  given(AdaptArg::ratio, o.ratio);
  given(AdaptArg::omega, o.omega);
  given(AdaptArg::iso, o.iso);
  given(AdaptArg::abserror, o.abserror);
  given(AdaptArg::cutoff, o.cutoff);
  int level = verbosity.program();
  given(AdaptArg::verbosity, level);
  verbosity = level;
  if (const Expr* e = args[int(AdaptArg::inquire)]) e->eval();
  given(AdaptArg::splitpbedge, o.splitpbedge);
  given(AdaptArg::maxsubdiv, o.maxsubdiv);
  given(AdaptArg::anisomax, o.anisomax);
  given(AdaptArg::rescaling, o.rescaling);
  if (o.hmax <= 0) refuse(AdaptArg::hmax, " must be positive");
  if (o.err <= 0) refuse(AdaptArg::err, " must be positive");
  if (!(o.errg > 0) && !std::isnan(o.errg)) refuse(AdaptArg::errg, " must be positive");
  const std::string mostSweeps = " is too large: at most " + number(kMaxAdaptSweeps);
  if (o.nbsmooth > kMaxAdaptSweeps) refuse(AdaptArg::nbsmooth, mostSweeps);
  if (o.nbjacoby > kMaxAdaptSweeps) refuse(AdaptArg::nbjacoby, mostSweeps);
  if (o.omega < 0 || o.omega > kMaxAdaptOmega) refuse(AdaptArg::omega, " must be between 0 and " + number(kMaxAdaptOmega));
  o.Limit(bth);
  // The generator sizes its arrays from nbvx in 32-bit counts.
  if (o.nbvx > kMaxAdaptVertices) refuse(AdaptArg::nbvx, " is too large");
  // Below the integer resolution of the background mesh no edge can be that short.
  if (const double resolution = 2 / bth.coefIcoor; o.hmax < resolution)
    refuse(AdaptArg::hmax, " is below the resolution of the mesh (" + number(resolution) + ")");
  return o;
}

// The array with vertex values an expression reads at the vertices of g, when it is just that array: its values are
// taken in double precision instead of through the language's numbers.
const CTab* arrayOn(const Expr* e, const Grid& g) {
  const auto* call = dynamic_cast<const EF2*>(e);
  const auto* table = call ? dynamic_cast<const CTab*>(call->f) : nullptr;
  return table && table->element->perVertex == 1 && table->g == &g && table->values.size >= g.nv ? table : nullptr;
}

}  // namespace

// Solution j at vertex k is at k·nbsol + j; each vertex is sampled in the first
// triangle met.
std::vector<double> Edaptmesh::sample(Grid& bg) const {
  std::vector<double> sol(std::size_t(nbsol) * bg.nv, 0.0);
  ContextRestore restore(*an);
  an->grid = &bg;
  std::vector<bool> seen(bg.nv, false);
  std::array<const CTab*, kMaxAdaptSolutions> arrays{};
  for (int j = 0; j < nbsol; ++j) arrays[j] = arrayOn(solutions[j], bg);
  const int onTriangle = an->onTriangle;
  for (int k = 0; k < bg.nt; ++k) {
    const GridTriangle& t = bg.t[k];
    for (int i = 0; i < 3; ++i) {
      const int v = bg.number(t.v[i]);
      if (seen[v]) continue;
      seen[v] = true;
      double lambda[3] = {0, 0, 0};
      lambda[i] = 1;
      an->SetPoint(1, t.v[i]->x, t.v[i]->y, t.v[i]->where, lambda, v, i, k);
      for (int j = 0; j < nbsol; ++j) {
        const double value = arrays[j] ? arrays[j]->values[v] : solutions[j]->eval();
        // The Hessians become edge lengths and counts of the generator.
        if (!std::isfinite(value)) throw ErrorExec(Chaine(" adaptmesh: a solution is not a finite number"));
        sol[std::size_t(v) * nbsol + j] = value;
      }
      an->onTriangle = onTriangle;
    }
  }
  an->grid = nullptr;
  return sol;
}

Grid* Edaptmesh::build() const {
  Grid* bg = &builtGrid(mesh, "adaptmesh");
  zent::Triangles* bth = bg->Th;
  if (!bth) raiseNotBuilt(mesh, "adaptmesh");
  const zent::AdaptOptions o = options(args, *bth);
  if (verbosity > 0) o.Trace(nbsol);

  std::unique_ptr<zent::Triangles> first = zent::AdaptMesh(*bth, sample(*bg).data(), nbsol, o);
  auto th = std::make_unique<zent::Triangles>(*first, nullptr, nullptr);
  first.reset();
  th->MakeQuadTree();
  th->ReMakeTriangleContainingTheVertex();
  Grid* g = convertMesh(std::make_unique<Grid>(), std::move(th), true, 1);
  if (verbosity > 0)
    std::printf("\t\t ### End of  adapt Mesh ### %s  NbRef Geom %d\n", g->Th->identity.c_str(), int(g->Gh->NbRef));
  return g;
}
