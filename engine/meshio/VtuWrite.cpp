/*
 * Writes a mesh and its fields as one piece of a VTK unstructured grid. WriteVtu prints the tags
 * and builds, section by section, the flat arrays the format wants; ArrayWriter prints each as one
 * DataArray, taking the type name from the element type and the form from the encoding. The cells
 * are the triangles followed by the edges, and every cell array keeps that order, so entry nt + k
 * belongs to edge k.
 */
#include "meshio/VtuWrite.h"

#include <bit>
#include <cstdint>
#include <string>

#include "core/ShortestText.h"
#include "meshio/Base64.h"
#include "meshio/XmlText.h"

namespace {

constexpr std::uint8_t kLineCell = 3, kTriangleCell = 5, kQuadraticEdgeCell = 21, kQuadraticTriangleCell = 22;

// Only the specialisations have a body, so an array of another element type does not build.
template <class T>
constexpr const char* typeName();
template <>
constexpr const char* typeName<double>() {
  return "Float64";
}
template <>
constexpr const char* typeName<std::int32_t>() {
  return "Int32";
}
template <>
constexpr const char* typeName<std::uint8_t>() {
  return "UInt8";
}

class ArrayWriter {
 public:
  ArrayWriter(std::ostream& out, VtuEncoding encoding) : out_(out), encoding_(encoding) {}

  template <class T>
  void write(const char* name, int components, const std::vector<T>& values) {
    out_ << "        <DataArray type=\"" << typeName<T>() << "\" Name=\"" << xmlEscaped(name) << '"';
    if (components > 1) out_ << " NumberOfComponents=\"" << components << '"';
    out_ << " format=\"" << (encoding_ == VtuEncoding::binary ? "binary" : "ascii") << "\">\n";
    if (encoding_ == VtuEncoding::binary) {
      Base64Writer b(out_);
      const std::uint64_t bytes = values.size() * sizeof(T);
      // The count is in bytes and 64 bits wide, as header_type in WriteVtu announces: three
      // doubles give 24.
      b.put(&bytes, sizeof bytes);
      b.put(values.data(), bytes);
      b.finish();
      out_ << '\n';
    } else {
      std::string line;
      for (std::size_t i = 0; i < values.size(); ++i) {
        if constexpr (sizeof(T) == 8)
          appendShortest(line, values[i]);
        else
          line += std::to_string(+values[i]);
        // A vector array gets one tuple a line, a scalar one eight values: ten scalars make lines
        // of 8 and 2. The final value ends its line whatever the count, so nothing stays behind in
        // line.
        const bool last = i + 1 == values.size() || (i + 1) % (components > 1 ? components : 8) == 0;
        line += last ? '\n' : ' ';
        if (last) {
          out_ << line;
          line.clear();
        }
      }
    }
    out_ << "        </DataArray>\n";
  }

 private:
  std::ostream& out_;
  VtuEncoding encoding_;
};

}  // namespace

void WriteVtu(std::ostream& out, const VtuMesh& m, const std::vector<VtuField>& fields, VtuEncoding encoding) {
  const std::size_t nv = m.x.size(), nt = m.triangles.size(), ne = m.edges.size();
  out << "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\""
      << (std::endian::native == std::endian::little ? "LittleEndian" : "BigEndian")
      << "\" header_type=\"UInt64\">\n  <UnstructuredGrid>\n    <Piece NumberOfPoints=\"" << nv << "\" NumberOfCells=\""
      << nt + ne << "\">\n";
  ArrayWriter a(out, encoding);

  out << "      <PointData>\n";
  a.write(kVtuLabelName, 1, m.vertexLabels);
  for (const VtuField& f : fields)
    if (!f.onTriangles) a.write(f.name.c_str(), 1, f.values);
  out << "      </PointData>\n      <CellData>\n";
  {
    // Edges have region 0 and triangles label 0, padding that brings both arrays to nt + ne
    // values.
    std::vector<std::int32_t> regions(m.regions), labels(nt, 0);
    regions.resize(nt + ne, 0);
    labels.insert(labels.end(), m.edgeLabels.begin(), m.edgeLabels.end());
    a.write(kVtuRegionName, 1, regions);
    a.write(kVtuLabelName, 1, labels);
  }
  for (const VtuField& f : fields) {
    if (!f.onTriangles) continue;
    std::vector<double> values(f.values);
    // An edge repeats the value of its triangle, which makes the array as long as the cell count;
    // the entries of edgeTriangles must be valid indices into f.values.
    for (std::int32_t t : m.edgeTriangles) values.push_back(f.values[t]);
    a.write(f.name.c_str(), 1, values);
  }
  out << "      </CellData>\n      <Points>\n";
  {
    // VTK points have three coordinates; z keeps the 0 it is filled with.
    std::vector<double> points(3 * nv, 0.0);
    for (std::size_t i = 0; i < nv; ++i) {
      points[3 * i] = m.x[i];
      points[3 * i + 1] = m.y[i];
    }
    a.write("Points", 3, points);
  }
  out << "      </Points>\n      <Cells>\n";
  {
    const bool q = m.quadratic();
    std::vector<std::int32_t> connectivity, offsets;
    connectivity.reserve((q ? 6 : 3) * nt + (q ? 3 : 2) * ne);
    for (std::size_t k = 0; k < nt; ++k) {
      connectivity.insert(connectivity.end(), m.triangles[k].begin(), m.triangles[k].end());
      if (q) connectivity.insert(connectivity.end(), m.triangleMiddles[k].begin(), m.triangleMiddles[k].end());
      // An offset is the end of its cell in connectivity, not the start: two linear triangles and
      // an edge give 3, 6, 8.
      offsets.push_back(std::int32_t(connectivity.size()));
    }
    for (std::size_t k = 0; k < ne; ++k) {
      connectivity.insert(connectivity.end(), m.edges[k].begin(), m.edges[k].end());
      if (q) connectivity.push_back(m.edgeMiddles[k]);
      offsets.push_back(std::int32_t(connectivity.size()));
    }
    std::vector<std::uint8_t> types(nt, q ? kQuadraticTriangleCell : kTriangleCell);
    types.resize(nt + ne, q ? kQuadraticEdgeCell : kLineCell);
    a.write("connectivity", 1, connectivity);
    a.write("offsets", 1, offsets);
    a.write("types", 1, types);
  }
  out << "      </Cells>\n    </Piece>\n  </UnstructuredGrid>\n</VTKFile>\n";
}
