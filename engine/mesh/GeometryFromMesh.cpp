/*
 * Builds a geometry from an existing triangle mesh, for use where no geometry was given.
 * ConsGeometry numbers the vertex pairs of edges and triangle sides, lets GlueSharedSides find
 * which triangles share them, and keeps as edges the pairs that bound or separate regions. Regions
 * are then flooded between those edges, and vertices, edges and subdomains are copied into the
 * empty Geometry. The pair numbers tie the steps together: given edges are added first, so pair p
 * below the old nbe is old edge p, and edgeOfPair leads from a pair to its new edge.
 */
#include <algorithm>
#include <functional>
#include <iostream>
#include <vector>

#include "core/clerror.h"
#include "mesh/MeshCheck.h"
#include "mesh/MeshGeom.h"
#include "mesh/SetOfEdges.h"
#include "mesh/SideGluing.h"

namespace zent {

namespace {

// The mesh's Edges become the pairs with one triangle, with two triangles of different labels, or
// given as Edges before (interior borders), in pair order; edgeOfPair maps a pair to its new Edge (-1
// when dropped).
void RebuildEdges(Triangles& th, const SetOfEdges4& pairs, const std::vector<int32_t>& st,
                  std::vector<int32_t>& edgeOfPair) {
  const int32_t npairs = pairs.nb();
  edgeOfPair.assign(npairs, -1);
  // Decodes st: a value of 0 or more is 3·triangle + side for a pair with one triangle, -2 or less
  // hides the same number for a shared pair, and -1 drops the pair. Both 7 and -9 mean side 1 of
  // triangle 2.
  auto firstSide = [&](int32_t k) { return st[k] >= 0 ? st[k] : -2 - st[k]; };
  int32_t count = 0, internal = 0;
  for (int32_t k = 0; k < npairs; ++k) {
    if (st[k] == -1) continue;
    if (st[k] >= 0) {
      edgeOfPair[k] = count++;
    } else {
      const int32_t s = firstSide(k);
      const Triangle& t = th.triangles[s / 3];
      if (t.label != t.adj[s % 3]->label || k < th.nbe) {
        edgeOfPair[k] = count++;
        ++internal;
      }
    }
  }
  if (verbosity > 4)
    std::cout << "    Nb of  ref edge " << count << " (internal " << internal << ")" << " in file " << th.nbe
              << std::endl;
  if (!count) return;
  if (verbosity > 4) std::cout << "    Construction of the edges  " << count << std::endl;
  Edge* edges = new Edge[count];
  int32_t k = 0;
  for (int32_t p = 0; p < npairs; ++p) {
    if (edgeOfPair[p] < 0) continue;
    const int32_t s = firstSide(p);
    const Triangle& t = th.triangles[s / 3];
    Edge& e = edges[k++];
    // Vertices come from the triangle's side, so the edge runs as in that triangle, even if it was
    // given the other way round.
    e.v[0] = t.v[VerticesOfTriangularEdge[s % 3][0]];
    e.v[1] = t.v[VerticesOfTriangularEdge[s % 3][1]];
    // A given edge keeps its label; a new one takes the smaller label of its ends, so 3 and 5 give
    // 3.
    e.ref = p < th.nbe ? th.edges[p].ref : std::min(e.v[0]->ref, e.v[1]->ref);
  }
  meshCheck(k == count, MeshCheck::ConsEdges, "k==nbe");
  // The old edges can go only now, as their labels were read in the loop above.
  delete[] th.edges;
  th.edges = edges;
  th.nbe = count;
}

// Edges meeting at a vertex of exactly two edges continue each other.
void LinkEdges(Triangles& th) {
  // last holds the first edge end seen at a vertex as 2·edge + end, so 9 is end 1 of edge 4; the
  // second end to arrive links the two.
  std::vector<int32_t> count(th.nbv, 0), last(th.nbv, -1);
  for (int32_t i = 0; i < th.nbe; ++i)
    for (int j = 0; j < 2; ++j) ++count[th.Number(th.edges[i].v[j])];
  for (int32_t i = 0; i < th.nbe; ++i)
    for (int j = 0; j < 2; ++j) {
      const int32_t v = th.Number(th.edges[i].v[j]);
      // At a free end or a junction no edge is the single continuation, so adj is left alone.
      if (count[v] != 2) continue;
      if (last[v] < 0) {
        last[v] = 2 * i + j;
        continue;
      }
      Edge& a = th.edges[last[v] / 2];
      const int ja = last[v] % 2;
      // AssertFail takes the condition that must not hold, the reverse of meshCheck, while its
      // text names the one that must.
      AssertFail(a.v[ja] != th.edges[i].v[j], "edges[i0].v[j0] == v", __FILE__, __LINE__);
      a.adj[ja] = th.edges + i;
      th.edges[i].adj[j] = &a;
    }
}

// Floods of neighbours with equal labels across sides that are no Edge (an interior border splits
// a region); the head of each is its first triangle with a side on an Edge, and that side is
// remembered.
void FindLabelRegions(Triangles& th, const std::function<bool(const Triangle&, int)>& onEdge,
                      std::vector<int>& headSide) {
  AssertFail(th.NbSubDomains != 0, "!NbSubDomains", __FILE__, __LINE__);
  // region is -1 until a triangle is reached. It is set when the triangle is pushed, not when
  // popped, so each enters the stack once and its region's size counts it once.
  std::vector<int32_t> region(th.nbt, -1), stack;
  std::vector<int32_t> size;
  for (int32_t i = 0; i < th.nbt; ++i) {
    if (region[i] >= 0) continue;
    const int32_t r = int32_t(size.size());
    size.push_back(0);
    region[i] = r;
    stack.push_back(i);
    while (!stack.empty()) {
      const Triangle& t = th.triangles[stack.back()];
      stack.pop_back();
      ++size[r];
      for (int j = 0; j < 3; ++j)
        if (const Triangle* u = t.adj[j]; u && region[th.Number(u)] < 0 && u->label == t.label && !onEdge(t, j)) {
          region[th.Number(u)] = r;
          stack.push_back(th.Number(u));
        }
    }
    if (verbosity > 5) std::cout << "   Nb of triangles " << size[r] << " of Subdomain " << r << " " << th.triangles[i].label << std::endl;
  }
  th.NbSubDomains = int32_t(size.size());
  if (verbosity > 3) std::cout << "   The Number of sub domain = " << th.NbSubDomains << std::endl;
  th.subdomains = new SubDomain[th.NbSubDomains];
  headSide.assign(th.NbSubDomains, -1);
  int32_t k = 0;
  // Going through the triangles in order makes the head the lowest-numbered triangle that
  // qualifies, whichever way the flood spread.
  for (int32_t i = 0; i < th.nbt; ++i) {
    Triangle& t = th.triangles[i];
    const int32_t r = region[i];
    if (headSide[r] >= 0) continue;
    for (int j = 0; j < 3; ++j)
      if (onEdge(t, j)) {
        headSide[r] = j;
        th.subdomains[r].head = &t;
        th.subdomains[r].ref = t.label;
        ++k;
        break;
      }
  }
  // Fails when a region touches no edge, since it would have no head for ConsGeometry to use.
  meshCheck(k == th.NbSubDomains, MeshCheck::ConsSubDomains, "k== NbSubDomains");
}

}  // namespace

// Needs triangles, vertices and an empty Geometry. A cutoff of 0 or more replaces the corner
// angle; a negative one keeps the Geometry's own.
void Triangles::ConsGeometry(double cutoff) {
  if (nbt <= 0 || nbv <= 0) {
    std::cerr << " Geometry from a mesh without triangle or vertex " << std::endl;
    raiseMeshFatal(101);
  }
  if (verbosity > 1) std::cout << " -- construction of the geometry from the 2d mesh " << std::endl;
  currentMesh = this;
  Geometry& G = *Gh;
  AssertFail(!G.empty(), "the geometry is empty", __FILE__, __LINE__);
  if (cutoff >= 0) G.MaximalAngleOfCorner = cutoff;
  G.name = "cons from: " + name;

  SetOfEdges4 pairs(3 * nbt, nbv);
  for (int32_t i = 0; i < nbe; ++i) pairs.addOrdered(Number(edges[i].v[0]), Number(edges[i].v[1]));
  // An edge given twice shares one pair, which leaves fewer pairs than edges and would break the
  // match between pair and edge numbers.
  if (pairs.nb() != nbe) {
    std::cerr << " Some Double edge in the mesh, the number is " << nbe << " nbe4=" << pairs.nb() << std::endl;
    raiseMeshFatal(1002);
  }
  const std::vector<int32_t> st = GlueSharedSides(*this, pairs);
  std::vector<int32_t> edgeOfPair;
  RebuildEdges(*this, pairs, st, edgeOfPair);
  LinkEdges(*this);
  std::vector<int> headSide;
  FindLabelRegions(
      *this,
      [&](const Triangle& t, int j) {
        const int32_t p = pairs.findOrdered(Number(t.v[VerticesOfTriangularEdge[j][0]]),
                                            Number(t.v[VerticesOfTriangularEdge[j][1]]));
        return p >= 0 && edgeOfPair[p] >= 0;
      },
      headSide);

  // Geometric vertices: the mesh vertices that end an Edge, in vertex order.
  std::vector<int32_t> geomVertex(nbv, -1);
  // 0 first only marks a vertex as used; the next loop replaces the mark by its number. Edges on
  // mesh vertices 2, 5 and 7 give these the numbers 0, 1 and 2.
  for (int32_t i = 0; i < nbe; ++i)
    for (const Vertex* v : edges[i].v) geomVertex[Number(v)] = 0;
  G.nbv = 0;
  for (int32_t i = 0; i < nbv; ++i)
    if (geomVertex[i] == 0) geomVertex[i] = G.nbv++;
  G.nbvx = G.nbInitVertices = G.nbv;
  G.vertices = new GeomVertex[G.nbv];
  NbVerticesOnGeomVertex = G.nbv;
  VerticesOnGeomVertex = new GeomAnchor[G.nbv];
  for (int32_t i = 0; i < nbv; ++i) {
    if (geomVertex[i] < 0) continue;
    GeomVertex& gv = G.vertices[geomVertex[i]];
    // Copies only the Vertex part; the fields that belong to the geometry are set just below.
    static_cast<Vertex&>(gv) = vertices[i];
    gv.to = nullptr;
    gv.tIndex = 0;
    gv.kind = 0;
    GeomAnchor& a = VerticesOnGeomVertex[geomVertex[i]];
    a.abscissa = -1;
    a.vertex = vertices + i;
    a.onGeomVertex = &gv;
  }
  G.nbe = nbe;
  G.edges = new GeomEdge[nbe];
  for (int32_t i = 0; i < nbe; ++i) {
    GeomEdge& ge = G.edges[i];
    ge.v[0] = G.vertices + geomVertex[Number(edges[i].v[0])];
    ge.v[1] = G.vertices + geomVertex[Number(edges[i].v[1])];
    ge.ref = edges[i].ref;
    // Geometric edge i and mesh edge i match by index, which the subdomains below rely on.
    edges[i].on = &ge;
  }
  if (verbosity > 3) std::cout << "    Nb of  vertices  = " << G.nbv << " Nb of edges = " << G.nbe << std::endl;

  G.pmin = G.pmax = G.vertices[0].r;
  for (int32_t i = 1; i < G.nbv; ++i) {
    const R2& r = G.vertices[i].r;
    G.pmin = R2(std::min(G.pmin.x, r.x), std::min(G.pmin.y, r.y));
    G.pmax = R2(std::max(G.pmax.x, r.x), std::max(G.pmax.y, r.y));
  }
  // Widens the box by 5% of its size on each side, computed once before either corner moves.
  const R2 margin = (G.pmax - G.pmin) * 0.05;
  G.pmin -= margin;
  G.pmax += margin;
  // Scales the longer side of the box to 8388608 integer units. Points spanning 10 by 4 give a box
  // of 11 by 4.4 and a factor of about 762601.
  G.coefIcoor = 8388608 / std::max(G.pmax.x - G.pmin.x, G.pmax.y - G.pmin.y);
  AssertFail(!(G.coefIcoor > 0), "Gh.coefIcoor >0", __FILE__, __LINE__);
  G.SetMetricsFromEdgeLengths();

  G.NbSubDomains = NbSubDomains;
  G.subdomains = new GeomSubDomain[NbSubDomains];
  for (int32_t k = 0; k < NbSubDomains; ++k) {
    SubDomain& sd = subdomains[k];
    const int j = headSide[k];
    const Vertex* a = sd.head->v[VerticesOfTriangularEdge[j][0]];
    const Vertex* b = sd.head->v[VerticesOfTriangularEdge[j][1]];
    const int32_t p = pairs.findOrdered(Number(a), Number(b));
    // headSide was recorded for a side lying on an edge, so the same lookup finds that edge again.
    const int32_t ie = p >= 0 ? edgeOfPair[p] : -1;
    if (ie < 0) {
      std::cerr << " Sub-domain " << k << " defined on no edge " << std::endl;
      raiseMeshFatal(103);
    }
    sd.edge = edges + ie;
    // 1 when the edge runs the way of the head triangle's side, -1 when it runs against it, as for
    // a head across an interior border from the triangle that oriented the edge.
    sd.sens = edges[ie].v[0] == a ? 1 : -1;
    G.subdomains[k] = {G.edges + ie, sd.sens, sd.ref};
  }

  // The adjacency served the label comparison and the flood and is now dropped; side keeps only
  // its SideFlags bits. This must stay after FindLabelRegions.
  for (int32_t i = 0; i < nbt; ++i) {
    Triangle& t = triangles[i];
    for (int j = 0; j < 3; ++j) {
      t.adj[j] = nullptr;
      t.side[j] = int16_t(t.side[j] & SideFlags);
    }
  }
}

}  // namespace zent
