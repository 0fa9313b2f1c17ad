/*
 * Fills a Triangles from the sections of a keyword-format mesh file. ReadMesh takes one word at a
 * time and gives it to KeywordMeshReader::section, which runs the matching method or reports the
 * word as unknown. The methods write straight into the mesh and rely on earlier sections: Vertices
 * needs Dimension, and later references are checked against the counts read so far. At the end
 * ReadMesh keeps the file's geometry only if it was given and no edge lacks its place on it;
 * otherwise it builds one from the mesh. Vertices, edges and triangles are numbered from 1 in the
 * file and from 0 in the arrays.
 */
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/ShortestText.h"
#include "core/clerror.h"
#include "mesh/MeshGeom.h"
#include "meshio/MeshInput.h"
#include "meshio/MeshRead.h"
#include "meshio/MeshReadSupport.h"

namespace zent {

namespace {

// Reading state of one keyword-format mesh file.
class KeywordMeshReader : TextSectionReader {
public:
  KeywordMeshReader(Triangles& th, MeshInput& in) : TextSectionReader(in), th_(th) {}

  // Handles the section of `word`; false when the word is no keyword.
  bool section(const std::string& word);
  bool ended() const { return ended_; }
  bool geometryGiven() const { return geometryGiven_; }

private:
  void dimension();
  void geometry();
  void vertices();
  void hVertices();
  void elements(bool quadrilaterals);
  void edges();
  void edgeOnGeometricEdge();
  void vertexOnGeometry(bool onVertex);
  void subDomains();
  void checkTrianglesAllowed(const char* beforeVertices);
  // Refuses a file of dimension 3 that is not a plane mesh at z = 0.
  [[noreturn]] void notPlane(const std::string& why) const;

