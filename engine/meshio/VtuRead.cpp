/*
 * Turns a VTK XML unstructured grid into a VtuMesh, or refuses it with a reason. ReadVtu loads the
 * whole file and passes its bytes to ParseVtu, which runs a VtuParser over them. The parser first
 * records in Storage how binary arrays are encoded, because values() decodes by those settings,
 * then reads points, cells and labels. Helpers report a problem by throwing Refusal; ParseVtu adds
 * the file name and rethrows it as ErrorExec. Sizes stated in the file are tested against limits
 * or against the data present before memory is reserved for them.
 */
#include "meshio/VtuRead.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/InputFile.h"
#include "core/RegularFile.h"
#include "core/ShortestText.h"
#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "meshio/Base64.h"
#include "meshio/XmlDocument.h"

namespace {

// VTK's own numbers for the cell kinds that mesh() accepts.
constexpr int kLine = 3, kTriangle = 5, kQuadraticEdge = 21, kQuadraticTriangle = 22;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Carries the reason alone, since the helpers do not know the file name.
struct Refusal {
  std::string why;
};
// Being noreturn, it can end a function that returns a value, as in valueType.
[[noreturn]] void refuse(const std::string& why) { throw Refusal{why}; }

const char* cellTypeName(int64_t type) {
  switch (type) {
    case 1:
      return "a vertex";
    case 2:
      return "a set of vertices";
    case 4:
      return "a polyline";
    case 6:
      return "a triangle strip";
    case 7:
      return "a polygon";
    case 8:
      return "a pixel";
    case 9:
      return "a quadrilateral";
    case 10:
      return "a tetrahedron";
    case 11:
      return "a voxel";
    case 12:
      return "a hexahedron";
    case 13:
      return "a wedge";
    case 14:
      return "a pyramid";
    case 21:
      return "a quadratic edge";
    case 22:
      return "a quadratic triangle";
    case 23:
      return "a quadratic quadrilateral";
    case 24:
      return "a quadratic tetrahedron";
    case 25:
      return "a quadratic hexahedron";
    default:
      return "a cell of another kind";
  }
}

// How the file stores its binary arrays.
struct Storage {
  // The defaults stand when the root element lacks the attribute: little-endian, 32-bit headers,
  // no compression.
  bool bigEndian = false;
  int headerBytes = 4;
  bool zlib = false;
  // A view into the parser's bytes, not a copy.
  std::string_view appended;  // the bytes after the '_' of AppendedData
  bool appendedRaw = false;
};

struct ValueType {
  int bytes;
  bool isFloat, isSigned;
};

ValueType valueType(const std::string& type, const std::string& array) {
  static const std::pair<const char*, ValueType> types[] = {{"Int8", {1, false, true}},   {"UInt8", {1, false, false}},
                                                            {"Int16", {2, false, true}},  {"UInt16", {2, false, false}},
                                                            {"Int32", {4, false, true}},  {"UInt32", {4, false, false}},
                                                            {"Int64", {8, false, true}},  {"UInt64", {8, false, false}},
                                                            {"Float32", {4, true, true}}, {"Float64", {8, true, true}}};
  for (const auto& [name, t] : types)
    if (type == name) return t;
  refuse("the array " + array + " has the type " + type + ", not a number type");
}

// Builds the value from its lowest byte up, so the result does not depend on the machine's own
// byte order. The bytes 01 02 give 513 as little-endian and 258 as big-endian.
uint64_t unsignedAt(const uint8_t* p, int bytes, bool bigEndian) {
  uint64_t v = 0;
  for (int k = 0; k < bytes; ++k) v |= uint64_t(p[bigEndian ? bytes - 1 - k : k]) << (8 * k);
  return v;
}

double valueAt(const uint8_t* p, ValueType t, bool bigEndian) {
  const uint64_t u = unsignedAt(p, t.bytes, bigEndian);
  if (t.isFloat) {
    if (t.bytes == 4) {
      float f;
      const uint32_t w = uint32_t(u);
      // Copying the bits reinterprets them without breaking the aliasing rules.
      std::memcpy(&f, &w, 4);
      return f;
    }
    double d;
    std::memcpy(&d, &u, 8);
    return d;
  }
  // A double holds 53 significant bits, so larger 64-bit integers are rounded here and below.
  if (!t.isSigned) return double(u);
  // Moves the sign bit of the narrow type to the top, then shifts back to spread it. For Int8 the
  // shift is 56, and the byte FF becomes -1.
  const int shift = 64 - 8 * t.bytes;
  return double(int64_t(u << shift) >> shift);
}

// Reads the block of an array: header then data, or header then zlib blocks; the data bytes.
std::vector<uint8_t> block(const uint8_t* p, std::size_t n, uint64_t expected, const Storage& s,
                           const std::string& array) {
  // Reads header word k, counted from 0, and refuses when it would end past the n available bytes.
  const auto header = [&](std::size_t k) {
    if ((k + 1) * s.headerBytes > n) refuse("the array " + array + " is cut short");
    return unsignedAt(p + k * s.headerBytes, s.headerBytes, s.bigEndian);
  };
  // zlib packs at most about 1032 bytes into one.
  if (expected > (s.zlib ? 1100 * uint64_t(n) + 1024 : uint64_t(n))) refuse("the array " + array + " is cut short");
  if (!s.zlib) {
    const uint64_t bytes = header(0);
    if (bytes != expected)
      refuse("the array " + array + " holds " + std::to_string(bytes) + " bytes instead of " +
             std::to_string(expected));
    // header(0) has shown that n is at least headerBytes, so the subtraction cannot wrap.
    if (n - s.headerBytes < bytes) refuse("the array " + array + " is cut short");
    return std::vector<uint8_t>(p + s.headerBytes, p + s.headerBytes + bytes);
  }
  // A compressed array starts with the number of blocks, the unpacked size of a block and that of
  // the last one, followed by the packed size of each block.
  const uint64_t blocks = header(0), blockSize = header(1);
  uint64_t last = header(2);
  // Each block has a header word of its own, so more blocks than words in the data is impossible.
  // This also bounds the loop and the header length computed below.
  if (blocks > n / s.headerBytes) refuse("the array " + array + " is cut short");
  // A last size of 0 means that the last block is full.
  if (blocks && last == 0) last = blockSize;
  // Limits both sizes before they enter the product below. With a single block, blockSize may
  // exceed the array, since only the last size counts then. For example, 80000 bytes in blocks of
  // 32768 make 3 blocks with a last one of 14464.
  if (blocks && (last > blockSize || (blocks > 1 && blockSize > expected)))
    refuse("the compressed blocks of the array " + array + " do not hold its values");
  if ((blocks ? (blocks - 1) * blockSize + last : 0) != expected)
    refuse("the compressed blocks of the array " + array + " do not hold its values");
  // The packed data follows the header directly: with 3 blocks and 4-byte words it starts at byte
  // 24.
  std::size_t at = (3 + blocks) * s.headerBytes;
  std::vector<uint8_t> out(expected);
  for (uint64_t b = 0; b < blocks; ++b) {
    const uint64_t packed = header(3 + b);
    // The min keeps the unsigned subtraction from wrapping if the header reaches past the data.
    if (packed > n - std::min<std::size_t>(n, at)) refuse("the array " + array + " is cut short");
    // uncompress takes the room available in size and puts the bytes produced there, so a block
    // that unpacks to less than its share is caught by comparing with wanted.
    uLongf size = uLongf(b + 1 == blocks ? last : blockSize);
    const uLongf wanted = size;
    if (uncompress(out.data() + b * blockSize, &size, p + at, uLong(packed)) != Z_OK || size != wanted)
      refuse("the compressed block " + std::to_string(b + 1) + " of the array " + array + " is damaged");
    at += packed;
  }
  return out;
}

class VtuParser {
 public:
  explicit VtuParser(std::string_view bytes) : bytes_(bytes) {}

