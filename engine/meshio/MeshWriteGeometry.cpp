/*
 * Writes a geometry as text in keyword sections: vertices, edges, corner angle, corners,
 * sub-domains and tangents. Sections that open with a count get it from a first pass when it is
 * not stored, and corners and tangents are left out when there are none. No End is written, so a
 * caller that embeds the text adds it, as WriteGeometrySection does.
 */
#include <cmath>
#include <ostream>

#include "mesh/MeshGeom.h"
#include "meshio/MeshWrite.h"

namespace zent {

std::ostream& WriteGeometry(std::ostream& out, const Geometry& g) {
  out << "MeshVersionFormatted 0" << '\n';
  out << "\nDimension\n" << 2 << '\n';
  out.precision(12);
  out << "\nVertices\n" << g.nbv << '\n';
  for (int32_t i = 0; i < g.nbv; ++i) {
    const GeomVertex& v = g.vertices[i];
    out << v.r.x << ' ' << v.r.y << ' ' << v.ref << '\n';
  }
  out << "\nEdges\n" << g.nbe << '\n';
  for (int32_t i = 0; i < g.nbe; ++i) {
    const GeomEdge& e = g.edges[i];
    out << g.Number(e.v[0]) + 1 << ' ' << g.Number(e.v[1]) + 1 << ' ' << e.ref << '\n';
  }
  // The angle is kept in radians and written in degrees: pi / 18 gives 10.
  out << "\nAngleOfCornerBound\n" << g.MaximalAngleOfCorner * 180 / M_PI << '\n';
  int32_t corners = 0;
  for (int32_t i = 0; i < g.nbv; ++i) corners += (g.vertices[i].kind & Corner) != 0;
  if (corners) {
    out << "\nCorners\n" << corners << '\n';
    int32_t k = 0;
    // Five numbers to a line. With 7 corners the second line is left open, and the line feed that
    // starts the next section ends it.
    for (int32_t i = 0; i < g.nbv; ++i)
      if (g.vertices[i].kind & Corner) out << i + 1 << (++k % 5 ? ' ' : '\n');
  }
  out << "\nSubDomainFromGeom\n" << g.NbSubDomains << '\n';
  for (int32_t i = 0; i < g.NbSubDomains; ++i) {
    const GeomSubDomain& s = g.subdomains[i];
    out << "2 " << g.Number(s.edge) + 1 << " " << s.sens << " " << s.ref << '\n';
  }
  // A tangent is written only where it was set and the end of the edge is a corner. Both passes
  // use the same two tests, so the count matches the lines.
  auto first = [&](const GeomEdge& e) { return (e.flag & TangentA) && (e.v[0]->kind & Corner); };
  auto second = [&](const GeomEdge& e) { return (e.flag & TangentB) && (e.v[1]->kind & Corner); };
  int32_t tangents = 0;
  // Each test adds 0 or 1, so an edge with tangents at both ends counts for 2.
  for (int32_t i = 0; i < g.nbe; ++i) tangents += first(g.edges[i]) + second(g.edges[i]);
  if (tangents) {
    out << "TangentAtEdges " << tangents << '\n';
    for (int32_t i = 0; i < g.nbe; ++i) {
      const GeomEdge& e = g.edges[i];
      if (first(e)) out << i + 1 << " 1 " << e.tangent[0].x << " " << e.tangent[0].y << '\n';
      if (second(e)) out << i + 1 << " 2 " << e.tangent[1].x << " " << e.tangent[1].y << '\n';
    }
  }
  return out;
}

}  // namespace zent
