/*
 * Builds a triangulation by inserting vertices one at a time: a walk finds the triangle holding
 * the point, that triangle is cut in three, and the sides facing the new vertex are swapped where
 * that improves them. Beyond the convex hull lie triangles with one null corner and determinant
 * -1, so a point outside the hull goes through the same split and swaps as an inner one.
 * Determinants found by the walk are handed to the split, and those of the swap test to the swap.
 * The corner links must stay current, since walks and turns start from them.
 */
#include <algorithm>
#include <vector>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/InsertionOrder.h"
#include "mesh/MeshCheck.h"
#include "mesh/QuadTree.h"
#include "core/interrupt.h"

namespace zent {

namespace {

// Determinant of t with corner k replaced by p.
inline Icoor2 SubDet(const Triangle& t, int k, const I2& p) {
  // Positive when p lies on the same side of side k as corner k, zero on its line. In a finite
  // triangle the three values add up to t.det, which the walk uses to save determinants.
  return det(p, t.v[NextEdge[k]]->i, t.v[PreviousEdge[k]]->i);
}

inline Icoor2 Abs(Icoor2 a) { return a < 0 ? -a : a; }

bool Before(const I2& a, const I2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// Empty-circle rule with cotangents; the products reach 2^98, hence 128 bits. Four points on one
// circle are decided as if the first of them (by x, then y) were lifted a little above the others:
// the diagonal avoiding it is kept, so that the triangulation of such points never depends on the
// order they came in.
bool IsotropicSwap(const I2& sa, const I2& sb, const I2& s1, const I2& s2, Icoor2 det2, Icoor2 det2n) {
  using I128 = __int128;
  // Compares the angles under which sa and s1 see the side sb-s2; a smaller cotangent at s1 puts
  // it inside the circle of the second triangle. Multiplying crosswise avoids a division and keeps
  // the order because the caller passes positive determinants only.
  const I128 l = I128(dot(sa, sb, s2)) * det2n, r = I128(dot(s1, sb, s2)) * det2;
  if (l != r) return l > r;
  // On the unit square with sa=(0,0), sb=(1,1), s1=(0,1), s2=(1,0), both products are 1; a=(0,0)
  // comes before b=(0,1), so the diagonal through (0,0) is swapped away. Asked again from the
  // other diagonal the answer is false, so the swap is not undone.
  const I2& a = Before(sa, sb) ? sa : sb;
  const I2& b = Before(s1, s2) ? s1 : s2;
  return Before(a, b);
}

bool IsIsotropic(const Metric& m) { return m.a21 == 0 && m.a11 == m.a22; }

R2 AsR2(const I2& p) { return {double(p.x), double(p.y)}; }

// Same question in the metrics of s1 and s2; falls back to the isotropic rule when degenerate.
bool AnisotropicSwap(const Vertex& va, const Vertex& vb, const Vertex& v1, const Vertex& v2, Icoor2 det2, Icoor2 det2n) {
  // Isotropic metrics of any sizes all ask the Euclidean question: answer it exactly.
  if (IsIsotropic(v1.m) && IsIsotropic(v2.m)) return IsotropicSwap(va.i, vb.i, v1.i, v2.i, det2, det2n);
  const R2 A = AsR2(va.i), B = AsR2(vb.i), P1 = AsR2(v1.i), P2 = AsR2(v2.i);
  const R2 AB = B - A, A1 = P1 - A, D = P1 - B, MAB = (A + B) * 0.5;
  double sum = 0;
  for (const Metric* M : {&v1.m, &v2.m}) {
    // ABo and A1o are the directions of the perpendicular bisectors of AB and A-P1 as M measures
    // angles; C, where they meet, is the centre of the M-circle through A, B and P1.
    const R2 ABo = TurnedNormal(*M, AB), A1o = TurnedNormal(*M, A1);
    const double d = 2 * (ABo.x * A1o.y - ABo.y * A1o.x);
    const double dd = std::abs(ABo.x * A1o.y) + std::abs(ABo.y * A1o.x);
    // The bisectors are nearly parallel, relative to the size of the terms, so the centre would be
    // mostly rounding error.
    if (std::abs(d) <= 0.001 * dd) return IsotropicSwap(va.i, vb.i, v1.i, v2.i, det2, det2n);
    const R2 C = MAB + ABo * ((D.x * A1o.y - D.y * A1o.x) / d);
    sum += M->length(C - P2) / M->length(C - P1);
  }
  // Each ratio is below 1 when P2 lies inside that metric's circle, so the two metrics vote by
  // their mean: 0.9 and 1.05 give 1.95 and swap.
  return sum < 2;
}

// Side a of t gets neighbour n across its side b (n may be absent on a rim).
void Attach(Triangle& t, int a, Triangle* n, int b, int16_t flags) {
  if (n)
    t.Glue(a, n, b, flags);
  else {
    t.adj[a] = nullptr;
    t.side[a] = flags;
  }
}

}  // namespace

// In a finite triangle the returned dete are all >= 0, so a point on a side counts as inside. In
// an outside triangle only the null corner's entry is a real determinant, and it is positive; the
// other two are -1. Without tstart, the nearest quadtree vertex must already be linked to a
// triangle.
Triangle* Triangles::FindTriangleContaining(const I2& p, Icoor2 dete[3], Triangle* tstart) const {
  Triangle* t = tstart;
  if (!t) {
    meshCheck(quadtree != nullptr, MeshCheck::NoQuadTree, "quadtree");
    Vertex* a = quadtree->FindNearestVertex(p.x, p.y);
    if (a) meshCheck(a >= vertices && a < vertices + nbv, MeshCheck::StartVertexRange, "a>= vertices && a < vertices+nbv");
    if (!a || !a->hasTriangle()) {
      if (a)
        std::fprintf(stderr,
                     " Attention PB TriangleConteningTheVertex  vertex number=%d\nWe forget a call to "
                     "ReMakeTriangleContainingTheVertex\n",
                     Number(a));
      std::fprintf(stderr, " Pb with [%d,%d] [%.17g,%.17g]\n", p.x, p.y, p.x / coefIcoor + pmin.x,
                   p.y / coefIcoor + pmin.y);
      raiseMeshFatal(7777);
    }
    t = a->t;
    meshCheck(t >= triangles && t < triangles + nbt, MeshCheck::StartTriangleRange,
              "t>= triangles && t < triangles+nbt");
  }
  int steps = 0;
  // A start outside the hull either sees p beyond its finite side and is the answer, or is left
  // through that side towards the interior.
  while (t->det < 0) {
    const int k = t->NullCorner();
    dete[k] = SubDet(*t, k, p);
    if (dete[k] > 0) {
      dete[NextEdge[k]] = dete[PreviousEdge[k]] = -1;
      return t;
    }
    t = t->adj[k];
    meshCheck(t != nullptr, MeshCheck::WalkRim, "t->adj[j]");
    meshCheck(steps++ < 2, MeshCheck::OutsideSteps, "kkkk++ < 2");
  }
  int jj = -1;
  Icoor2 detop = 0;
  steps = 0;
  for (;;) {
    // A walk crosses each triangle about once; far longer means it cycles.
    meshCheck(steps++ < 2000 + 2 * nbt, MeshCheck::WalkLength, "kkkk++ < 2000");
    const Icoor2 d = Icoor2(t->det);
    if (d < 0) {  // stepped out of the convex hull: p faces the finite side
      const int k = t->NullCorner();
      dete[0] = dete[1] = dete[2] = -1;
      dete[k] = detop;
      return t;
    }
    if (jj < 0) {
      dete[0] = SubDet(*t, 0, p);
      dete[1] = SubDet(*t, 1, p);
      dete[2] = d - dete[0] - dete[1];
    } else {
      // Only one new determinant per step: the crossed side has the negated value from the
      // triangle just left. With d=10, detop=3 and 5 for j1, the third is 2.
      const int j1 = NextEdge[jj];
      dete[jj] = detop;
      dete[j1] = SubDet(*t, j1, p);
      dete[PreviousEdge[jj]] = d - dete[jj] - dete[j1];
    }
    int ii[3], k = 0;
    for (int i = 0; i < 3; ++i)
      if (dete[i] < 0) ii[k++] = i;
    if (k == 0) return t;
    // Three negative values cannot add up to d, which is not negative here.
    meshCheck(k < 3, MeshCheck::WalkSides, "k < 3");
    // A fair coin between two exits keeps the walk from cycling.
    if (k == 2 && random.Coin()) std::swap(ii[0], ii[1]);
    int j = ii[0];
    Triangle* tt = t->adj[j];
    meshCheck(tt != nullptr, MeshCheck::WalkRim, "t->adj[j]");
    // With two possible exits, the one that stays in the hull is preferred.
    if (k == 2 && tt->det < 0) {
      j = ii[1];
      tt = t->adj[j];
      meshCheck(tt != nullptr, MeshCheck::WalkRim, "t->adj[j]");
    }
    detop = -dete[j];
    jj = t->AdjSide(j);
    t = tt;
  }
}

// t keeps the piece opposite corner 0, and two new triangles take those opposite corners 1 and 2.
// If t is outside, the piece on its finite side becomes finite and the other two stay outside with
// -1.
void Triangles::SplitTriangleAt(Vertex& s, Triangle& t, const Icoor2* given) {
  const int infv = t.NullCorner();
  const double det3 = t.det;
  auto num = [&](const Vertex* v) { return v ? Number(v) : -1; };
  if ((infv < 0 && det3 < 0) || (infv >= 0 && det3 > 0) || det3 == 0) {
    std::fprintf(stderr, "  infv %d det = %.17g\n s = %d ; %d %d %d\n", infv, det3, Number(&s), num(t.v[0]),
                 num(t.v[1]), num(t.v[2]));
    raiseMeshFatal(3);
  }
  Icoor2 dete[3];
  if (given)
    std::copy(given, given + 3, dete);
  else if (infv < 0)
    for (int k = 0; k < 3; ++k) dete[k] = SubDet(t, k, s.i);
  else {
    dete[0] = dete[1] = dete[2] = -1;
    dete[infv] = SubDet(t, infv, s.i);
  }
  int nzero = 0, z = -1;
  for (int k = 0; k < 3; ++k)
    if (dete[k] == 0) ++nzero, z = k;
  // Cutting the inner triangle would leave a flat piece against the hull with no finite neighbour
  // to swap with.
  if (nzero == 1 && infv < 0 && t.adj[z] && t.adj[z]->det < 0) {
    SplitTriangleAt(s, *t.adj[z]);  // on a hull side: insert into the outside part
    return;
  }
  // Two zeros mean that s coincides with the corner shared by those sides.
  if (nzero >= 2) {
    std::cerr << " bug  " << nzero << "\n Bug double points in \n s = " << Number(&s) << " " << s << "\n";
    for (int k = 0; k < 3; ++k) {
      std::cerr << " s" << k << " = " << num(t.v[k]) << " ";
      if (t.v[k]) std::cerr << *t.v[k];
      std::cerr << "\n";
    }
    raiseMeshFatal(5);
  }
  // Tested before anything is modified.
  if (nbt + 2 > nbtx) {
    std::fprintf(stderr, " No enougth triangles \n");
    raiseMeshFatal(999);
  }
  // The corner facing each outer side is about to change, so an earlier refusal to swap no longer
  // holds.
  for (int k = 0; k < 3; ++k)
    if (t.adj[k]) t.SetFlag(k, NoSwapMark, false);
  Triangle& t1 = triangles[nbt];
  Triangle& t2 = triangles[nbt + 1];
  nbt += 2;
  Triangle* n[3];
  int an[3];
  int16_t fl[3];
  // Neighbours and locks are read first, since the gluing below overwrites them.
  for (int k = 0; k < 3; ++k) {
    n[k] = t.adj[k];
    an[k] = t.AdjSide(k);
    fl[k] = int16_t(t.side[k] & LockedSide);
  }
  t1 = t;
  t2 = t;
  t.v[0] = t1.v[1] = t2.v[2] = &s;
  t.det = double(dete[0]);
  t1.det = double(dete[1]);
  t2.det = double(dete[2]);
  Attach(t, 0, n[0], an[0], fl[0]);
  Attach(t1, 1, n[1], an[1], fl[1]);
  Attach(t2, 2, n[2], an[2], fl[2]);
  t.Glue(1, &t1, 0);
  t.Glue(2, &t2, 0);
  t1.Glue(2, &t2, 1);
  // Threads the new triangles into the chain: t, t1, t2, then the former successor of t.
  t2.link = t.link;
  t1.link = &t2;
  t.link = &t1;
  t.LinkCorners();
  t1.LinkCorners();
  t2.LinkCorners();
  // s lies on side z, so piece z is flat. The swap removes it by cutting the neighbour in two,
  // which requires that the side carries no lock.
  if (nzero == 1) {
    Triangle& tz = z == 0 ? t : z == 1 ? t1 : t2;
    meshCheck(SwapIfBetter(tz, z, 0), MeshCheck::SplitSwap, "rswap");
  }
}

// Turns the shared side sa-sb into s1-s2. t1 becomes s1, sa, s2 and t2 becomes s2, sb, s1, so s1
// belongs to both afterwards; turning around a vertex relies on this.
void SwapSides(Triangle& t1, int a1, Triangle& t2, int a2, Vertex* s1, Vertex* s2, Icoor2 det1, Icoor2 det2) {
  const int as1 = NextEdge[a1], ap1 = PreviousEdge[a1];
  const int as2 = NextEdge[a2], ap2 = PreviousEdge[a2];
  Triangle* n1 = t1.adj[as1];
  const int b1 = t1.AdjSide(as1);
  Triangle* n2 = t2.adj[as2];
  const int b2 = t2.AdjSide(as2);
  const int16_t f1 = n1 ? int16_t(n1->side[b1] & SideFlags & ~NoSwapMark) : 0;
  const int16_t f2 = n2 ? int16_t(n2->side[b2] & SideFlags & ~NoSwapMark) : 0;
  t1.v[ap1] = s2;
  t2.v[ap2] = s1;
  Attach(t2, a2, n1, b1, f1);
  Attach(t1, a1, n2, b2, f2);
  // This side keeps its neighbour but faces a new corner, so it may be tested again.
  if (t1.adj[ap1]) t1.SetFlag(ap1, NoSwapMark, false);
  if (t2.adj[ap2]) t2.SetFlag(ap2, NoSwapMark, false);
  t1.Glue(as1, &t2, as2);
  t1.det = double(det1);
  t2.det = double(det2);
  t1.LinkCorners();
  t2.LinkCorners();
}

// Any flag on the side, a lock or an earlier refusal, ends the test at once. A true result means
// both triangles have been rewritten.
bool SwapIfBetter(Triangle& t, int a, int koption) {
  if (t.side[a] & SideFlags) return false;
  Triangle* tp = t.adj[a];
  if (!tp) return false;
  Triangle& t2 = *tp;
  const int a2 = t.AdjSide(a);
  Vertex* sa = t.v[VerticesOfTriangularEdge[a][0]];
  Vertex* sb = t.v[VerticesOfTriangularEdge[a][1]];
  Vertex* s1 = t.v[a];
  Vertex* s2 = t2.v[a2];
  const Icoor2 det1 = Icoor2(t.det), det2 = Icoor2(t2.det);
  Icoor2 det1n = det1, det2n = det2;
  bool swap = false;
  // The side runs from a hull vertex to the null corner. Swapping fills a notch in the hull with a
  // finite triangle, while the other triangle keeps its -1.
  if (!sa) {
    det2n = det(s2->i, sb->i, s1->i);
    swap = det2n > 0;
  } else if (!sb) {
    det1n = det(s1->i, sa->i, s2->i);
    swap = det1n > 0;
  } else if (s1 && s2) {
    det1n = det(s1->i, sa->i, s2->i);
    // Both diagonals split the same signed area. With det1=-1, det2=5 and det1n=2, det2n is 2; the
    // absolute sum falls from 6 to 4, so the inverted triangle is swapped away.
    det2n = det1 + det2 - det1n;
    if (Abs(det1n) + Abs(det2n) < Abs(det1) + Abs(det2))
      swap = true;
    else if (std::min(det1n, det2n) > 0) {
      // A flat triangle is removed whatever the metrics say.
      if (std::min(det1, det2) == 0)
        swap = true;
      else if (koption)
        swap = IsotropicSwap(sa->i, sb->i, s1->i, s2->i, det2, det2n);
      else
        swap = AnisotropicSwap(*sa, *sb, *s1, *s2, det2, det2n);
    }
  }
  if (swap) {
    SwapSides(t, a, t2, a2, s1, s2, det1n, det2n);
    return true;
  }
  ++NbUnSwap;
  t.SetFlag(a, NoSwapMark, true);
  return false;
}

// Returns the number of swaps. The turn is tracked by tp and jp, the triangle and side through
// which t was entered, because they lead back to the right triangle after a swap has changed t.
int32_t Triangles::OptimAroundVertex(Triangle& t0, int i, int koption) {
  Triangle* t = &t0;
  int j = i;  // the side opposite the vertex
  int jp = PreviousEdge[j];
  Triangle* tp = t->adj[jp];
  meshCheck(tp != nullptr, MeshCheck::WalkRim, "t->adj[j]");
  jp = t->AdjSide(jp);
  int32_t k = 0, turn = 0;
  do {
    while (SwapIfBetter(*t, j, koption)) {
      meshCheck(k++ < 20000, MeshCheck::OptimSwaps, "k++<20000");
      t = tp->adj[jp];
      j = NextEdge[tp->AdjSide(jp)];
      // The limit on the turn counts from the last swap, as each swap adds a triangle around the
      // vertex.
      turn = 0;
    }
    meshCheck(turn++ < nbt, MeshCheck::TurnNotClosed, "turn around a vertex closes");
    tp = t;
    jp = NextEdge[j];
    t = tp->adj[jp];
    meshCheck(t != nullptr, MeshCheck::WalkRim, "t->adj[j]");
    j = NextEdge[tp->AdjSide(jp)];
  } while (t != &t0);
  return k;
}

int32_t Triangles::OptimAroundVertex(Vertex& s, int koption) {
  return s.hasTriangle() ? OptimAroundVertex(*s.t, s.tIndex, koption) : 0;
}

// The two triangles lie back to back on the segment and share all three sides, so no side lacks a
// neighbour.
void Triangles::StartWithTwoOutsideTriangles(Vertex& o0, Vertex& o1) {
  Triangle& a = triangles[0];
  Triangle& b = triangles[1];
  a = Triangle();
  b = Triangle();
  a.v[1] = &o0, a.v[2] = &o1;
  b.v[1] = &o1, b.v[2] = &o0;
  a.Glue(0, &b, 0);
  a.Glue(1, &b, 2);
  a.Glue(2, &b, 1);
  a.det = b.det = -1;
  a.link = &b;
  b.link = &a;
  a.LinkCorners();
  b.LinkCorners();
  nbt = 2;
}

void Triangles::InsertVertices() {
  if (verbosity > 2) std::printf(" -- Insert initial %d vertices \n", nbv);
  currentMesh = this;
  const std::clock_t c0 = std::clock();
  if (nbv < 3) {
    std::fprintf(stderr, " All the vertices are aline \n");
    raiseMeshFatal(998);
  }
  SetInCoor();
  // While inserting, the records lie in insertion order in an array of their own, so that the
  // walks and swaps read memory in sequence; home[k] is the index the k-th inserted one has in the
  // mesh's array, where it goes back at the end.
  const bool treeWasThere = quadtree != nullptr;
  std::vector<int32_t> home = InsertionOrder(vertices, nbv, random);
  std::vector<Vertex> inOrder;
  inOrder.reserve(home.size());
  for (const int32_t k : home) inOrder.push_back(vertices[k]);  // reads that overlap
  Vertex* const own = vertices;
  vertices = inOrder.data();
  bool started = false;
  // Vertex numbers are still taken in the temporary array here, so vertices is switched back last.
  auto goHome = [&] {
    for (int32_t k = 0; k < nbv; ++k) own[home[size_t(k)]] = vertices[k];
    // Before the start, the triangles hold no pointers into the temporary array.
    if (started)
      for (int32_t i = 0; i < nbt; ++i)
        for (Vertex*& v : triangles[i].v)
          if (v) v = own + home[size_t(Number(v))];
    for (int32_t k = 0; k < nbv; ++k) ordre[k] = own + home[size_t(k)];
    if (quadtree && !treeWasThere) {
      quadtree->RenumberVertices(home.data());
      quadtree->MoveVertices(vertices, nbv, own);
    }
    vertices = own;
  };
  int64_t nbswap = 0;
  const std::clock_t c1 = std::clock();
  try {
    if (vertices[0].i == vertices[1].i) {  // two coincident starting vertices: no line through them
      std::fprintf(stderr, " bug  2\n Bug double points in \n s0 = %d s1 = %d\n", home[0], home[1]);
      raiseMeshFatal(5);
    }
    // A third vertex in line with the first two would lie strictly beyond neither outside
    // triangle, and the walk would find no place for it.
    if (det(vertices[0].i, vertices[1].i, vertices[2].i) == 0) {
      int32_t k = 3;
      while (k < nbv && det(vertices[0].i, vertices[1].i, vertices[k].i) == 0) ++k;
      if (k >= nbv) {
        std::fprintf(stderr, " All the vertices are aline \n");
        raiseMeshFatal(998);
      }
      std::swap(vertices[2], vertices[k]);
      // home must follow the exchange, or the two records would return to each other's index.
      std::swap(home[2], home[size_t(k)]);
    }
    started = true;
    StartWithTwoOutsideTriangles(vertices[0], vertices[1]);
    for (int32_t i = 2; i < nbv; ++i) {
      engine::checkInterrupt();
      Vertex& s = vertices[i];
      Icoor2 dete[3];
      // Consecutive vertices are close: the walk starts at the previous one.
      Triangle* tc = FindTriangleContaining(s.i, dete, vertices[i - 1].t);
      SplitTriangleAt(s, *tc, dete);
      nbswap += OptimAroundVertex(s, 0);
    }
    if (!treeWasThere) {  // filled in insertion order too
      quadtree = new QuadTree(this, 0);
      for (int32_t i = 0; i < nbv; ++i) quadtree->AddVertex(vertices[i]);
    }
  } catch (...) {
    // The mesh must not keep pointers into inOrder, which is destroyed on leaving.
    goHome();
    throw;
  }
  goHome();
  home = {};
  // A tree that existed before is filled only now, with vertices at their final addresses.
  if (treeWasThere)
    for (int32_t i = 0; i < nbv; ++i) quadtree->AddVertex(*ordre[i]);
  const std::clock_t c2 = std::clock();
  if (verbosity > 3)
    std::printf("    NbSwap of insertion %lld NbSwap/Nbv %g NbUnSwap %d Nb UnSwap/Nbv %g\n",
                static_cast<long long>(nbswap), double(float(nbswap) / float(nbv)), NbUnSwap,
                double(float(NbUnSwap) / float(nbv)));
  NbUnSwap = 0;
  if (verbosity > 4) {
    const double t1 = double(c1 - c0) / CLOCKS_PER_SEC, t2 = double(c2 - c1) / CLOCKS_PER_SEC;
    std::printf("    init %g initialisation,  %gs, insert point  %gs, optim \n     Init Total Cpu Time = %gs \n", t1,
                t2, 0.0, t1 + t2);
  }
}

}  // namespace zent
