#pragma once
// A Session whose meshes are grids made by the fixtures, bound to mesh names as a mesh statement
// binds them: the name holds the first reference.
#include <cmath>
#include <string>
#include <vector>

#include "../fem/GridFixtures.h"
#include "../lang/session.h"
#include "runtime/CTab.h"
#include "lang/compile_expr.h"
#include "lang/lexer.h"
#include "runtime/expr.h"

// The square [0,(k-1)step]^2 as a lattice of square cells cut in two; sides labelled 1 (bottom),
// 2 (right), 3 (top), 4 (left). Triangles whose centroid hole accepts are left out (their sides get
// no label).
inline Grid* LatticeSquare(int k, double step = 1, const std::function<bool(const zent::R2&)>& hole = nullptr) {
  const double top = (k - 1) * step;
  auto label = [top](const zent::R2& a, const zent::R2& b) {
    if (a.y == 0 && b.y == 0) return 1;
    if (a.x == top && b.x == top) return 2;
    if (a.y == top && b.y == top) return 3;
    return 4;
  };
  std::function<bool(const zent::R2&)> keep;
  if (hole) keep = [hole](const zent::R2& c) { return !hole(c); };
  std::vector<zent::R2> p = LatticePoints(k);
  for (zent::R2& q : p) q = q * step;
  Grid* g = GridOf(KernelMesh(p, label, keep)).release();
  g->prepare(1);
  return g;
}

// The regular n-gon inscribed in the unit circle with its centre, sides labelled 1.
inline Grid* PolygonDisc(int n) {
  std::vector<zent::R2> p{{0, 0}};
  for (int i = 0; i < n; ++i) p.emplace_back(std::cos(2 * M_PI * i / n), std::sin(2 * M_PI * i / n));
  Grid* g = GridOf(KernelMesh(p)).release();
  g->prepare(1);
  return g;
}

class MeshSession : public testing::Test {
protected:
  // Borders b1 to b4 stand for the labels 1 to 4.
  MeshSession() {
    for (int i = 1; i <= 4; ++i) s.run("border b" + std::to_string(i) + "(t = 0, 1) { x = t; y = 0; }");
  }
  ~MeshSession() override {
    for (Iden* m : meshes_) {
      static_cast<Grid*>(m->object)->release();
      m->object = nullptr;
    }
  }

  // Binds g to the mesh name, which becomes the current and active mesh.
  void bind(const char* name, Grid* g) {
    Iden* m = s.iden(name);
    if (m->type != Iden::maillage) {
      m->type = Iden::maillage;
      meshes_.push_back(m);
    }
    Grid* old = static_cast<Grid*>(m->object);
    m->object = g;
    if (old) old->release();
    s.analyser().curMesh = m;
    s.analyser().activeMesh = g;
  }

  // One expression compiled in the session, to be evaluated with a context set by the test.
  const Expr* expression(const std::string& text) {
    text_ = text;
    source_ = CharSource(text_);
    s.analyser().input = &source_;
    testing::internal::CaptureStdout();
    nextSymbol(s.analyser());
    const Expr* e = compileExpr(s.analyser());
    testing::internal::GetCapturedStdout();
    return e;
  }

  const CTab& p1(const char* name) { return *static_cast<const CTab*>(s.iden(name)->object); }
  const CTab& p0(const char* name) { return *static_cast<const CTab*>(s.iden(name)->object); }

  Session s;

private:
  std::vector<Iden*> meshes_;
  std::string text_;
  CharSource source_{""};
};
