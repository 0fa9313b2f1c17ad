#pragma once
#include <array>
#include <vector>

#include "runtime/meshexpr.h"

// The named arguments of adaptmesh, in the order they are evaluated.
enum class AdaptArg {
  hmin,
  hmax,
  err,
  errg,
  nbvx,
  nbsmooth,
  nbjacoby,
  ratio,
  omega,
  iso,
  abserror,
  cutoff,
  verbosity,
  inquire,
  splitpbedge,
  maxsubdiv,
  anisomax,
  rescaling,
  count
};
constexpr int kAdaptArgs = int(AdaptArg::count);
// Their names in the program text.
constexpr const char* kAdaptArgNames[kAdaptArgs] = {
    "hmin", "hmax",     "err",    "errg",      "nbvx",    "nbsmooth",    "nbjacoby",  "ratio",    "omega",
    "iso",  "abserror", "cutoff", "verbosity", "inquire", "splitpbedge", "maxsubdiv", "anisomax", "rescaling",
};
// Largest nbsmooth and nbjacoby: each sweep visits the whole mesh.
constexpr int kMaxAdaptSweeps = 1000;
// Largest omega: relaxation beyond 2 throws the vertices out of the domain.
constexpr double kMaxAdaptOmega = 2;
constexpr int kMaxAdaptSolutions = 32;

// A new mesh adapted to the Hessians of the solutions sampled at the vertices
// of mesh.
class Edaptmesh : public MeshExpr {
 public:
  using Args = std::array<const Expr*, kAdaptArgs>;  // null when not written
  using Solutions = std::array<const Expr*, kMaxAdaptSolutions>;
  Edaptmesh(const TextPart* picture, Analyser* an, const Args& args, const Solutions& solutions, int nbsol, Iden* mesh)
      : MeshExpr(picture), an(an), args(args), solutions(solutions), nbsol(nbsol), mesh(mesh) {}
  Grid* build() const override;
  Analyser* an;
  Args args;
  Solutions solutions;
  int nbsol;
  Iden* mesh;

 private:
  // The solutions at the vertices of bg (the background's own numbering).
  std::vector<double> sample(Grid& bg) const;
};