  Triangles& th_;
  int dim_ = 0;  // 3 for a plane mesh written with z = 0, as meshio writes 3-D points
  bool geometryGiven_ = false;
  // Makes edges() leave the sizes of hVertices() alone. If Edges comes first, hVertices()
  // overwrites the metrics, so these two sections may come in either order.
  bool hVerticesGiven_ = false;
  bool ended_ = false;
};

// True means that the section's data was consumed as well. The volume element names are errors
// only in dimension 3; in dimension 2 they reach the last branch and are skipped like an unknown
// word.
bool KeywordMeshReader::section(const std::string& w) {
  if (w == "MeshVersionFormatted")
    readInt();
  else if (w == "Dimension")
    dimension();
  else if (w == "Geometry")
    geometry();
  else if (w == "Identifier")
    th_.identity = in_.readWord();
  else if (w == "hVertices")
    hVertices();
  else if (w == "Vertices")
    vertices();
  else if (w == "Triangles")
    elements(false);
  else if (w == "Quadrilaterals")
    elements(true);
  else if (w == "Edges")
    edges();
  else if (w == "EdgeOnGeometricEdge")
    edgeOnGeometricEdge();
  else if (w == "VertexOnGeometricVertex")
    vertexOnGeometry(true);
  else if (w == "VertexOnGeometricEdge")
    vertexOnGeometry(false);
  else if (w == "SubDomain" || w == "SubDomainFromMesh")
    subDomains();
  else if (w == "End")
    ended_ = true;
  else if (dim_ == 3 && (w == "Tetrahedra" || w == "Hexahedra" || w == "Prisms" || w == "Pyramids"))
    notPlane("it has " + w);
  else
    return false;
  return true;
}

void KeywordMeshReader::notPlane(const std::string& why) const {
  throw ErrorExec(Chaine(("Reading Error in the file " + th_.name + ": " + why + ": not a 2-D triangle mesh").c_str()));
}

void KeywordMeshReader::dimension() {
  dim_ = readInt();
  fileCheck(in_, dim_ == 2 || dim_ == 3, "dim ==2 or dim == 3");
}

// The word after Geometry names a file; an empty quoted word means that the geometry follows
// inline in this stream. This must come before the sections that refer to geometry items, since
// they check their numbers against Gh's counts and keep pointers into its arrays.
void KeywordMeshReader::geometry() {
  const std::string name = in_.readWord();
  fileCheck(in_, th_.Gh->empty(), "empty()");
  if (!name.empty())
    ReadGeometry(*th_.Gh, name.c_str());
  else
    ReadGeometry(*th_.Gh, in_, "");
  th_.Gh->Complete();
  geometryGiven_ = true;
}

void KeywordMeshReader::hVertices() {
  for (int32_t i = 0; i < th_.nbv; ++i) {
    float h;
    in_ >> h;
    // The second test catches sizes that are positive but too small: 1e-30 squared underflows to 0
    // in single precision, its inverse is infinite, and the file is refused.
    fileCheck(in_, h > 0 && std::isfinite(1 / (h * h)), "h > 0");
    th_.vertices[i].m = Metric::Isotropic(h);
  }
  hVerticesGiven_ = true;
}

void KeywordMeshReader::vertices() {
  fileCheck(in_, dim_ == 2 || dim_ == 3, "dim ==2 or dim == 3");
  // A record is dim_ coordinates and a label, so 3 numbers in dimension 2 and 4 in dimension 3.
  // The count is checked against the rest of the file before anything is allocated for it.
  const int n = readCount(dim_ + 1, "Nb of Vertices");
  if (verbosity > 3) std::printf("   Nb of Vertices = %d\n", n);
  AllocateMesh(in_, th_, n);
  for (int32_t i = 0; i < n; ++i) {
    Vertex& v = th_.vertices[i];
    ReadPosition(in_, v);
    if (dim_ == 3) {
      double z;
      in_ >> z;
      if (z != 0) notPlane("vertex " + std::to_string(i + 1) + " has z = " + shortestText(z));
    }
    v.ref = readInt();
  }
}

// Returns only when the dimension is known and vertices() has allocated the mesh. Otherwise the
// reading ends here, with flags 0 because the stream itself has not failed.
void KeywordMeshReader::checkTrianglesAllowed(const char* beforeVertices) {
  const char* problem = dim_ != 2 && dim_ != 3 ? "ReadMesh: Dimension <> 2" : !th_.vertices ? beforeVertices : nullptr;
  if (!problem) return;
  std::fprintf(stderr, "%s\n", problem);
  in_.reportReadError(0);
}

void KeywordMeshReader::elements(bool quadrilaterals) {
  checkTrianglesAllowed(quadrilaterals ? "ReadMesh:Quadrilaterals before Vertices" : "ReadMesh:Triangles before Vertices");
  const int n = readInt();
  if (verbosity > 3) std::printf(quadrilaterals ? "   NbOfQuad= %d\n" : "   NbOfTria = %d\n", n);
  // A quadrilateral takes two triangle slots, and triangles of earlier sections count too. With 4
  // vertices nbtx is 6: 2 quadrilaterals make 4 and pass, 3 make 6 and are refused. The sum is in
  // 64 bits because doubling a large n could overflow an int before the comparison.
  const int64_t total = int64_t(th_.nbt) + (quadrilaterals ? 2 * int64_t(n) : n);
  if (n < 0 || total >= th_.nbtx) {
    std::fprintf(stderr, "ReadMesh: We must have 2*NbOfQuad + NbOfTria  = %lld  < 2*nbv-2 =%d\n",
                 static_cast<long long>(total), th_.nbtx);
    in_.reportReadError(0);
  }
  const int corners = quadrilaterals ? 4 : 3;
  for (int e = 0; e < n; ++e) {
    int32_t v[4];
    for (int k = 0; k < corners; ++k) v[k] = readInt();
    const int32_t ref = readInt();
    if (quadrilaterals)
      AppendQuadrilateral(in_, th_, v, ref);
    else
      AppendTriangle(in_, th_, v, ref);
  }
  if (quadrilaterals) th_.NbOfQuad += n;
}

void KeywordMeshReader::edges() {
  // new Edge[n] is not null even for n = 0, so a second Edges section is refused after an empty
  // one too.
  fileCheck(in_, !th_.edges, "edges given once");
  const int n = readCount(3, "Nb of Edges");
  th_.nbe = n;
  th_.edges = new Edge[n];
  if (verbosity > 5)
    std::printf("     Record Edges: Nb of Edge %d edges %p\n", n, static_cast<void*>(th_.edges));
  // Each edge adds its length to both its ends. Without hVertices, a vertex takes the mean as its
  // size: edges of length 1 and 3 give 2. A vertex on no edge takes hmin, the shortest length.
  std::vector<float> sum(th_.nbv, 0);
  std::vector<int32_t> count(th_.nbv, 0);
  double hmin = std::numeric_limits<double>::infinity();
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i1 = readInt(), i2 = readInt();
    fileCheck(in_, i1 > 0 && i2 > 0, "i1 >0 && i2 >0");
    fileCheck(in_, i1 <= th_.nbv && i2 <= th_.nbv, "i1 <= nbv && i2 <= nbv");
    // An edge with equal ends would count twice at its vertex, and the linking below would join it
    // to itself.
    fileCheck(in_, i1 != i2, "i1 != i2");
    Edge& e = th_.edges[k];
    e.ref = readInt();
    e.v[0] = th_.vertices + i1 - 1;
    e.v[1] = th_.vertices + i2 - 1;
    const R2 d = e.v[1]->r - e.v[0]->r;
    const double l = std::sqrt((d, d));
    hmin = std::min(hmin, l);
    for (const Vertex* v : e.v) {
      sum[th_.Number(v)] += float(l);
      ++count[th_.Number(v)];
    }
  }
  if (!hVerticesGiven_)
    for (int32_t i = 0; i < th_.nbv; ++i)
      th_.vertices[i].m = Metric::Isotropic(count[i] ? double(sum[i] / float(count[i])) : hmin);
  if (verbosity > 5) std::printf("     hmin %g\n", hmin);
  // Edges meeting at a vertex of exactly two edges continue each other.
  std::vector<int32_t> first(th_.nbv, -1);
  // first[v] packs an edge and its end as 2 * k + j. With edge 0 = (1, 2) and edge 1 = (2, 3),
  // slot 1 first stores 1, meaning edge 0, end 1. Edge 1 then arrives with end 0, so edge 0 gets
  // adj[1] = edge 1 and edge 1 gets adj[0] = edge 0.
  for (int32_t k = 0; k < n; ++k)
    for (int j = 0; j < 2; ++j) {
      const int32_t v = th_.Number(th_.edges[k].v[j]);
      if (count[v] != 2) continue;
      if (first[v] < 0) {
        first[v] = 2 * k + j;
        continue;
      }
      Edge& a = th_.edges[first[v] / 2];
      a.adj[first[v] % 2] = th_.edges + k;
      th_.edges[k].adj[j] = &a;
    }
}

void KeywordMeshReader::edgeOnGeometricEdge() {
  fileCheck(in_, th_.edges != nullptr, "edges");
  const int n = readCount(2, "Nb of EdgeOnGeometricEdge");
  if (verbosity > 3) std::printf("     Record EdgeOnGeometricEdge: Nb %d\n", n);
  for (int k = 0; k < n; ++k) {
    const int i = readInt(), j = readInt();
    if (!(i > 0 && j > 0 && i <= th_.nbe && j <= th_.Gh->nbe)) {
      std::fprintf(stderr, "      Record EdgeOnGeometricEdge i=%d j = %d, nbe = %d Gh.nbe = %d\n", i, j, th_.nbe,
                   th_.Gh->nbe);
      std::fprintf(stderr, " We must have : (i>0 && j >0 && i <= nbe && j <= Gh.nbe) ");
      std::fprintf(stderr, " Fatal error in file %s line %d\n", th_.name.c_str(), in_.line());
      raiseMeshFatal(1);
    }
    // ReadMesh later looks for this pointer on each edge, so a single edge left out of the section
    // makes it drop the whole geometry.
    th_.edges[i - 1].on = th_.Gh->edges + j - 1;
  }
}

// Reads both anchor sections; the two references select the count and array to fill. A record is a
// vertex and a geometry vertex, or a vertex, a geometry edge and the abscissa on it.
void KeywordMeshReader::vertexOnGeometry(bool onVertex) {
  int32_t& count = onVertex ? th_.NbVerticesOnGeomVertex : th_.NbVerticesOnGeomEdge;
  GeomAnchor*& anchors = onVertex ? th_.VerticesOnGeomVertex : th_.VerticesOnGeomEdge;
  fileCheck(in_, !anchors, onVertex ? "VerticesOnGeomVertex given once" : "VerticesOnGeomEdge given once");
  const int n = readCount(onVertex ? 2 : 3, onVertex ? "VerticesOnGeomVertex" : "VerticesOnGeomEdge");
  if (onVertex && verbosity > 5)
    std::printf("   NbVerticesOnGeomVertex = %d\n Gh.vertices %p\n", n, static_cast<void*>(th_.Gh->vertices));
  if (!onVertex && verbosity > 3) std::printf("   NbVerticesOnGeomEdge = %d\n", n);
  if (n) anchors = new GeomAnchor[n];
  count = n;
  if (onVertex && verbosity > 7)
    std::printf("   VerticesOnGeomVertex = %p\n   Gh.vertices %p\n", static_cast<void*>(anchors),
                static_cast<void*>(th_.Gh->vertices));
  const Geometry& G = *th_.Gh;
  for (int k = 0; k < n; ++k) {
    const int i = readInt(), j = readInt();
    fileCheck(in_, i > 0 && i <= th_.nbv, "i > 0 && i <= nbv");
    fileCheck(in_, j > 0 && j <= (onVertex ? G.nbv : G.nbe), onVertex ? "j > 0 && j <= Gh.nbv" : "j > 0 && j <= Gh.nbe");
    GeomAnchor& a = anchors[k];
    a.vertex = th_.vertices + i - 1;
    if (onVertex) {
      // Outside the range 0 to 1 accepted for an edge, so it cannot be taken for a place on one.
      a.abscissa = -1;
      a.onGeomVertex = G.vertices + j - 1;
    } else {
      in_ >> a.abscissa;
      fileCheck(in_, a.abscissa >= 0 && a.abscissa <= 1, "0 <= s <= 1");
      a.onGeomEdge = G.edges + j - 1;
    }
  }
}

void KeywordMeshReader::subDomains() {
  fileCheck(in_, !th_.subdomains, "sub-domains given once");
  const int n = readCount(4, "NbSubDomains");
  th_.NbSubDomains = n;
  if (n) th_.subdomains = new SubDomain[n];
  for (int k = 0; k < n; ++k) {
    const int i3 = readInt(), head1 = readInt();
    readInt();  // the sense is not used
    const int ref = readInt();
    fileCheck(in_, i3 == 3, "i3==3");
    // The head is checked against the triangles read so far, so this section must follow them.
    // Head 1 is slot 0.
    fileCheck(in_, head1 <= th_.nbt && head1 > 0, "head < nbt && head >=0");
    const int head = head1 - 1;
    th_.subdomains[k].head = th_.triangles + head;
    th_.subdomains[k].ref = ref;
  }
}

}  // namespace

