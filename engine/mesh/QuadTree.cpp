#include "mesh/QuadTree.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "mesh/Mesh2.h"
#include "mesh/MeshCheck.h"
#include "mesh/Rebase.h"

namespace zent {

namespace {

// A power of two, so that after each halving the child holding a point is read from one bit of x
// and one of y. With half side 8, the point (9, 3) goes to child 1.
constexpr Icoor1 kRootSide = Icoor1(1) << 30;
// The side can be halved 30 times before it reaches 1, so a path from root to leaf, or a search
// stack with one frame per level, fits in 32 entries.
constexpr int kMaxDepth = 32;

inline int ChildIndex(const I2& p, Icoor1 l) { return ((p.x & l) ? 1 : 0) | ((p.y & l) ? 2 : 0); }
inline Icoor1 LinfDistance(const I2& a, Icoor1 x, Icoor1 y) {
  return std::max(std::abs(a.x - x), std::abs(a.y - y));
}

}  // namespace

QuadTree::QuadTree(Triangles* th, int32_t count) : boxesPerChunk(th->nbvx / 8 + 10), mesh(th) {
  root = NewQuadBox();
  const int32_t n = count < 0 ? th->nbv : count;
  try {
    for (int32_t i = 0; i < n; ++i) AddVertex(th->vertices[i]);
  } catch (...) {
    FreeChunks();  // no destructor runs for a tree that failed to build
    throw;
  }
}

QuadTree::~QuadTree() { FreeChunks(); }

void QuadTree::FreeChunks() {
  while (sb) {
    QuadBoxStorage* next = sb->next;
    delete[] sb->boxes;
    delete sb;
    sb = next;
  }
}

int64_t QuadTree::bytes() const {
  int64_t s = sizeof(*this);
  for (const QuadBoxStorage* c = sb; c; c = c->next) s += sizeof(QuadBoxStorage) + int64_t(c->size) * sizeof(QuadBox);
  return s;
}

// Internal boxes have a negative n, so the inner loop skips them and the child pointers sharing
// the union stay untouched.
void QuadTree::MoveVertices(const Vertex* from, int64_t n, Vertex* to) {
  for (QuadBoxStorage* c = sb; c; c = c->next)
    for (QuadBox* b = c->boxes; b != c->bc; ++b)
      for (int k = 0; k < b->n; ++k) b->v[k] = Rebase(b->v[k], from, n, to);
}

// Boxes are not rebuilt, so each vertex must keep its integer position when its index changes. The
// stored pointers must still refer to mesh->vertices here, since the old index is computed from
// them.
void QuadTree::RenumberVertices(const int32_t* home) {
  for (QuadBoxStorage* c = sb; c; c = c->next)
    for (QuadBox* b = c->boxes; b != c->bc; ++b)
      for (int k = 0; k < b->n; ++k) b->v[k] = mesh->vertices + home[mesh->Number(b->v[k])];
}

QuadTree::QuadBox* QuadTree::NewQuadBox() {
  // A starting size of 20 boxes gives chunks of 20, 20, 20 and then 30, because half of the 60
  // boxes allocated by then exceeds 20.
  if (!sb || sb->bc == sb->end) {
    // Chunks grow with the tree, whose mesh may grow past the capacity it started with.
    boxesPerChunk = std::max(boxesPerChunk, NbQuadBoxAllocated / 2);
    QuadBox* boxes = new QuadBox[boxesPerChunk];
    sb = new QuadBoxStorage{boxes, boxes, boxes + boxesPerChunk, boxesPerChunk, sb};
  }
  meshCheck(sb->bc->n == 0, MeshCheck::QuadTreeFreshBox, "sb && (sb->bc->n == 0)");
  ++NbQuadBoxAllocated;
  return sb->bc++;
}

int QuadTree::SharedFinger(uint32_t differ) const {
  // The box at depth k, of side 2^(30-k), is chosen by the bits 2^29 to 2^(30-k) of the position:
  // two points share the boxes above the highest of these bits in which they differ.
  differ &= uint32_t(kRootSide - 1);
  return std::min(fingerDepth, differ ? std::countl_zero(differ) - 1 : kMaxDepth);
}

void QuadTree::AddVertex(Vertex& w) {
  // The counts of the internal boxes on the way are raised only once the vertex has found its
  // place, so that a refused vertex leaves the tree as it was.
  QuadBox** path = finger;
  int depth = SharedFinger(uint32_t(w.i.x ^ fingerAt.x) | uint32_t(w.i.y ^ fingerAt.y));
  QuadBox** pb = depth ? &path[depth - 1]->b[ChildIndex(w.i, kRootSide >> depth)] : &root;
  Icoor1 l = kRootSide >> depth;
  QuadBox* b;
  fingerDepth = depth;  // what stays true if the vertex is refused
  fingerAt = w.i;
  while ((b = *pb) && b->n < 0) {
    path[depth++] = b;
    l >>= 1;
    pb = &b->b[ChildIndex(w.i, l)];
  }
  fingerDepth = depth;
  if (b) {
    for (int k = 0; k < b->n; ++k)
      if (b->v[k] == &w) return;
    if (b->n == 4) {
      bool allSame = true;
      for (int k = 0; k < 4; ++k) allSame = allSame && b->v[k]->i == w.i;
      // Splitting can never separate five vertices at one position.
      meshCheck(!allSame, MeshCheck::QuadTreeSide, "l");
    }
  }
  while (b && b->n == 4) {
    meshCheck(l > 1, MeshCheck::QuadTreeSide, "l");
    Vertex* v4[4] = {b->v[0], b->v[1], b->v[2], b->v[3]};
    b->n = -4;
    l >>= 1;
    for (int k = 0; k < 4; ++k) b->b[k] = nullptr;
    for (Vertex* u : v4) {
      QuadBox*& c = b->b[ChildIndex(u->i, l)];
      if (!c) c = NewQuadBox();
      c->v[c->n++] = u;
    }
    path[depth++] = b;
    fingerDepth = depth;
    pb = &b->b[ChildIndex(w.i, l)];
    b = *pb;
  }
  if (!b) b = *pb = NewQuadBox();
  b->v[b->n++] = &w;
  for (int k = 0; k < depth; ++k) --path[k]->n;
  ++NbVerticesAdded;
}

void QuadTree::RemoveVertex(const Vertex& w) {
  fingerDepth = 0;  // an emptied internal box would read as a leaf
  QuadBox* path[kMaxDepth];
  int depth = 0;
  QuadBox* b = root;
  Icoor1 l = kRootSide;
  while (b && b->n < 0) {
    path[depth++] = b;
    l >>= 1;
    b = b->b[ChildIndex(w.i, l)];
  }
  if (!b) return;
  int k = 0;
  while (k < b->n && b->v[k] != &w) ++k;
  if (k == b->n) return;
  for (; k + 1 < b->n; ++k) b->v[k] = b->v[k + 1];
  b->v[--b->n] = nullptr;
  for (int i = 0; i < depth; ++i) ++path[i]->n;
}

Vertex* QuadTree::FindNearestVertex(Icoor1 xi, Icoor1 yi) {
  if (root->n == 0) return nullptr;
  // Clamping keeps a point outside the root inside some box, so the descent and the distance bound
  // below hold for it as well.
  const Icoor1 x = std::clamp(xi, Icoor1(0), kRootSide - 1);
  const Icoor1 y = std::clamp(yi, Icoor1(0), kRootSide - 1);
  const I2 p(x, y);
  QuadBox* b = root;
  Icoor1 l = kRootSide, x0 = 0, y0 = 0;
  while (b->n < 0) {
    const Icoor1 h = l >> 1;
    QuadBox* c = b->b[ChildIndex(p, h)];
    if (!c || c->n == 0) break;
    b = c;
    l = h;
    x0 += (p.x & h);
    y0 += (p.y & h);
  }
  ++NbQuadBoxSearched;
  // Only this leaf is examined, so a vertex just across the box border may be nearer than the one
  // returned. Callers get a close vertex, not a guaranteed nearest one.
  if (b->n > 0) {
    Vertex* best = nullptr;
    Icoor1 dbest = 0;
    for (int k = 0; k < b->n; ++k) {
      const Icoor1 d = LinfDistance(b->v[k]->i, x, y);
      ++NbVerticesSearched;
      if (!best || d < dbest) best = b->v[k], dbest = d;
    }
    return best;
  }
  // The child toward the point is empty: search the box's sub-tree within its side.
  struct Frame {
    QuadBox* b;
    int next;
    Icoor1 x0, y0, l;
  };
  Frame stack[kMaxDepth];
  int top = 0;
  stack[top++] = {b, 3, x0, y0, l};
  // The point lies in this box, so each vertex below is less than l away in both directions.
  // Starting at l thus lets the search find one, and h then shrinks to the best distance so far.
  Icoor1 h = l;
  Vertex* best = nullptr;
  while (top > 0) {
    Frame& f = stack[top - 1];
    if (f.b->n >= 0) {
      ++NbQuadBoxSearched;
      for (int k = 0; k < f.b->n; ++k) {
        const Icoor1 d = LinfDistance(f.b->v[k]->i, x, y);
        ++NbVerticesSearched;
        if (d < h) h = d, best = f.b->v[k];
      }
      --top;
      continue;
    }
    if (f.next < 0) {
      --top;
      continue;
    }
    const int k = f.next--;
    QuadBox* c = f.b->b[k];
    if (!c) continue;
    const Icoor1 s = f.l >> 1;
    const Icoor1 cx = f.x0 + ((k & 1) ? s : 0), cy = f.y0 + ((k & 2) ? s : 0);
    // A child is visited only if it meets the open square of half side h around the point; others
    // cannot improve the result.
    if (cx < Icoor2(x) + h && Icoor2(x) - h < Icoor2(cx) + s && cy < Icoor2(y) + h && Icoor2(y) - h < Icoor2(cy) + s)
      stack[top++] = {c, 3, cx, cy, s};
  }
  return best;
}

Vertex* QuadTree::FindTooClose(const Vertex& v, double threshold, Icoor1 hx, Icoor1 hy) {
  struct Frame {
    QuadBox* b;
    int next;
    Icoor1 x0, y0, l;
  };
  const Icoor2 x = v.i.x, y = v.i.y;
  if (hx <= 0 || hy <= 0) return nullptr;
  // Straight down to the smallest box holding the whole search box [lo, hi]: the search below
  // would take the same path, testing every child on the way.
  const Icoor2 lox = x - hx + 1, hix = x + hx - 1, loy = y - hy + 1, hiy = y + hy - 1;
  QuadBox* b = root;
  Icoor1 bx = 0, by = 0, l = kRootSide;
  // It starts below the boxes it shares with the last vertex added, the next one mostly near it.
  if (lox >= 0 && loy >= 0 && hix < kRootSide && hiy < kRootSide) {
    const auto fx = uint32_t(fingerAt.x), fy = uint32_t(fingerAt.y);
    const int depth = SharedFinger((uint32_t(lox) ^ fx) | (uint32_t(hix) ^ fx) | (uint32_t(loy) ^ fy) | (uint32_t(hiy) ^ fy));
    if (depth > 0) {
      b = finger[depth - 1];
      l = kRootSide >> (depth - 1);
      bx = Icoor1(fx & ~uint32_t(l - 1));
      by = Icoor1(fy & ~uint32_t(l - 1));
    }
  }
  while (b->n < 0) {
    const Icoor1 h = l >> 1;
    const Icoor2 mx = Icoor2(bx) + h, my = Icoor2(by) + h;
    const bool right = lox >= mx, up = loy >= my;
    if ((!right && hix >= mx) || (!up && hiy >= my)) break;  // the search box straddles a middle line
    QuadBox* c = b->b[(right ? 1 : 0) | (up ? 2 : 0)];
    if (!c) return nullptr;
    b = c;
    bx = Icoor1(bx + (right ? h : 0));
    by = Icoor1(by + (up ? h : 0));
    l = h;
  }
  Frame stack[kMaxDepth];
  int top = 0;
  stack[top++] = {b, 3, bx, by, l};
  while (top > 0) {
    Frame& f = stack[top - 1];
    if (f.b->n >= 0) {
      ++NbQuadBoxSearched;
      for (int k = 0; k < f.b->n; ++k) {
        Vertex* w = f.b->v[k];
        ++NbVerticesSearched;
        if (std::abs(w->i.x - v.i.x) < hx && std::abs(w->i.y - v.i.y) < hy) {
          const R2 d = v.r - w->r;
          const double la = v.m.length(d);
          if ((w->m == v.m ? la : LengthBetween(la, w->m.length(d))) < threshold) return w;
        }
      }
      --top;
      continue;
    }
    if (f.next < 0) {
      --top;
      continue;
    }
    const int k = f.next--;
    QuadBox* c = f.b->b[k];
    if (!c) continue;
    const Icoor1 s = f.l >> 1;
    const Icoor1 cx = f.x0 + ((k & 1) ? s : 0), cy = f.y0 + ((k & 2) ? s : 0);
    if (cx < x + hx && x - hx < Icoor2(cx) + s && cy < y + hy && y - hy < Icoor2(cy) + s)
      stack[top++] = {c, 3, cx, cy, s};
  }
  return nullptr;
}

}  // namespace zent
