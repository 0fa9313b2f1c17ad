/*
 * Writes the triangles inside the domain in three fixed layouts: text in blocks, Fortran binary
 * records, and text with numbered lines. MeshElements supplies the sub-domain of each triangle and
 * the inside count. Its element list is not used, so a quadrilateral comes out as its two
 * triangles.
 */
#include <ostream>

#include "mesh/Mesh2.h"
#include "meshio/FortranUnFormattedFile.h"
#include "meshio/MeshWrite.h"
#include "meshio/MeshWriteElements.h"

namespace zent {

namespace {

// Values each followed by a blank, except every tenth, followed by a line feed; then a line feed.
template <class F>
void WriteRows(std::ostream& out, int32_t n, F value) {
  // Twelve values give ten on the first line and two on the second, which the last line feed ends.
  // Ten values are followed by an empty line.
  for (int32_t k = 1; k <= n; ++k) out << value(k - 1) << (k % 10 ? ' ' : '\n');
  out << '\n';
}

// Valid only for a triangle inside the domain: outside, the index is -1 and would fall before the
// array.
int32_t Label(const Triangles& th, const MeshElements& m, int32_t t) { return th.subdomains[m.subdomain[t]].ref; }

}  // namespace

void WriteAmFmt(const Triangles& th, std::ostream& out) {
  const MeshElements m(th);
  out.precision(12);
  out << th.nbv << ' ' << m.inside << '\n';
  // Maps the k-th written triangle to its number in the mesh, so the labels follow in the same
  // order as the corners.
  std::vector<int32_t> inside;
  for (int32_t i = 0; i < th.nbt; ++i)
    if (m.subdomain[i] >= 0) inside.push_back(i);
  for (int32_t i : inside) {
    for (const Vertex* v : th.triangles[i].v) out << th.Number(v) + 1 << ' ';
    out << '\n';
  }
  for (int32_t i = 0; i < th.nbv; ++i) out << th.vertices[i].r.x << ' ' << th.vertices[i].r.y << '\n';
  WriteRows(out, m.inside, [&](int32_t k) { return Label(th, m, inside[k]); });
  WriteRows(out, th.nbv, [&](int32_t k) { return th.vertices[k].ref; });
}

void WriteAm(const Triangles& th, std::ostream& out) {
  const MeshElements m(th);
  OFortranUnFormattedFile f(out);
  f.Record();
  f << th.nbv << m.inside;
  // Everything but the two counts goes into this single record: corners, coordinates, triangle
  // labels, then vertex labels.
  f.Record();
  for (int32_t i = 0; i < th.nbt; ++i)
    if (m.subdomain[i] >= 0)
      for (const Vertex* v : th.triangles[i].v) f << th.Number(v) + 1;
  // The coordinates are narrowed to single precision here, unlike in the text formats.
  for (int32_t i = 0; i < th.nbv; ++i) f << float(th.vertices[i].r.x) << float(th.vertices[i].r.y);
  for (int32_t i = 0; i < th.nbt; ++i)
    if (m.subdomain[i] >= 0) f << Label(th, m, i);
  for (int32_t i = 0; i < th.nbv; ++i) f << th.vertices[i].ref;
  f.finish();
}

void WriteAmdba(const Triangles& th, std::ostream& out) {
  const MeshElements m(th);
  out.precision(12);
  out << th.nbv << ' ' << m.inside << '\n';
  for (int32_t i = 0; i < th.nbv; ++i) {
    const Vertex& v = th.vertices[i];
    out << i + 1 << ' ' << v.r.x << ' ' << v.r.y << ' ' << v.ref << '\n';
  }
  // Numbers the written triangles without gaps: if only triangles 0 and 3 are inside they become 1
  // and 2. ReadAmdba refuses a number above the count.
  int32_t n = 0;
  for (int32_t i = 0; i < th.nbt; ++i) {
    if (m.subdomain[i] < 0) continue;
    out << ++n;
    for (const Vertex* v : th.triangles[i].v) out << ' ' << th.Number(v) + 1;
    out << ' ' << Label(th, m, i) << '\n';
  }
  out << '\n';
}

}  // namespace zent