  VtuMesh mesh();

 private:
  // `count` numbers of a DataArray, as doubles.
  std::vector<double> values(const XmlElement& array, uint64_t count) const;
  std::vector<double> namedValues(const XmlElement* data, std::initializer_list<const char*> names, uint64_t count,
                                  std::string& found) const;
  std::vector<int32_t> labels(const XmlElement* data, std::initializer_list<const char*> names, uint64_t count) const;

  // Not owned: the caller's bytes must outlive the parser.
  std::string_view bytes_;
  // Filled by mesh() before its first call of values().
  Storage s_;
};

// Accepts plain decimal digits only. An empty text, a sign, trailing characters such as in "12 "
// or a number beyond 64 bits is refused.
uint64_t countAttribute(const XmlElement& e, const char* key) {
  const std::string* v = e.attribute(key);
  if (!v) refuse(e.name + " has no " + key);
  uint64_t n = 0;
  const auto r = std::from_chars(v->data(), v->data() + v->size(), n);
  if (v->empty() || r.ptr != v->data() + v->size() || r.ec != std::errc())
    refuse(e.name + " has the " + key + " " + *v);
  return n;
}

std::string arrayName(const XmlElement& a) {
  const std::string* n = a.attribute("Name");
  return n ? *n : std::string("without name");
}

// Returns exactly count numbers or refuses. Text is parsed in place; the binary forms are first
// brought to a pointer and a length, which block() checks and unpacks before valueAt converts each
// item. The caller must have bounded count, as it is multiplied by the item size.
std::vector<double> VtuParser::values(const XmlElement& a, uint64_t count) const {
  const std::string name = arrayName(a);
  const std::string* type = a.attribute("type");
  if (!type) refuse("the array " + name + " has no type");
  const ValueType t = valueType(*type, name);
  const std::string* format = a.attribute("format");
  const std::string how = format ? *format : "ascii";
  std::vector<double> out;
  if (how == "ascii") {
    std::string_view text = a.text;
    // Each number needs a character and a separator, except that the last needs no separator: "1 2
    // 3" has 5 characters and 5 / 2 + 1 = 3 numbers. This bounds the reserve below by the size of
    // the text.
    if (count > text.size() / 2 + 1) refuse("the array " + name + " is cut short");
    out.reserve(count);
    std::size_t p = 0;
    for (;;) {
      while (p < text.size() && isBlank(text[p])) ++p;
      if (p >= text.size()) break;
      const std::size_t b = p;
      while (p < text.size() && !isBlank(text[p])) ++p;
      // Tested before the number is stored, so out does not grow beyond count.
      if (out.size() == count) refuse("the array " + name + " holds more than " + std::to_string(count) + " numbers");
      double v = 0;
      // from_chars ignores the locale, and the whole word must be used up, so "1.5x" is refused.
      const auto r = std::from_chars(text.data() + b, text.data() + p, v);
      if (r.ptr != text.data() + p || r.ec != std::errc())
        refuse("the array " + name + " holds " + std::string(text.substr(b, std::min<std::size_t>(p - b, 40))) +
               ", not a number");
      out.push_back(v);
    }
    if (out.size() != count)
      refuse("the array " + name + " holds " + std::to_string(out.size()) + " numbers instead of " +
             std::to_string(count));
    return out;
  }
  const uint64_t expected = count * uint64_t(t.bytes);
  std::vector<uint8_t> decoded;
  const uint8_t* p = nullptr;
  std::size_t n = 0;
  if (how == "binary" || (how == "appended" && !s_.appendedRaw)) {
    std::string_view text = a.text;
    if (how == "appended") {
      const uint64_t offset = countAttribute(a, "offset");
      if (offset > s_.appended.size()) refuse("the array " + name + " starts after the appended data");
      text = s_.appended.substr(offset);
    }
    // Appended text runs on to the end of the file, past this array's own characters, so a
    // decoding that fails is not refused there. block() then judges whether enough bytes were
    // decoded.
    if (!decodeBase64(text, decoded) && how == "binary") refuse("the array " + name + " is not in base64");
    p = decoded.data();
    n = decoded.size();
  } else if (how == "appended") {
    const uint64_t offset = countAttribute(a, "offset");
    if (offset > s_.appended.size()) refuse("the array " + name + " starts after the appended data");
    // Raw data also has no end of its own here; the header that block() reads gives the length.
    p = reinterpret_cast<const uint8_t*>(s_.appended.data()) + offset;
    n = s_.appended.size() - offset;
  } else {
    refuse("the array " + name + " has the format " + how);
  }
  const std::vector<uint8_t> data = block(p, n, expected, s_, name);
  out.resize(count);
  for (uint64_t i = 0; i < count; ++i) out[i] = valueAt(data.data() + i * t.bytes, t, s_.bigEndian);
  return out;
}

// Tries the names in order of preference, whatever their order in the file: with "label" first and
// "velmora:label" later, the latter wins if it is listed first in names. The result is empty when
// data is null or no name matches, and found is then left alone.
std::vector<double> VtuParser::namedValues(const XmlElement* data, std::initializer_list<const char*> names,
                                           uint64_t count, std::string& found) const {
  if (!data) return {};
  for (const char* wanted : names)
    for (const XmlElement& a : data->children)
      if (a.name == "DataArray" && arrayName(a) == wanted) {
        const std::string* components = a.attribute("NumberOfComponents");
        if (components && *components != "1")
          refuse("the array " + std::string(wanted) + " has " + *components + " components");
        found = wanted;
        return values(a, count);
      }
  return {};
}

std::vector<int32_t> VtuParser::labels(const XmlElement* data, std::initializer_list<const char*> names,
                                       uint64_t count) const {
  std::string found;
  const std::vector<double> v = namedValues(data, names, count, found);
  // Starts at zero, so a missing array means label 0 everywhere.
  std::vector<int32_t> out(count, 0);
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Written as a negated condition so that NaN, which fails every comparison, is refused too.
    // The accepted range is -2147483647 to 2147483647.
    if (!(v[i] == std::floor(v[i]) && std::fabs(v[i]) < 2147483648.0))
      refuse("the label " + shortestText(v[i]) + " of the array " + found + " is not a whole number of 32 bits");
    out[i] = int32_t(v[i]);
  }
  return out;
}