bool ReadMesh(Triangles& th, MeshInput& in, int version, double cutoff) {
  if (verbosity > 1) std::printf(" -- ReadMesh %s Version = %d\n", th.name.c_str(), version);
  KeywordMeshReader reader(th, in);
  bool skipping = false;
  // readWord clears the stream state, so the end of the file is noticed by skipSpace, before or
  // after a word. A file without End therefore stops cleanly.
  while (in.good()) {
    in.skipSpace();
    if (!in.good()) break;
    const std::string word = in.readWord();
    if (verbosity >= 10) std::printf("    %s\n", word.c_str());
    if (reader.section(word)) {
      skipping = false;
      if (reader.ended()) break;
    } else {
      // The data of an unknown section also comes through here word by word, and its numbers match
      // no keyword. Only the first word of such a run is reported.
      if (!skipping && verbosity >= 6)
        std::printf("     Warning we skip the field %s at line %d\n", word.c_str(), in.line());
      skipping = true;
    }
    in.skipSpace();
  }
  const bool edgesGiven = th.nbe > 0;
  bool onGeometry = reader.geometryGiven();
  // One edge without a place is enough to make this false; a mesh without edges keeps the geometry
  // it was given.
  for (int32_t i = 0; onGeometry && i < th.nbe; ++i) onGeometry = th.edges[i].on != nullptr;
  if (reader.geometryGiven() && !onGeometry) {
    // A geometry without the places of the mesh's boundary on it cannot guide a new mesh: the file
    // is read as a mesh without geometry.
    if (verbosity > 0)
      std::printf(" ## Warning: the file does not say where the mesh lies on its geometry: we skip the geometry\n");
    // These anchors point into the geometry released below, so they go with it.
    delete[] th.VerticesOnGeomVertex;
    delete[] th.VerticesOnGeomEdge;
    th.VerticesOnGeomVertex = th.VerticesOnGeomEdge = nullptr;
    th.NbVerticesOnGeomVertex = th.NbVerticesOnGeomEdge = 0;
    Release(th.Gh);
    th.Gh = new Geometry;
  }
  // Reached when no geometry was given and also when it was just dropped; in both cases
  // ConsGeometry works from the mesh alone.
  if (!onGeometry) {
    if (verbosity > 0)
      std::printf(" ## Warning: Mesh without geometry we construct a geometry (theta =%g degres )\n",
                  cutoff * 180 / M_PI);
    // The sub-domains are found again from the triangle labels.
    delete[] th.subdomains;
    th.subdomains = nullptr;
    th.NbSubDomains = 0;
    th.ConsGeometry(cutoff);
    th.Gh->Complete();
  }
  return edgesGiven;
}

}  // namespace zent
