/*
 * Fills an empty Geometry from keyword-format text. ReadGeometry takes word after word and hands
 * each to a GeometryReader, whose section() picks the method that reads that keyword's numbers
 * straight into the geometry. Later sections point into the arrays of earlier ones, so Dimension
 * comes before Vertices, Vertices before Edges, and Edges before tangents and sub-domains. A bad
 * value stops the reading at once, while a missing Vertices or Edges section is counted and raised
 * at the end.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/clerror.h"
#include "mesh/MeshGeom.h"
#include "meshio/MeshInput.h"
#include "meshio/MeshRead.h"
#include "meshio/MeshReadSupport.h"

namespace zent {

namespace {

// Reading state of one keyword-format geometry.
class GeometryReader : TextSectionReader {
public:
  GeometryReader(Geometry& g, MeshInput& in) : TextSectionReader(in), g_(g) {}

  // Handles the section of `word`; false when the word is no keyword.
  bool section(const std::string& word);
  bool ended() const { return ended_; }
  int errors() const { return errors_; }

private:
  // Turns the file's 1-based number into a 0-based index. Before Vertices nbv is 0 and no number
  // passes both checks, which keeps callers from indexing a null array.
  int readVertexNumber() {
    const int j = readInt();
    fileCheck(in_, j <= g_.nbv, "j <= nbv");
    fileCheck(in_, j > 0, "j > 0");
    return j - 1;
  }
  void vertices();
  // hVertices (1 value), MetricVertices (3) or h1h2VpVertices (4).
  void metrics(int values, const char* missing, const char* trace);
  bool edges();
  void tangents();
  void marks(int32_t kind, const char* trace);
  void subDomains();

  Geometry& g_;
  int dim_ = 0;
  // Set by metrics(); keeps edges() from replacing sizes the file gave.
  bool metricGiven_ = false;
  bool ended_ = false;
  // Metric and edge sections met before Vertices; the reading goes on past them and ReadGeometry
  // raises at the end.
  int errors_ = 0;
};

bool GeometryReader::section(const std::string& w) {
  if (w == "MeshVersionFormatted") {
    readInt();
  } else if (w == "Dimension") {
    dim_ = readInt();
    if (verbosity > 5) std::printf("     Geom Record Dimension dim = %d\n", dim_);
    fileCheck(in_, dim_ == 2, "dim ==2");
  } else if (w == "Vertices") {
    vertices();
  } else if (w == "hVertices") {
    metrics(1, "Error: the field Vertex is not found before hVertices ", "     Geom Record hVertices nbv=");
  } else if (w == "MetricVertices") {
    metrics(3, "Error: the field Vertex is not found before MetricVertices ", "     Geom Record MetricVertices nbv =");
  } else if (w == "h1h2VpVertices") {
    metrics(4, "Error: the field Vertex is not found before h1h2VpVertices ", "     Geom Record h1h2VpVertices nbv=");
  } else if (w == "MaximalAngleOfCorner" || w == "AngleOfCornerBound") {
    double degrees;
    in_ >> degrees;
    if (verbosity > 5) std::printf("     Geom Record MaximalAngleOfCorner %g\n", degrees);
    g_.MaximalAngleOfCorner = degrees * 0.017453292519943295;
  } else if (w == "Edges") {
    return edges();
  } else if (w == "TangentAtEdges" || w == "EdgesTangence") {
    tangents();
  } else if (w == "Corners") {
    marks(Corner | Required, "     Record Corner: Nb of Corner %d\n");
  } else if (w == "RequiredVertices") {
    marks(Required, nullptr);
  } else if (w == "SubDomain" || w == "SubDomainFromGeom") {
    subDomains();
  } else if (w == "End" || w == "end") {
    ended_ = true;
  } else {
    return false;
  }
  return true;
}

void GeometryReader::vertices() {
  fileCheck(in_, dim_ == 2, "dim ==2");
  fileCheck(in_, !g_.vertices, "vertices given once");
  const int n = readCount(3, "nbvx >= nbv");
  g_.nbvx = g_.nbv = g_.nbInitVertices = n;
  g_.vertices = new GeomVertex[n];
  if (verbosity > 5) std::printf("     Geom Record Vertices nbv = %dvertices = %p\n", n, static_cast<void*>(g_.vertices));
  for (int32_t i = 0; i < n; ++i) {
    GeomVertex& v = g_.vertices[i];
    ReadPosition(in_, v);
    v.ref = readInt();
  }
  // Needed before vertices[0] is used, because a count of 0 passes readCount.
  fileCheck(in_, n > 0, "nbv > 0");
  R2 lo = g_.vertices[0].r, hi = lo;
  for (int32_t i = 1; i < n; ++i) {
    const R2& r = g_.vertices[i].r;
    lo = R2(std::min(lo.x, r.x), std::min(lo.y, r.y));
    hi = R2(std::max(hi.x, r.x), std::max(hi.y, r.y));
  }
  // The box grows by 5% on each side, and coefIcoor maps its longer side to 8388608 units. Points
  // spanning 10 by 4 get margins of 0.5 and 0.2, a box of 11 by 4.4 and a scale of 8388608 / 11,
  // about 762601.
  const R2 margin = (hi - lo) * 0.05;
  g_.pmin = lo - margin;
  g_.pmax = hi + margin;
  g_.coefIcoor = 8388608 / std::max(g_.pmax.x - g_.pmin.x, g_.pmax.y - g_.pmin.y);
  // Points that all coincide give a box of size 0 and so an infinite scale, which is refused here.
  fileCheck(in_, g_.coefIcoor > 0 && std::isfinite(g_.coefIcoor), "coefIcoor >0");
  if (verbosity >= 6)
    std::printf("     Geom: min=[%g,%g]max =[%g,%g] hmin = %g\n", g_.pmin.x, g_.pmin.y, g_.pmax.x, g_.pmax.y,
                2 / g_.coefIcoor);
}

// Reads one group of numbers per vertex, with no count in front. Without vertices nbv is 0, so
// nothing is read here and ReadGeometry passes over the numbers as unknown words.
void GeometryReader::metrics(int values, const char* missing, const char* trace) {
  if (!g_.vertices) {
    std::fprintf(stderr, "%s%s\n", missing, g_.name.c_str());
    ++errors_;
  }
  if (verbosity > 5) std::printf("%s%d\n", trace, g_.nbv);
  metricGiven_ = true;
  for (int32_t i = 0; i < g_.nbv; ++i) {
    float a[4];
    for (int k = 0; k < values; ++k) in_ >> a[k];
    Metric m;
    if (values == 1) {
      m = Metric::Isotropic(a[0]);
    } else if (values == 3) {
      m = Metric(a[0], a[1], a[2]);
    } else {
      // The size a[0] holds along (vx, vy) and a[1] across it. Sizes 0.5 and 2 along (1, 0) give p
      // = 4, q = 0.25 and the metric 4, 0, 0.25. The direction is used as given, so it must have
      // unit length for the sizes to hold.
      const double p = 1 / (double(a[0]) * a[0]), q = 1 / (double(a[1]) * a[1]);
      const double vx = a[2], vy = a[3];
      m = Metric(vx * vx * p + vy * vy * q, (p - q) * vx * vy, vy * vy * p + vx * vx * q);
    }
    // A positive first entry and a positive determinant make a symmetric 2 by 2 matrix positive
    // definite.
    fileCheck(in_, std::isfinite(m.a11) && std::isfinite(m.a21) && std::isfinite(m.a22) && m.a11 > 0 && m.det() > 0,
              "positive definite metric");
    g_.vertices[i].m = m;
  }
}

bool GeometryReader::edges() {
  if (!g_.vertices) {
    std::fprintf(stderr, "Error: the field edges is not found before MetricVertices %s\n", g_.name.c_str());
    ++errors_;
    return false;  // its numbers are skipped as unknown words
  }
  fileCheck(in_, !g_.edges, "edges given once");
  const int n = readCount(3, "Nb of Edge");
  if (verbosity > 5) std::printf("     Record Edges: Nb of Edge %d\n", n);
  g_.nbe = n;
  g_.edges = new GeomEdge[n];
  double hmin = std::numeric_limits<double>::infinity();
  for (int32_t k = 0; k < n; ++k) {
    GeomEdge& e = g_.edges[k];
    const int i = readVertexNumber(), j = readVertexNumber();
    fileCheck(in_, i != j, "i != j");
    e.v[0] = g_.vertices + i;
    e.v[1] = g_.vertices + j;
    e.ref = readInt();
    e.AdjEnd[0] = e.AdjEnd[1] = -1;
    // (d, d) is the dot product of d with itself, so its root is the edge length; hmin only serves
    // the trace.
    const R2 d = e.v[1]->r - e.v[0]->r;
    hmin = std::min(hmin, std::sqrt((d, d)));
  }
  // Only a metric section placed before Edges is known here; one placed after it still overwrites
  // these sizes.
  if (!metricGiven_) g_.SetMetricsFromEdgeLengths();
  if (verbosity >= 4) std::printf("     Geom Hmin %g\n", hmin);
  return true;
}

// Each entry is an edge number, an end and a vector: edge 3, end 2 goes to edges[2].tangent[1].
// Before Edges nbe is 0, so the range checks refuse any entry before the null array is indexed.
void GeometryReader::tangents() {
  const int n = readCount(4, "Nb of TangentAtEdges");
  if (verbosity > 5) std::printf("     Record TangentAtEdges: Nb of Edge %d\n", n);
  for (int k = 0; k < n; ++k) {
    const int i = readInt(), e = readInt();
    double tx, ty;
    in_ >> tx >> ty;
    fileCheck(in_, i <= g_.nbe, "i <= nbe");
    fileCheck(in_, i > 0, "i > 0");
    fileCheck(in_, e == 1 || e == 2, "j == 1 || j==2");
    fileCheck(in_, std::isfinite(tx) && std::isfinite(ty), "finite tangent");
    g_.edges[i - 1].tangent[e - 1] = R2(tx, ty);
  }
}

// The flags are or-ed in, so a vertex listed in both marking sections keeps all its marks in
// either order.
void GeometryReader::marks(int32_t kind, const char* trace) {
  const int n = readCount(1, "Nb of Corner");
  if (trace && verbosity > 5) std::printf(trace, n);
  for (int k = 0; k < n; ++k) g_.vertices[readVertexNumber()].kind |= kind;
}

void GeometryReader::subDomains() {
  fileCheck(in_, !g_.subdomains, "sub-domains given once");
  const int n = readCount(4, "NbSubDomains");
  g_.NbSubDomains = n;
  if (n) g_.subdomains = new GeomSubDomain[n];
  for (int k = 0; k < n; ++k) {
    const int i0 = readInt(), i1 = readInt(), sens = readInt(), ref = readInt();
    fileCheck(in_, i0 == 2, "i0 == 2");
    fileCheck(in_, i1 <= g_.nbe && i1 > 0, "i1<=nbe && i1>0");
    g_.subdomains[k] = {g_.edges + i1 - 1, sens, ref};
  }
}

}  // namespace

void ReadGeometry(Geometry& g, MeshInput& in, const char* name) {
  if (verbosity > 1) std::printf(" -- ReadGeometry %s\n", name);
  fileCheck(in, g.empty(), "empty()");
  // With the counts at 0, the range checks refuse numbers that refer to a section not read yet.
  g.nbvx = g.nbtx = g.nbv = g.nbt = g.nbInitVertices = g.nbe = g.NbSubDomains = g.NbCurves = 0;
  g.name = name;
  GeometryReader reader(g, in);
  bool skipping = false;
  while (in.good()) {
    in.skipSpace();
    if (!in.good()) break;
    const std::string word = in.readWord();
    if (reader.section(word)) {
      skipping = false;
      // Stops right after End, which leaves the rest of an inline geometry's stream to the mesh
      // reader. Without End the loop would take the mesh's own sections for geometry.
      if (reader.ended()) break;
    } else {
      if (!skipping && verbosity >= 4)
        std::printf("    Warning we skip the field %s at line %d\n", word.c_str(), in.line());
      // One warning covers a whole unknown section, since its numbers come through here as further
      // unknown words.
      skipping = true;
    }
    in.skipSpace();
  }
  int errors = reader.errors();
  if (!g.nbv) {
    std::fprintf(stderr, "Error: the field Vertex is not found in %s\n", name);
    ++errors;
  }
  if (!g.nbe) {
    std::fprintf(stderr, "Error: the field Edges is not found in %s\n", name);
    ++errors;
  }
  if (errors) raiseMeshFatal(1);
}

void ReadGeometry(Geometry& g, const char* name) {
  g.onDisk = 1;
  if (verbosity > 1) std::printf(" -- ReadGeometry %s\n", name);
  MeshInput in(name);
  ReadGeometry(g, in, name);
}

}  // namespace zent
