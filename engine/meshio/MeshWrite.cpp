/*
 * Writes a mesh as text in keyword sections, with WriteMesh setting their order. One table links
 * the sections: SubDomainOfTriangles fills it with sub-domain indices, WriteElements replaces
 * those of the written triangles by element numbers, and HeadNumber then reads it to name the head
 * of each sub-domain. WriteElements must therefore run before the SubDomainFromMesh section.
 * Numbers are written from 1 while the arrays count from 0. A background mesh with its own file
 * adds a last group of sections through WriteSupport.
 */
#include "meshio/MeshWrite.h"

#include <cstdio>
#include <ostream>

#include "core/clerror.h"
#include "mesh/MeshGeom.h"
#include "meshio/MeshWriteElements.h"
#include "meshio/WriteQuoted.h"

namespace zent {

namespace {

// A geometry with a file is given by its quoted name alone. Otherwise it is written in full by
// WriteGeometry and closed by its own End, distinct from the End that WriteMesh puts after the
// last section.
void WriteGeometrySection(std::ostream& out, const Geometry& g) {
  out << "\n\nGeometry\n";
  if (g.onDisk) {
    writeQuoted(out, g.name.c_str()) << '\n';
    return;
  }
  out << "\"\"" << '\n' << '\n';
  out << "# BEGIN of the include geometry file because geometry is not on the disk";
  WriteGeometry(out, g) << '\n';
  out << "End" << '\n';
  out << "# END of the include geometrie file because geometry is not on the disk" << '\n';
}

// Element number the reader gives the head triangle: a quadrilateral's two triangles follow the
// Triangles section's, and its first triangle stands for it.
int32_t HeadNumber(const int32_t* table, int32_t t, int32_t triangles) {
  // The table must already hold element numbers. With 10 triangles, element 12 is the second
  // quadrilateral: the first one takes triangles 11 and 12, so the result is 10 + 2 * 2 - 1 = 13.
  // Both halves share one element number, so it does not matter which half is the head.
  const int32_t e = table[t];
  return e <= triangles ? e : triangles + 2 * (e - triangles) - 1;
}

// The mesh vertices on a background mesh read from its own file.
void WriteSupport(std::ostream& out, const Triangles& th) {
  // Sorts the vertices into three lists by where they lie on B: on a vertex, on an edge, or
  // anywhere else. The first two lists are stored in the mesh; the third is what they leave
  // unmarked, and its positions are searched for here.
  const Triangles& B = *th.BTh;
  out << "\nMeshSupportOfVertices\n" << '\n';
  writeQuoted(out, B.name.c_str()) << '\n';
  out << "\nIdentityOfMeshSupport" << '\n';
  writeQuoted(out, B.identity.c_str()) << '\n';
  out << "\nVertexOnSupportVertex" << '\n' << th.NbVertexOnBThVertex << '\n';
  std::vector<char> onSupport(th.nbv, 0);
  for (int32_t i = 0; i < th.NbVertexOnBThVertex; ++i) {
    const VertexOnBThVertexEntry& e = th.VertexOnBThVertex[i];
    onSupport[th.Number(e.vertex)] = 1;
    out << th.Number(e.vertex) + 1 << ' ' << B.Number(e.bthVertex) + 1 << '\n';
  }
  out << "\nVertexOnSupportEdge" << '\n' << th.NbVertexOnBThEdge << '\n';
  for (int32_t i = 0; i < th.NbVertexOnBThEdge; ++i) {
    const VertexOnBThEdgeEntry& e = th.VertexOnBThEdge[i];
    onSupport[th.Number(e.vertex)] = 1;
    out << th.Number(e.vertex) + 1 << ' ' << B.Number(e.bthEdge) + 1 << ' ' << e.abscissa << '\n';
  }
  // The count has to be written before the lines, so it is derived from the two lists and holds
  // only if no vertex is listed twice. With 10 vertices, 3 on vertices and 2 on edges, 5 lines are
  // announced; a vertex in both lists would give 6 lines and leave n at -1, which the final check
  // catches.
  int32_t n = th.nbv - th.NbVertexOnBThEdge - th.NbVertexOnBThVertex;
  out << "\nVertexOnSupportTriangle" << '\n' << n << '\n';
  for (int32_t k = 0; k < th.nbv; ++k) {
    if (onSupport[k]) continue;
    // The real position is converted with B's own integer coordinates, because the search runs in
    // B and not in th.
    const I2 p = B.toI2(th.vertices[k].r);
    Icoor2 dete[3];
    Triangle* t = B.FindTriangleContaining(p, dete);
    double lambda[3];
    if (t->link) {
      for (int j = 0; j < 3; ++j) lambda[j] = double(dete[j]) / t->det;
    } else {
      // The nearest boundary point: the side's ends weighted wa and wb, the opposite corner 1 - wa - wb.
      double wa, wb;
      const SideRef s = B.ProjectOnBoundary(p, t, wa, wb);
      // The side found may belong to another triangle, and the number written below must be that
      // of the triangle the weights refer to.
      t = s.t;
      lambda[VerticesOfTriangularEdge[s.a][0]] = wa;
      lambda[VerticesOfTriangularEdge[s.a][1]] = wb;
      lambda[s.a] = 1 - wa - wb;
    }
    // The weight lambda[0] is not written, as it is 1 minus the other two. Weights wa = 0.25 and
    // wb = 0.75 on a side give the opposite corner 0.
    out << k + 1 << ' ' << B.Number(t) + 1 << ' ' << lambda[1] << ' ' << lambda[2] << '\n';
    --n;
  }
  AssertFail(n != 0, "!k", __FILE__, __LINE__);
}

}  // namespace

// The elements carry their own copy of the sub-domain indices in m, so table can be overwritten
// while they are still being read. Triangles outside the domain keep their -1. The count a serves
// only the trace.
void WriteElements(std::ostream& out, const Triangles& th, int32_t* table, int32_t a) {
  const MeshElements m(th);
  if (verbosity > 9) {
    std::printf(" In Triangles::WriteElements \n   Nb of In triangles %d\n   Nb of Quadrilaterals %d\n", a - 2 * th.NbOfQuad,
                th.NbOfQuad);
    std::printf("   Nb of in+out+quad  triangles %d %d\n", th.nbt, a);
  }
  // The numbering runs on from one section to the next: after 10 triangles the first quadrilateral
  // is 11. HeadNumber relies on this to tell the two kinds apart.
  int32_t number = 0;
  if (m.triangles > 0) {
    out << "\nTriangles\n" << m.triangles << '\n';
    for (const MeshElement& e : m.elements) {
      if (e.npo != 3) continue;
      // The fourth corner of a triangle is null and is passed over.
      for (const Vertex* v : e.v) if (v) out << th.Number(v) + 1 << ' ';
      out << th.subdomains[m.subdomain[e.first]].ref << '\n';
      table[e.first] = ++number;
    }
  }
  if (m.quadrilaterals > 0) {
    out << "\nQuadrilaterals\n" << m.quadrilaterals << '\n';
    for (const MeshElement& e : m.elements) {
      if (e.npo != 4) continue;
      for (const Vertex* v : e.v) out << th.Number(v) + 1 << ' ';
      out << th.subdomains[m.subdomain[e.first]].ref << '\n';
      table[e.first] = table[e.second] = ++number;
    }
  }
}

std::ostream& WriteMesh(std::ostream& out, const Triangles& th) {
  std::vector<int32_t> table(th.nbt);
  // AssertFail takes the condition of failure, while its text states what must hold.
  AssertFail(th.nbt <= 0, "this && nbt", __FILE__, __LINE__);
  const int32_t a = th.SubDomainOfTriangles(table.data());
  out << "MeshVersionFormatted 0" << '\n';
  out << "\nDimension\n" << 2 << '\n';
  out << "\nIdentifier\n";
  writeQuoted(out, th.identity.c_str());
  WriteGeometrySection(out, *th.Gh);
  // Set here as well as in WriteGeometry, which does not run when the geometry is given by name.
  out.precision(12);
  out << "\nVertices\n" << th.nbv << '\n';
  for (int32_t i = 0; i < th.nbv; ++i) {
    const Vertex& v = th.vertices[i];
    out << v.r.x << ' ' << v.r.y << ' ' << v.ref << '\n';
  }
  out << "\nEdges\n" << th.nbe << '\n';
  for (int32_t i = 0; i < th.nbe; ++i) {
    const Edge& e = th.edges[i];
    out << th.Number(e.v[0]) + 1 << ' ' << th.Number(e.v[1]) + 1 << ' ' << e.ref << '\n';
  }
  WriteElements(out, th, table.data(), a);
  // Two triangles of the inside count belong to each quadrilateral: a = 14 with 2 quadrilaterals
  // leaves 10 plain triangles.
  const int32_t triangles = a - 2 * th.NbOfQuad;
  out << "\nSubDomainFromMesh\n" << th.NbSubDomains << '\n';
  for (int32_t k = 0; k < th.NbSubDomains; ++k) {
    const SubDomain& s = th.subdomains[k];
    out << "3 " << HeadNumber(table.data(), th.Number(s.head), triangles) << " " << "1 " << s.ref << '\n';
  }
  if (th.Gh->NbSubDomains) {
    // The mesh sub-domains found on a geometric edge; a definition the mesh skipped has none.
    int32_t n = 0;
    // The number of lines comes before them in the file, so the sub-domains with an edge are
    // counted in a first pass and written in a second.
    for (int32_t k = 0; k < th.NbSubDomains; ++k) n += th.subdomains[k].edge != nullptr;
    out << "\nSubDomainFromGeom\n" << n << '\n';
    for (int32_t k = 0; k < th.NbSubDomains; ++k) {
      const SubDomain& s = th.subdomains[k];
      if (s.edge) out << "2 " << th.Number(s.edge) + 1 << " " << s.sens << " " << s.ref << '\n';
    }
  }
  const Geometry& G = *th.Gh;
  out << "\nVertexOnGeometricVertex\n" << th.NbVerticesOnGeomVertex << '\n';
  for (int32_t i = 0; i < th.NbVerticesOnGeomVertex; ++i) {
    const GeomAnchor& v = th.VerticesOnGeomVertex[i];
    // Each anchor must be of the kind its list stands for before the matching pointer is turned
    // into a number; the edge list below makes the opposite test.
    AssertFail(!v.OnGeomVertex(), "v.OnGeomVertex()", __FILE__, __LINE__);
    out << " " << th.Number(v.vertex) + 1 << " " << G.Number(v.onGeomVertex) + 1 << '\n';
  }
  out << "\nVertexOnGeometricEdge\n" << th.NbVerticesOnGeomEdge << '\n';
  for (int32_t i = 0; i < th.NbVerticesOnGeomEdge; ++i) {
    const GeomAnchor& v = th.VerticesOnGeomEdge[i];
    AssertFail(v.OnGeomVertex(), "v.OnGeomEdge()", __FILE__, __LINE__);
    out << " " << th.Number(v.vertex) + 1 << " " << G.Number(v.onGeomEdge) + 1 << " " << v.abscissa << '\n';
  }
  int32_t onGeometry = 0;
  for (int32_t i = 0; i < th.nbe; ++i) onGeometry += th.edges[i].on != nullptr;
  out << "\nEdgeOnGeometricEdge\n" << onGeometry << '\n';
  for (int32_t i = 0; i < th.nbe; ++i)
    if (th.edges[i].on) out << i + 1 << " " << G.Number(th.edges[i].on) + 1 << '\n';
  // The support is named and not embedded, so it needs a file and a name. A mesh that is its own
  // background has no support to describe.
  if (th.BTh && th.BTh != &th && th.BTh->onDisk && !th.BTh->name.empty()) WriteSupport(out, th);
  out << "\nEnd" << '\n';
  return out;
}

}  // namespace zent
