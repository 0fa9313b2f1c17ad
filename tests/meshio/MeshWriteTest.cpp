/*
 * Checks the exact text or bytes that the mesh writers produce. Most tests write a small .msh
 * text, read it into a mesh with FromMsh, pass that to one writer and compare the output; the last
 * builds a Geometry by hand. Binary files are cut into 32-bit words by Words, and expected
 * positions are counted in those words, including the length word before and after each record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "MeshFileFixture.h"
#include "TempFolder.h"
#include "meshio/MeshWrite.h"

using namespace zent;

namespace {

// Mesh read from a .msh text (vertex refs and labels as given).
std::unique_ptr<Triangles> FromMsh(TempFolder& dir, const std::string& text) {
  dir.write("m.msh", text);
  std::unique_ptr<Triangles> th;
  // ASSERT cannot be used in a function that returns a value. After a failed read the result is
  // null, though the test is already marked as failed.
  EXPECT_EQ(ExecError([&] { th = ReadMeshFile("m.msh", -1); }), "(no error)");
  return th;
}

std::vector<int32_t> Words(const std::string& bytes) {
  // Rounds down: one to three bytes left at the end are ignored.
  std::vector<int32_t> w(bytes.size() / 4);
  std::memcpy(w.data(), bytes.data(), 4 * w.size());
  return w;
}

// The 12 triangles of a 3 x 2 grid of unit squares, labels 1..12.
std::string TwelveTriangles() {
  std::ostringstream s;
  s << "12 12\n";
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) s << i << ' ' << j << " 0\n";
  int label = 0;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) {
      // Vertices are numbered from 1, four to a row. The first square has a, b, c, d = 1, 2, 6, 5
      // and gives triangles 1 2 6 and 1 6 5; the last has 7, 8, 12, 11.
      const int a = 4 * j + i + 1, b = a + 1, c = a + 5, d = a + 4;
      s << a << ' ' << b << ' ' << c << ' ' << label + 1 << '\n';
      s << a << ' ' << c << ' ' << d << ' ' << label + 2 << '\n';
      label += 2;
    }
  return s.str();
}

TEST(MeshWrite, AmFmtPutsTenLabelsOnALine) {
  TempFolder dir;
  const auto th = FromMsh(dir, TwelveTriangles());
  std::ostringstream out;
  WriteAmFmt(*th, out);
  const std::string text = out.str();
  EXPECT_EQ(text.substr(0, 6), "12 12\n");
  // With 12 labels the first line is full and ends without a blank, while the short second line
  // keeps one. The 12 vertex refs, all 0, break the same way.
  EXPECT_NE(text.find("\n1 2 3 4 5 6 7 8 9 10\n11 12 \n0 0 0 0 0 0 0 0 0 0\n0 0 \n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n1 2 6 \n1 6 5 \n"), std::string::npos);
}

TEST(MeshWrite, TextFormatsWriteTwelveDigitsAndOnlyInsideTriangles) {
  TempFolder dir;
  const auto th = FromMsh(dir, "4 2\n0 0 1\n1 0 1\n1 1 2\n0.123456789012345 1 2\n1 2 3 4\n1 3 4 5\n");
  // Without outside triangles, the output below could not show that they are left out.
  ASSERT_GT(th->nbt, 2);  // the hull is filled with outside triangles
  std::ostringstream amdba, mesh;
  WriteAmdba(*th, amdba);
  EXPECT_EQ(amdba.str(), "4 2\n1 0 0 1\n2 1 0 1\n3 1 1 2\n4 0.123456789012 1 2\n1 1 2 3 4\n2 1 3 4 5\n\n");
  WriteMesh(mesh, *th);
  const std::string m = mesh.str();
  // The identifier's content is not compared; the next check resumes at its closing quote.
  EXPECT_EQ(m.rfind("MeshVersionFormatted 0\n\nDimension\n2\n\nIdentifier\n\"", 0), 0u) << m;
  EXPECT_NE(m.find("\"\n\nGeometry\n\"\"\n\n# BEGIN of the include geometry file because geometry is not on the "
                   "diskMeshVersionFormatted 0\n\nDimension\n2\n\nVertices\n4\n"),
            std::string::npos)
      << m;
  EXPECT_NE(m.find("\nEnd\n# END of the include geometrie file because geometry is not on the disk\n\nVertices\n4\n0 "
                   "0 1\n1 0 1\n1 1 2\n0.123456789012 1 2\n"),
            std::string::npos);
  EXPECT_NE(m.find("\nTriangles\n2\n1 2 3 4\n1 3 4 5\n\nSubDomainFromMesh\n2\n"), std::string::npos) << m;
  EXPECT_EQ(m.substr(m.size() - 5), "\nEnd\n");
}

TEST(MeshWrite, AmRecordsOfEightAndEightyBytes) {
  TempFolder dir;
  const auto th = FromMsh(dir, "4 2\n0 0 1\n1 0 1\n1 1 2\n0 1 2\n1 2 3 4\n1 3 4 5\n");
  {
    // The inner block closes the stream, so that the bytes are in the file before it is read.
    std::ofstream out(dir.file("o.am"), std::ios::binary);
    WriteAm(*th, out);
  }
  const std::vector<int32_t> w = Words(dir.read("o.am"));
  // The first record is 2 counts and 2 length words. The second has 2*3 vertex numbers, 4*2
  // coordinates, 2 labels and 4 refs: 20 words or 80 bytes, 22 words with its lengths.
  ASSERT_EQ(w.size(), 4u + 22);
  EXPECT_EQ(std::vector<int32_t>(w.begin(), w.begin() + 4), (std::vector<int32_t>{8, 4, 2, 8}));
  EXPECT_EQ(w[4], 80);
  EXPECT_EQ(w.back(), 80);
  EXPECT_EQ(std::vector<int32_t>(w.begin() + 5, w.begin() + 11), (std::vector<int32_t>{1, 2, 3, 1, 3, 4}));
  float y3;
  // Coordinates start at word 11 in x, y pairs, so y of the third vertex is 2*2+1 = 5 words
  // further. Copying the bytes keeps the float's bit pattern.
  std::memcpy(&y3, &w[11 + 5], 4);
  EXPECT_EQ(y3, 1.0f);
  EXPECT_EQ(std::vector<int32_t>(w.begin() + 19, w.end() - 1), (std::vector<int32_t>{4, 5, 1, 1, 2, 2}));
}

// Element words of the last record of a .nopo file, and its count words.
struct NopoFile {
  // The tests index counts as [n - 1], with n the position counted from 1.
  std::vector<int32_t> counts, elements;
  std::string out;
};

NopoFile WrittenNopo(TempFolder& dir, const Triangles& th) {
  testing::internal::CaptureStdout();
  {
    std::ofstream out(dir.file("o.nopo"), std::ios::binary);
    WriteNopo(th, out);
  }
  NopoFile f;
  f.out = testing::internal::GetCapturedStdout();
  const std::vector<int32_t> w = Words(dir.read("o.nopo"));
  // Records (each framed by two length words): 14 words, 33, 28, 1 + 2·np, 1 + lnop5.
  EXPECT_EQ(w[0], 56);
  EXPECT_EQ(w[16], 132);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&w[17 + 29]), 4), "NOPO");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&w[17 + 23]), 24), "created with ZENT       ");
  // The third record's length is word 51 and its data starts at 52; its first word is left out,
  // leaving 27 counts.
  f.counts.assign(w.begin() + 53, w.begin() + 80);
  const int32_t np = f.counts[22 - 1];
  // The fourth record's length is word 81, followed by 1 + 2*np words and a closing length, then
  // the fifth record's opening length. Its data thus starts at 85 + 2*np, with the number of
  // element words first.
  const size_t elements = 85 + 2 * np;
  EXPECT_EQ(w[elements], w.back() / 4 - 1);
  f.elements.assign(w.begin() + elements + 1, w.end() - 1);
  return f;
}

TEST(MeshWrite, NopoElementWordsCarryTheirReferences) {
  TempFolder dir;
  const auto plain = FromMsh(dir, "4 2\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n1 2 3 0\n1 3 4 0\n");
  NopoFile f = WrittenNopo(dir, *plain);
  // Each triangle takes 7 words when it has no references, ending with its three vertex numbers;
  // two of them make the 14 of lnop5.
  EXPECT_EQ(f.elements, (std::vector<int32_t>{3, 0, 1, 3, 1, 2, 3, 3, 0, 1, 3, 1, 3, 4}));
  EXPECT_EQ(f.counts[26 - 1], 14);  // lnop5
  EXPECT_EQ(f.counts[14 - 1], 0);   // nef
  EXPECT_EQ(f.counts[2 - 1], 0);    // ndsr
  EXPECT_EQ(f.counts[24 - 1], 4);   // lpgdn: 1 + (4 - 1)
  EXPECT_NE(f.out.find(" lnop5      = 14\n nbquad     = 0\n nbtrai     = 2\n"), std::string::npos) << f.out;
  EXPECT_NE(f.out.find(" e[ 0 @0]= 3 0 1 3 1 2 3\n e[ 1 @7]= 3 0 1 3 1 3 4\n"), std::string::npos) << f.out;

  // Vertex refs 1 (and one -2) with no labelled side: code 3; labelled sides: code 2.
  const auto refs = FromMsh(dir, "4 2\n0 0 1\n1 0 1\n1 1 -2\n0 1 1\n1 2 3 0\n1 3 4 0\n");
  // Now 7 more words follow the vertex numbers: the code, three side refs and three vertex refs.
  // In triangle 1 2 3 the sides give 1, 2, 0: side 2-3 has ref -2, which is written as 2, and the
  // diagonal 3-1 has no label.
  f = WrittenNopo(dir, *refs);
  // The boundary Edges take the smaller ref of their ends: 1 or -2.
  EXPECT_EQ(f.elements, (std::vector<int32_t>{3, 7, 1, 3, 1, 2, 3, 2, 1, 2, 0, 1, 1, 2,  //
                                              3, 7, 1, 3, 1, 3, 4, 2, 0, 2, 1, 1, 2, 1}));
  EXPECT_EQ(f.counts[14 - 1], 2);
  EXPECT_EQ(f.counts[2 - 1], 2);
}

TEST(MeshWrite, GeometryWithoutCornersHasNoCornerOrTangentSection) {
  Geometry g;
  g.nbv = 3;
  g.vertices = new GeomVertex[3];
  g.vertices[1].r = {1, 0};
  g.vertices[2].r = {0, 1};
  g.nbe = 1;
  g.edges = new GeomEdge[1];
  g.edges[0].v[0] = g.vertices;
  g.edges[0].v[1] = g.vertices + 1;
  // Both ends carry a tangent flag, but no vertex is a corner yet, so no tangent may be written.
  g.edges[0].flag = TangentA | TangentB;
  std::ostringstream out;
  WriteGeometry(out, g);
  EXPECT_EQ(out.str(), "MeshVersionFormatted 0\n\nDimension\n2\n\nVertices\n3\n0 0 0\n1 0 0\n0 1 0\n\nEdges\n1\n1 2 0\n"
                       "\nAngleOfCornerBound\n10\n\nSubDomainFromGeom\n0\n");
  // Only the first end becomes a corner, so one tangent is written although both flags are set:
  // edge 1, end 1, then its two components.
  g.vertices[0].kind = Corner;
  g.edges[0].tangent[0] = {0.5, 0.25};
  std::ostringstream corner;
  WriteGeometry(corner, g);
  EXPECT_NE(corner.str().find("\nCorners\n1\n1 \nSubDomainFromGeom\n0\nTangentAtEdges 1\n1 1 0.5 0.25\n"),
            std::string::npos)
      << corner.str();
}

}  // namespace