// The bound lies just under 2^53, up to which a double holds each whole number exactly, so the
// conversion loses nothing.
int64_t wholeNumber(double v, const char* what) {
  if (!(v == std::floor(v) && std::fabs(v) < 9.0e15)) refuse(std::string(what) + " holds " + shortestText(v));
  return int64_t(v);
}

// Works in a fixed order: storage settings, counts, points, cells, then labels. The result is
// linear: the middle point arrays stay empty, so quadratic() is false, and edgeTriangles is not
// filled either.
VtuMesh VtuParser::mesh() {
  XmlDocument doc;
  try {
    // AppendedData is named to the parser because its content may be raw bytes rather than XML.
    doc = parseXml(bytes_, "AppendedData");
  } catch (const XmlError& e) {
    refuse(e.what);
  }
  const XmlElement& root = doc.root;
  if (root.name != "VTKFile") refuse("not a VTK XML file");
  const std::string* type = root.attribute("type");
  if (!type || *type != "UnstructuredGrid")
    refuse("a VTK file of type " + (type ? *type : std::string("none")) + ", not an unstructured grid");
  if (const std::string* order = root.attribute("byte_order")) s_.bigEndian = *order == "BigEndian";
  if (const std::string* h = root.attribute("header_type")) {
    if (*h != "UInt32" && *h != "UInt64") refuse("the header type " + *h);
    s_.headerBytes = *h == "UInt64" ? 8 : 4;
  }
  if (const std::string* c = root.attribute("compressor")) {
    if (*c != "vtkZLibDataCompressor") refuse("the compressor " + *c + " (only zlib is read)");
    s_.zlib = true;
  }
  if (doc.opaqueStart != std::string_view::npos) {
    const XmlElement* appended = nullptr;
    // Follows the last child at each level down to the last element opened, which is where the
    // opaque data begins.
    for (const XmlElement* e = &root; e && !e->children.empty();) {
      appended = &e->children.back();
      e = appended;
    }
    const std::string* encoding = appended ? appended->attribute("encoding") : nullptr;
    s_.appendedRaw = encoding && *encoding == "raw";
    // Offsets of appended arrays count from the byte after the underscore.
    const std::size_t underscore = bytes_.find('_', doc.opaqueStart);
    if (underscore == std::string_view::npos) refuse("the appended data has no '_'");
    s_.appended = bytes_.substr(underscore + 1);
  }
  const XmlElement* grid = root.child("UnstructuredGrid");
  if (!grid) refuse("no UnstructuredGrid");
  std::size_t pieces = 0;
  for (const XmlElement& c : grid->children) pieces += c.name == "Piece";
  if (pieces != 1) refuse("the grid holds " + std::to_string(pieces) + " pieces instead of one");
  const XmlElement& piece = *grid->child("Piece");
  const uint64_t nv = countAttribute(piece, "NumberOfPoints"), nc = countAttribute(piece, "NumberOfCells");
  if (nv > uint64_t(zent::maxVertices)) refuse(std::to_string(nv) + " points: more than the mesh generator takes");
  // A triangulation of nv points has fewer than 2·nv triangles and 3·nv edges.
  if (nc > 5 * nv) refuse(std::to_string(nc) + " cells on " + std::to_string(nv) + " points");

  const XmlElement* points = piece.child("Points");
  const XmlElement* pointArray = points ? points->child("DataArray") : nullptr;
  if (!pointArray) refuse("no points");
  const std::string* components = pointArray->attribute("NumberOfComponents");
  // Without the attribute the points are taken to have three coordinates.
  const int dim = components && *components == "2" ? 2 : 3;
  if (components && dim == 3 && *components != "3") refuse("points of " + *components + " coordinates");
  const std::vector<double> xyz = values(*pointArray, dim * nv);

  const XmlElement* cells = piece.child("Cells");
  if (!cells) refuse("no cells");
  const XmlElement *connectivity = nullptr, *offsets = nullptr, *types = nullptr;
  // Looked up by name, as the arrays may come in any order.
  for (const XmlElement& a : cells->children) {
    const std::string n = arrayName(a);
    if (n == "connectivity") connectivity = &a;
    if (n == "offsets") offsets = &a;
    if (n == "types") types = &a;
  }
  if (!connectivity || !offsets || !types) refuse("the cells lack their connectivity, offsets or types");
  // An offset is the end of its cell in the connectivity: a triangle followed by a line gives 3
  // and 5.
  const std::vector<double> ends = values(*offsets, nc), kinds = values(*types, nc);
  // The last offset is therefore the length of the connectivity. Without cells there is no last
  // element to read.
  const int64_t nodes = nc ? wholeNumber(ends.back(), "the offsets") : 0;
  // No VTK cell has more than 27 points.
  if (nodes < 0 || uint64_t(nodes) > 27 * nc) refuse("the offsets end at " + std::to_string(nodes));
  const std::vector<double> corners = values(*connectivity, uint64_t(nodes));

  VtuMesh m;
  for (uint64_t i = 0; i < nv; ++i) {
    const double x = xyz[dim * i], y = xyz[dim * i + 1], z = dim == 3 ? xyz[dim * i + 2] : 0;
    if (!std::isfinite(x) || !std::isfinite(y))
      refuse("point " + std::to_string(i) + " has a coordinate that is not a finite number");
    // A z that is NaN is refused as well, because it compares unequal to 0.
    if (z != 0) refuse("point " + std::to_string(i) + " has z = " + shortestText(z) + ": not a 2-D mesh");
    m.x.push_back(x);
    m.y.push_back(y);
  }
  // Quadratic cells are read by their corners: the points in the middle of their sides go.
  std::vector<char> isTriangle(nc);
  std::vector<std::array<int32_t, 3>> triangles;
  std::vector<std::array<int32_t, 2>> lines;
  int64_t start = 0;
  for (uint64_t c = 0; c < nc; ++c) {
    const int64_t end = wholeNumber(ends[c], "the offsets"), kind = wholeNumber(kinds[c], "the types");
    // Together these keep size from being negative and start + k inside corners.
    if (end < start || end > nodes) refuse("the offsets are not increasing");
    const int64_t size = end - start;
    const bool triangle = kind == kTriangle || kind == kQuadraticTriangle;
    if (!triangle && kind != kLine && kind != kQuadraticEdge)
      refuse("cell " + std::to_string(c) + " is " + cellTypeName(kind) + " (VTK type " + std::to_string(kind) +
             "): a 2-D triangle mesh has only triangles and lines");
    const int64_t wanted = kind == kTriangle ? 3 : kind == kQuadraticTriangle ? 6 : kind == kLine ? 2 : 3;
    // An exact size keeps the loop below within v, whose 6 places suit the largest kind accepted.
    if (size != wanted) refuse("cell " + std::to_string(c) + " has " + std::to_string(size) + " points");
    int32_t v[6];
    for (int k = 0; k < size; ++k) {
      const int64_t p = wholeNumber(corners[start + k], "the connectivity");
      if (p < 0 || uint64_t(p) >= nv) refuse("cell " + std::to_string(c) + " has the point " + std::to_string(p));
      v[k] = int32_t(p);
    }
    start = end;
    isTriangle[c] = triangle;
    if (!triangle) {
      // Quadratic cells list their corners first, so the first two points are the ends of either
      // kind of line.
      lines.push_back({v[0], v[1]});
      continue;
    }
    // Twice the signed area, positive when the corners turn counter-clockwise. For (0,0), (0,1),
    // (1,0) it is 0 * 0 - 1 * 1 = -1, and the swap below restores the order that VtuMesh requires.
    const double det =
        (m.x[v[1]] - m.x[v[0]]) * (m.y[v[2]] - m.y[v[0]]) - (m.y[v[1]] - m.y[v[0]]) * (m.x[v[2]] - m.x[v[0]]);
    if (!(det != 0)) refuse("cell " + std::to_string(c) + " is a triangle without area");
    if (det < 0) std::swap(v[1], v[2]);
    triangles.push_back({v[0], v[1], v[2]});
  }
  // Points that are no corner (the middles of quadratic cells) are left out.
  std::vector<int32_t> renumbered(nv, -1);
  for (const auto& t : triangles)
    for (int32_t p : t) renumbered[p] = 0;
  for (const auto& e : lines)
    for (int32_t p : e) renumbered[p] = 0;
  int32_t kept = 0;
  // Packs the coordinates in place. kept - 1 never exceeds i, so no coordinate is overwritten
  // before it is read. If point 1 of four is unused, points 0, 2, 3 become 0, 1, 2.
  for (uint64_t i = 0; i < nv; ++i)
    if (renumbered[i] == 0) {
      renumbered[i] = kept++;
      m.x[kept - 1] = m.x[i];
      m.y[kept - 1] = m.y[i];
    }
  m.x.resize(kept);
  m.y.resize(kept);
  // Each corner was marked above, so no -1 can come out of the table.
  for (auto& t : triangles) m.triangles.push_back({renumbered[t[0]], renumbered[t[1]], renumbered[t[2]]});
  for (auto& e : lines) m.edges.push_back({renumbered[e[0]], renumbered[e[1]]});
  if (m.triangles.empty()) refuse("no triangle");

  const XmlElement* cellData = piece.child("CellData");
  // The mesh's own names come first, then more general ones. The last three names also stand in
  // the edge list, so one array can supply both regions and edge labels.
  const std::vector<int32_t> regions =
      labels(cellData, {"velmora:region", "region", "medit:ref", "gmsh:physical", "CellEntityIds"}, nc);
  const std::vector<int32_t> edgeLabels =
      labels(cellData, {"velmora:label", "label", "medit:ref", "gmsh:physical", "CellEntityIds"}, nc);
  // Cells are taken in file order, as when triangles and lines were collected, so each label lands
  // at the index of its own triangle or edge.
  for (uint64_t c = 0; c < nc; ++c)
    (isTriangle[c] ? m.regions : m.edgeLabels).push_back(isTriangle[c] ? regions[c] : edgeLabels[c]);
  const std::vector<int32_t> vertexLabels =
      labels(piece.child("PointData"), {"velmora:label", "label", "medit:ref"}, nv);
  // Drops the labels of the points left out, in step with the packed coordinates.
  for (uint64_t i = 0; i < nv; ++i)
    if (renumbered[i] >= 0) m.vertexLabels.push_back(vertexLabels[i]);
  return m;
}

}  // namespace

// The bytes need to live only for this call, as the mesh returned holds its own arrays.
VtuMesh ParseVtu(std::string_view bytes, const std::string& name) {
  try {
    return VtuParser(bytes).mesh();
  } catch (const Refusal& r) {
    throw ErrorExec(Chaine(("Reading Error in the file " + name + ": " + r.why).c_str()));
  }
}

VtuMesh ReadVtu(const std::string& name) {
  InputFile in;
  const char* kind = nullptr;
  // kind tells the two failures apart: when set, it names what was found instead of a regular
  // file.
  if (!in.open(name, kind))
    throw ErrorExec(Chaine(("Reading Error in the file " + name + ": " +
                            (kind ? notRegularFile(kind) : std::string("it cannot be opened")))
                               .c_str()));
  // Stream buffer iterators copy each byte, white space included, which raw appended data needs.
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw ErrorExec(Chaine(("Reading Error in the file " + name + ": it cannot be read").c_str()));
  return ParseVtu(bytes, name);
}
