// VTK XML unstructured grids: written and read back to the last bit, and refused with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/clerror.h"
#include "meshio/Base64.h"
#include "meshio/VtuRead.h"
#include "meshio/VtuWrite.h"

namespace {

// Returns "accepted" when nothing is thrown. That text contains none of the expected messages, so
// a case that is wrongly let through fails with a readable reason.
std::string refusal(const std::string& text) {
  try {
    ParseVtu(text, "t.vtu");
  } catch (const ErrorExec& e) {
    return e.what();
  }
  return "accepted";
}

// Two triangles of the unit square, the bottom and right sides as lines; awkward doubles.
VtuMesh square() {
  VtuMesh m;
  // The coordinates are hard to print exactly: 1/3 and 0.1 have no finite binary form, nextafter
  // gives the smallest positive double and 1e300 is near the upper end. Both triangles still run
  // counterclockwise, so the reader has no reason to reorder their vertices.
  m.x = {0, 1, 1, 0.1};
  m.y = {1.0 / 3, std::nextafter(0.0, 1.0), 1, 1e300};
  // Includes a negative label and the largest 32-bit integer.
  m.vertexLabels = {1, 2, -7, 2147483647};
  m.triangles = {{0, 1, 2}, {0, 2, 3}};
  m.regions = {4, -5};
  m.edges = {{0, 1}, {1, 2}};
  m.edgeLabels = {11, 12};
  // Both edges, 0-1 and 1-2, are sides of triangle 0.
  m.edgeTriangles = {0, 0};
  return m;
}

// An ASCII grid of the given points ("x y z ..."), cells (connectivity, offsets, types) and extra arrays.
std::string grid(const std::string& points, int nv, const std::string& conn, const std::string& offsets,
                 const std::string& types, int nc, const std::string& cellData = "",
                 const std::string& pointComponents = "3") {
  // The two counts are written as given and not derived from the lists, so a case can make them
  // disagree.
  return "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"0.1\">\n<UnstructuredGrid>\n"
         "<Piece NumberOfPoints=\"" +
         std::to_string(nv) + "\" NumberOfCells=\"" + std::to_string(nc) +
         "\">\n<Points><DataArray type=\"Float64\" NumberOfComponents=\"" + pointComponents + "\" format=\"ascii\">" +
         points + "</DataArray></Points>\n<Cells>\n<DataArray type=\"Int32\" Name=\"connectivity\" format=\"ascii\">" +
         conn + "</DataArray>\n<DataArray type=\"Int32\" Name=\"offsets\" format=\"ascii\">" + offsets +
         "</DataArray>\n<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">" + types +
         "</DataArray>\n</Cells>\n<CellData>" + cellData + "</CellData>\n</Piece>\n</UnstructuredGrid>\n</VTKFile>\n";
}

// Four points as x y z, counterclockwise from the origin, so 4 is the first point number out of
// range.
const std::string kSquarePoints = "0 0 0 1 0 0 1 1 0 0 1 0";

TEST(Base64, HeaderAndDataEncodedApartReadAsOneRun) {
  std::vector<std::uint8_t> bytes;
  // "AQAAAA==" is the 32-bit count 1, "Kg==" the byte 42: VTK writes such pairs one after the other.
  ASSERT_TRUE(decodeBase64("AQAAAA==Kg==", bytes));
  // The padding after the first four bytes ends a group and not the input: the 42 behind it must
  // be decoded too.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 0, 0, 0, 42}));
  bytes.clear();
  EXPECT_FALSE(decodeBase64("AQA", bytes));  // a group cut short
  // One character carries 6 bits, too few for a byte.
  EXPECT_FALSE(decodeBase64("A===", bytes));
}

TEST(VtuFile, WrittenAndReadBackToTheLastBitInBothEncodings) {
  const VtuMesh m = square();
  for (VtuEncoding e : {VtuEncoding::binary, VtuEncoding::ascii}) {
    std::ostringstream out;
    // The field u goes along with one value per vertex, among them a negative zero, a subnormal
    // number and the largest double. It must not disturb the mesh, which is what gets compared
    // below.
    WriteVtu(out, m, {{"u", false, {0.1, -0.0, 1e-310, std::numeric_limits<double>::max()}}}, e);
    const VtuMesh r = ParseVtu(out.str(), "t.vtu");
    ASSERT_EQ(r.x.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      // Compared without tolerance, since the ASCII form too must print enough digits to restore
      // the same double.
      EXPECT_EQ(r.x[i], m.x[i]);
      EXPECT_EQ(r.y[i], m.y[i]);
    }
    EXPECT_EQ(r.vertexLabels, m.vertexLabels);
    EXPECT_EQ(r.triangles, m.triangles);
    EXPECT_EQ(r.regions, m.regions);
    EXPECT_EQ(r.edges, m.edges);
    EXPECT_EQ(r.edgeLabels, m.edgeLabels);
  }
}

TEST(VtuFile, AcceptsPlaneVariants) {
  // Clockwise triangles are turned; two coordinates per point; labels under another tool's name.
  const VtuMesh r = ParseVtu(grid("0 0 1 0 1 1", 3, "0 2 1 0 1", "3 5", "5 3", 2,
                                  "<DataArray type=\"Int64\" Name=\"medit:ref\" format=\"ascii\">8 9</DataArray>", "2"),
                             "t.vtu");
  ASSERT_EQ(r.triangles.size(), 1u);
  EXPECT_EQ(r.triangles[0], (std::array<int32_t, 3>{0, 1, 2}));
  // The label array has one value per cell, in cell order; the reader splits it by type, 8 to the
  // triangle and 9 to the line.
  EXPECT_EQ(r.regions, std::vector<int32_t>{8});
  EXPECT_EQ(r.edgeLabels, std::vector<int32_t>{9});
  // Without a label array on the points, each vertex gets 0.
  EXPECT_EQ(r.vertexLabels, (std::vector<int32_t>{0, 0, 0}));
}

TEST(VtuFile, RefusesWhatIsNotAPlaneTriangleMesh) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // Labels stored as floating point numbers are judged by value: 1.5 cannot become an integer.
  const std::string label = "<DataArray type=\"Float32\" Name=\"region\" format=\"ascii\">1.5 2</DataArray>";
  // Each row breaks one thing and expects the reason by name. The offsets 3 2 6 step back at the
  // second cell, and the flat triangle has its points 0, 1 and 2 along the x axis. The rows "too
  // few" and "short" hold the same two numbers and differ only by trailing blanks, yet must give
  // different messages. In "byte count" the base64 text decodes to a 4-byte header announcing one
  // byte, with no data behind it.
  const Case cases[] = {
      {"not XML", "MeshVersionFormatted 2", "not well-formed XML"},
      {"cut short", grid(kSquarePoints, 4, "0 1 2", "3", "5", 1).substr(0, 300), "not well-formed XML"},
      {"other data set", "<VTKFile type=\"PolyData\"></VTKFile>",
       "a VTK file of type PolyData, not an unstructured grid"},
      {"quadrilateral", grid(kSquarePoints, 4, "0 1 2 3", "4", "9", 1), "cell 0 is a quadrilateral (VTK type 9)"},
      {"tetrahedron", grid(kSquarePoints, 4, "0 1 2 3", "4", "10", 1), "cell 0 is a tetrahedron (VTK type 10)"},
      {"z not 0", grid("0 0 0 1 0 0 1 1 0.5", 3, "0 1 2", "3", "5", 1), "point 2 has z = 0.5: not a 2-D mesh"},
      {"point outside", grid(kSquarePoints, 4, "0 1 4", "3", "5", 1), "cell 0 has the point 4"},
      {"offsets back", grid(kSquarePoints, 4, "0 1 2 0 2 3", "3 2 6", "5 5 5", 3), "the offsets are not increasing"},
      {"wrong size", grid(kSquarePoints, 4, "0 1 2 3", "4", "5", 1), "cell 0 has 4 points"},
      {"flat", grid("0 0 0 1 0 0 2 0 0", 3, "0 1 2", "3", "5", 1), "cell 0 is a triangle without area"},
      {"lines only", grid(kSquarePoints, 4, "0 1", "2", "3", 1), "no triangle"},
      {"too few", grid(kSquarePoints, 4, "0 1    ", "3", "5", 1),
       "the array connectivity holds 2 numbers instead of 3"},
      {"short", grid(kSquarePoints, 4, "0 1", "3", "5", 1), "the array connectivity is cut short"},
      {"text", grid(kSquarePoints, 4, "0 1 x", "3", "5", 1), "the array connectivity holds x, not a number"},
      {"label", grid(kSquarePoints, 4, "0 1 2 0 2 3", "3 6", "5 5", 2, label),
       "the label 1.5 of the array region is not a whole number of 32 bits"},
      {"lzma", "<VTKFile type=\"UnstructuredGrid\" compressor=\"vtkLZMADataCompressor\"></VTKFile>",
       "the compressor vtkLZMADataCompressor (only zlib is read)"},
      {"two pieces",
       "<VTKFile type=\"UnstructuredGrid\"><UnstructuredGrid><Piece/><Piece/></UnstructuredGrid></VTKFile>",
       "the grid holds 2 pieces instead of one"},
      {"bad base64",
       "<VTKFile type=\"UnstructuredGrid\"><UnstructuredGrid><Piece NumberOfPoints=\"3\" NumberOfCells=\"1\"><Points>"
       "<DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"binary\">AQA</DataArray></Points></Piece>"
       "</UnstructuredGrid></VTKFile>",
       "the array without name is not in base64"},
      {"byte count",
       "<VTKFile type=\"UnstructuredGrid\"><UnstructuredGrid><Piece NumberOfPoints=\"3\" NumberOfCells=\"1\"><Points>"
       "<DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"binary\">AQAAAA==</DataArray></Points></Piece>"
       "</UnstructuredGrid></VTKFile>",
       "the array without name is cut short"},
  };
  for (const Case& c : cases) {
    const std::string m = refusal(c.text);
    // Two separate searches: the first wants the file name handed to ParseVtu, the second the
    // reason, and whatever else the message holds is left free.
    EXPECT_NE(m.find("Reading Error in the file t.vtu: "), std::string::npos) << c.what << ": " << m;
    EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m;
  }
}

}  // namespace

namespace {

TEST(VtuFile, QuadraticCellsAreReadByTheirCorners) {
  // The square with the middles of its five edges as points 4 to 8, written first.
  VtuMesh m = square();
  // The five middles take the numbers 0 to 4 and the corners 5 to 8, so a reader that assumed
  // corners come first would return the wrong points.
  m.x = {0.5, 1, 0.5, 0.05, 0.5, 0, 1, 1, 0.1};
  m.y = {0, 0.5, 1, 0.5, 0.5, 0, 0, 1, 1};
  m.vertexLabels = {0, 0, 0, 0, 0, 1, 2, 3, 4};
  m.triangles = {{5, 6, 7}, {5, 7, 8}};
  // Middles follow the sides in order, first to second vertex, second to third, third to first:
  // triangle 5 6 7 has 0 on 5-6, 1 on 6-7 and 4 on 7-5. Point 4 lies on the shared diagonal and
  // occurs in both triangles.
  m.triangleMiddles = {{0, 1, 4}, {4, 2, 3}};
  m.edges = {{5, 6}, {6, 7}};
  m.edgeMiddles = {0, 1};
  // One value for each of the nine points, middles included.
  const VtuField q{"q", false, std::vector<double>(9, 1.0)};
  for (VtuEncoding e : {VtuEncoding::binary, VtuEncoding::ascii}) {
    std::ostringstream out;
    WriteVtu(out, m, {q}, e);
    const VtuMesh r = ParseVtu(out.str(), "t.vtu");
    // Only the corners remain, in file order and renumbered from 0: 5 to 8 become 0 to 3.
    // Triangles, edges and vertex labels must all follow that same renumbering.
    EXPECT_EQ(r.x, (std::vector<double>{0, 1, 1, 0.1}));
    EXPECT_EQ(r.y, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(r.vertexLabels, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(r.triangles, (std::vector<std::array<int32_t, 3>>{{0, 1, 2}, {0, 2, 3}}));
    EXPECT_EQ(r.edges, (std::vector<std::array<int32_t, 2>>{{0, 1}, {1, 2}}));
    EXPECT_EQ(r.regions, m.regions);
    EXPECT_EQ(r.edgeLabels, m.edgeLabels);
  }
}

}  // namespace
