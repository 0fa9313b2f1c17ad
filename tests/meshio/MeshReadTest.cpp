/*
 * Reads small mesh and geometry files in several formats and checks the mesh obtained, the text
 * printed on the way and the error message. One table lists data files with the expected counts,
 * area and labels; another lists texts that must be refused, and each drives a parameterized test.
 * The other tests write a file into a temporary folder, read it and look at single vertices, edges
 * or metrics, and some pass the mesh on to the writer to compare its text. Files are mostly opened
 * by bare name, so the TempFolder must exist before the read and outlive it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MeshFileFixture.h"
#include "TempFolder.h"
#include "meshio/MeshInput.h"
#include "meshio/MeshWrite.h"

using namespace zent;

namespace {

struct CorpusCase {
  const char* file;
  // Here inside counts the triangles that belong to a sub-domain, with each quadrilateral counted
  // as two: the 4 of mixed.ftq are two triangles plus the halves of one quadrilateral.
  int nbv, inside, quadrilaterals;
  double area;
  // The distinct labels of the sub-domains that the triangles lie in, not those of vertices or
  // edges.
  std::set<int> labels;
};

// The six files named square must give the same mesh whatever their format, so a difference
// between two of these rows points at one reader.
const CorpusCase corpus[] = {
    {"square.mesh", 5, 4, 0, 1, {7, 8}},       {"square.am_fmt", 5, 4, 0, 1, {7, 8}},
    {"square.am", 5, 4, 0, 1, {7, 8}},         {"square.amdba", 5, 4, 0, 1, {7, 8}},
    {"square.msh", 5, 4, 0, 1, {7, 8}},        {"square.nopo", 5, 4, 0, 1, {7, 8}},
    {"geometry_inline.mesh", 5, 4, 0, 1, {5}}, {"quad.mesh", 6, 4, 2, 2, {3, 4}},
    {"mixed.ftq", 6, 4, 1, 2, {3, 4}},         {"keyword_named.am_fmt", 4, 2, 0, 1, {0}},
};

// Adds nothing to its base; it gives TEST_P and the instantiation below a common suite name.
class CorpusRead : public testing::TestWithParam<CorpusCase> {};

TEST_P(CorpusRead, GivesTheHandWrittenMesh) {
  const CorpusCase& c = GetParam();
  std::unique_ptr<Triangles> th;
  // This has to be ASSERT: after an exception th is still null and Summarize would dereference it.
  ASSERT_EQ(ExecError([&] { th = ReadMeshFile(DataFile(c.file).c_str(), -1); }), "(no error)");
  const MeshSummary s = Summarize(*th);
  EXPECT_EQ(int(s.xy.size()), c.nbv);
  EXPECT_EQ(int(s.triangles.size()), c.inside);
  EXPECT_EQ(s.quadrilaterals, c.quadrilaterals);
  EXPECT_NEAR(s.area, c.area, 1e-12);
  std::set<int> labels;
  for (const auto& t : s.triangles) labels.insert(t[3]);
  EXPECT_EQ(labels, c.labels);
  // Matches names that begin with "square.", the files for which the vertex references and the
  // first triangle are known as well.
  if (std::string(c.file).rfind("square.", 0) == 0) {
    EXPECT_EQ(s.vertexRef, (std::vector<int>{1, 1, 2, 2, 0}));
    // The triangle placed by its own line number in the .amdba file is the first of the others.
    EXPECT_EQ(s.triangles[0], (std::array<int, 4>{0, 1, 4, 7}));
  }
}

// Test names may hold only letters, digits and underscores, so square.mesh becomes square_mesh.
// They must also stay distinct, which the differing endings ensure.
INSTANTIATE_TEST_SUITE_P(Data, CorpusRead, testing::ValuesIn(corpus), [](const auto& info) {
  std::string n = info.param.file;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(MeshRead, InlineGeometryKeepsIdentityAngleAndSubDomain) {
  std::unique_ptr<Triangles> th;
  ASSERT_EQ(ExecError([&] { th = ReadMeshFile(DataFile("geometry_inline.mesh").c_str(), -1); }), "(no error)");
  EXPECT_EQ(th->identity, "a \"quoted\" identity");
  // This is 30 degrees in radians, pi / 6.
  EXPECT_DOUBLE_EQ(th->Gh->MaximalAngleOfCorner, 0.5235987755982988);
  ASSERT_EQ(th->NbSubDomains, 1);
  EXPECT_EQ(th->subdomains[0].ref, 5);
  EXPECT_EQ(th->NbVerticesOnGeomVertex, 4);
  // With the geometry inside the file, every edge of the mesh must be tied to a geometric edge.
  for (int i = 0; i < th->nbe; ++i) EXPECT_NE(th->edges[i].on, nullptr);
}

TEST(MeshRead, QuadrilateralIsTwoTrianglesWithHiddenDiagonalAndIsWrittenOnce) {
  TempFolder dir;
  // One quadrilateral with corners 1 2 3 4 and label 6, and no Triangles section, so both
  // triangles of the mesh come from splitting it.
  dir.write("one.mesh", "MeshVersionFormatted 0\nDimension 2\nVertices 4\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
                        "Quadrilaterals 1\n1 2 3 4 6\nEnd\n");
  std::unique_ptr<Triangles> th;
  ASSERT_EQ(ExecError([&] { th = ReadMeshFile("one.mesh", -1); }), "(no error)");
  EXPECT_EQ(th->NbOfQuad, 1);
  for (int k = 0; k < 2; ++k) {
    // The second triangle has the vertices 2, 3, 0, so the diagonal joins v[2] to v[0] and lies
    // opposite v[1]. That is why side[1] carries the flag and side[0] must not.
    EXPECT_TRUE(th->triangles[k].side[1] & HiddenSide);
    EXPECT_FALSE(th->triangles[k].side[0] & HiddenSide);
  }
  EXPECT_EQ(th->Number(th->triangles[1].v[0]), 2);
  EXPECT_EQ(th->Number(th->triangles[1].v[1]), 3);
  EXPECT_EQ(th->Number(th->triangles[1].v[2]), 0);
  std::ostringstream out;
  WriteMesh(out, *th);
  const std::string text = out.str();
  // The writer must join the two halves again: no triangle is left over, and the quadrilateral
  // comes back with its corners numbered from 1 and its label.
  EXPECT_EQ(text.find("\nTriangles\n"), std::string::npos);
  EXPECT_NE(text.find("\nQuadrilaterals\n1\n1 2 3 4 6\n"), std::string::npos);
  // Its sub-domain head is the quadrilateral's first triangle.
  EXPECT_NE(text.find("\nSubDomainFromMesh\n1\n3 1 1 6\n"), std::string::npos);
}

TEST(MeshRead, DimensionThreeAtZeroIsThePlaneMesh) {
  // meshio writes 3-D points as Dimension 3 with x y z ref.
  TempFolder dir;
  // The last vertex has -0 as its z, which must count as zero. The label is the fourth number of
  // the line, after z, so a reader that took only two coordinates would get wrong labels.
  dir.write("flat.mesh", "MeshVersionFormatted 2\nDimension 3\nVertices\n4\n0 0 0 1\n1 0 0 2\n1 1 0 3\n0 1 -0 4\n"
                         "Triangles\n2\n1 2 3 7\n1 3 4 7\nEdges\n1\n1 2 9\nEnd\n");
  std::unique_ptr<Triangles> th;
  ASSERT_EQ(ExecError([&] { th = ReadMeshFile("flat.mesh", -1); }), "(no error)");
  ASSERT_EQ(th->nbv, 4);
  const double x[] = {0, 1, 1, 0}, y[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(th->vertices[i].r.x, x[i]);
    EXPECT_EQ(th->vertices[i].r.y, y[i]);
    EXPECT_EQ(th->vertices[i].ref, i + 1);
  }
  bool labelled = false;
  // Vertex numbers are distinct and start at 0, so a sum of 1 identifies the pair 0 and 1 in
  // either direction. All the edges are searched, as the position of the given one is not part of
  // the test.
  for (int k = 0; k < th->nbe; ++k)
    labelled |= th->edges[k].ref == 9 && th->Number(th->edges[k].v[0]) + th->Number(th->edges[k].v[1]) == 1;
  EXPECT_TRUE(labelled);
}

TEST(MeshRead, KeywordFileNamedVtuIsReadAsKeywordFile) {
  TempFolder dir;
  // The ending announces VTK XML but the text starts with a mesh keyword; the content must decide
  // how the file is read.
  dir.write("k.vtu", "MeshVersionFormatted 0\nDimension 2\nVertices 3\n0 0 1\n1 0 1\n0 1 1\nTriangles 1\n1 2 3 0\nEnd\n");
  std::unique_ptr<Triangles> th;
  ASSERT_EQ(ExecError([&] { th = ReadMeshFile("k.vtu", -1); }), "(no error)");
  EXPECT_EQ(th->nbv, 3);
  EXPECT_EQ(th->vertices[1].r.x, 1);
}

// A file that must be refused, and what it must print on the way.
struct RefusedCase {
  // Becomes the name of the test, so it must be unique and purely alphanumeric.
  const char* name;
  const char* file;
  // When null, no file is written, which is how the MissingFile case gets a name that does not
  // exist.
  const char* text;
  // Compared in full with the message of the exception, whereas the diagnostic only has to occur
  // somewhere in standard error.
  const char* error;
  // An empty text is found in any output, so rows that leave it empty check the exception message
  // alone.
  const char* diagnostic;  // part of standard error
};

// Files number vertices from 1 and the mesh from 0. So in VertexNumberTooLarge the 4 becomes 3,
// which is not below the 3 vertices, and in EdgeVertexZero the 0 is already out of range. Capacity
// sits right on its bound: 4 vertices give 2*4-2 = 6, and 6 triangles are not fewer than 6.
// CountsBeyondTheFile and HugeVertexCount announce far more items than the text holds.
const RefusedCase refused[] = {
    {"TrianglesBeforeVertices", "a.mesh", "MeshVersionFormatted 0\nDimension 2\nTriangles 1\n1 2 3 0\n",
     "Reading Error", "ReadMesh:Triangles before Vertices"},
    {"QuadrilateralsBeforeVertices", "a.mesh", "MeshVersionFormatted 0\nDimension 2\nQuadrilaterals 1\n1 2 3 4 0\n",
     "Reading Error", "ReadMesh:Quadrilaterals before Vertices"},
    {"TrianglesWithoutDimension", "a.mesh", "MeshVersionFormatted 0\nTriangles 1\n1 2 3 0\n", "Reading Error",
     "ReadMesh: Dimension <> 2"},
    {"Capacity", "a.mesh",
     "MeshVersionFormatted 0\nDimension 2\nVertices 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\nTriangles 6\n", "Reading Error",
     "ReadMesh: We must have 2*NbOfQuad + NbOfTria  = 6  < 2*nbv-2 =6"},
    {"DimensionFour", "a.mesh", "MeshVersionFormatted 0\nDimension 4\n", "Reading Error", "dim ==2 or dim == 3"},
    {"DimensionThreeOffThePlane", "a.mesh",
     "MeshVersionFormatted 0\nDimension 3\nVertices 3\n0 0 0 1\n1 0 0 1\n0 1 -2 1\n",
     "Reading Error in the file a.mesh: vertex 3 has z = -2: not a 2-D triangle mesh", ""},
    {"DimensionThreeTetrahedra", "a.mesh",
     "MeshVersionFormatted 0\nDimension 3\nVertices 4\n0 0 0 1\n1 0 0 1\n0 1 0 1\n1 1 0 1\nTetrahedra 1\n1 2 3 4 0\n",
     "Reading Error in the file a.mesh: it has Tetrahedra: not a 2-D triangle mesh", ""},
    {"VertexNumberTooLarge", "a.mesh",
     "MeshVersionFormatted 0\nDimension 2\nVertices 3\n0 0 0\n1 0 0\n0 1 0\nTriangles 1\n1 2 4 0\n",
     "Reading Error", "i < nbv && j < nbv && k < nbv"},
    {"EdgeVertexZero", "a.mesh",
     "MeshVersionFormatted 0\nDimension 2\nVertices 3\n0 0 0\n1 0 0\n0 1 0\nEdges 1\n0 1 1\n", "Reading Error",
     "i1 >0 && i2 >0"},
    {"HugeVertexCount", "a.mesh", "MeshVersionFormatted 0\nDimension 2\nVertices 2000000000\n0 0 0\n",
     "Reading Error", "Nb of Vertices"},
    {"SubDomainKind", "a.mesh",
     "MeshVersionFormatted 0\nDimension 2\nVertices 3\n0 0 0\n1 0 0\n0 1 0\nTriangles 1\n1 2 3 0\n"
     "SubDomainFromMesh 1\n2 1 1 1\n",
     "Reading Error", "i3==3"},
    {"EdgeOnGeometricEdgeWithoutGeometry", "a.mesh",
     "MeshVersionFormatted 0\nDimension 2\nVertices 3\n0 0 0\n1 0 0\n0 1 0\nEdges 1\n1 2 1\n"
     "EdgeOnGeometricEdge 1\n1 1\n",
     "Fatal error in the meshgenerator (1)", " We must have : (i>0 && j >0 && i <= nbe && j <= Gh.nbe) "},
    {"NotANumber", "a.msh", "3 1\n0 0 0\n1 x 0\n0 1 0\n1 2 3 0\n", "Reading Error", "Erreur Lecture"},
    {"CountsBeyondTheFile", "a.msh", "3 100\n0 0 0\n1 0 0\n0 1 0\n1 2 3 0\n", "Reading Error",
     "nbv and nbt within the file"},
    {"AmdbaVertexTwice", "a.amdba", "3 1\n1 0 0 0\n1 1 0 0\n3 0 1 0\n1 1 2 3 0\n", "Reading Error",
     "vertex given once"},
    {"AmdbaTriangleNumber", "a.amdba", "3 1\n1 0 0 0\n2 1 0 0\n3 0 1 0\n2 1 2 3 0\n", "Reading Error",
     "j >0 && j <= nbt"},
    {"FtqType5", "a.ftq", "3 1 1 0\n5 1 2 3 0\n0 0 0\n1 0 0\n0 1 0\n", "Fatal error in the meshgenerator (111)", ""},
    {"FtqCounts", "a.ftq", "4 2 1 1\n3 1 2 3 0\n3 1 3 4 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n", "Reading Error", "k==nbt"},
    {"UnknownEnding", "a.xyz", "1 2 3\n", "Fatal error in the meshgenerator (2)", " Unkwon type mesh a.xyz\n"},
    {"MissingFile", "absent.msh", nullptr, "Reading Error", " Error Opening file absent.msh"},
    {"AmRecordLength", "a.am", "\x08\0\0\0\x03\0\0\0\x01\0\0\0\x08\0\0\0\x04\0\0\0\0\0\0\0\x04\0\0\0", "Reading Error",
     "l==nbt*sizeof(long)*4"},
};

class MeshReadRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(MeshReadRefuses, WithItsMessage) {
  TempFolder dir;
  const RefusedCase& c = GetParam();
  if (c.text) {
    std::string bytes(c.text);
    // The binary text contains zero bytes, and construction from a char pointer stops at the first
    // one. The length is therefore given by hand: seven 4-byte words make 28, and it must follow
    // any change to that row.
    if (std::string(c.file) == "a.am") bytes.assign(c.text, 28);
    dir.write(c.file, bytes);
  }
  std::string err;
  // ExecError fills err during this statement, so the search in it has to come afterwards.
  EXPECT_EQ(ExecError([&] { ReadMeshFile(c.file, -1); }, &err), c.error);
  EXPECT_NE(err.find(c.diagnostic), std::string::npos) << err;
}

// Named by the name field, since the file a.mesh occurs in many rows and would give duplicates.
INSTANTIATE_TEST_SUITE_P(BadFiles, MeshReadRefuses, testing::ValuesIn(refused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshRead, NopoWithAnotherTypeWordPrintsItsHeader) {
  // Both streams are captured by hand because ExecError throws standard output away, and this test
  // needs the header printed there.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  std::string message;
  try {
    ReadMeshFile(DataFile("notnopo.nopo").c_str(), -1);
  } catch (const ErrorExec& e) {
    message = e.ErrorMessage.Text();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(message, "Fatal error in the meshgenerator (112)");
  // The complaint about the type word goes to standard error and the header fields to standard
  // output, so each is searched in its own capture.
  EXPECT_NE(err.find(" not a  nopo file but `NOPA` len = 4\n78798065" "0\n"), std::string::npos) << err;
  EXPECT_NE(out.find(" where in record  132 -1\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" nomcre :by hand"), std::string::npos);
  EXPECT_NE(out.find(" date   :24/01/01\n"), std::string::npos);
  EXPECT_NE(out.find(" titre  :hand-made unit square"), std::string::npos);
}

TEST(MeshRead, UnknownSectionIsSkippedWithOneWarning) {
  TempFolder dir;
  dir.write("u.mesh", "MeshVersionFormatted 0\nDimension 2\nCustomData 3\n7 8 9\nVertices 3\n0 0 0\n1 0 0\n0 1 0\n"
                      "Triangles 1\n1 2 3 4\nEnd\n");
  // verbosity is shared with the other tests. It is raised so that the warnings are printed, then
  // put back.
  const int saved = verbosity;
  verbosity = 6;
  testing::internal::CaptureStdout();
  std::unique_ptr<Triangles> th;
  std::string message = "(no error)";
  try {
    th = ReadMeshFile("u.mesh", -1);
  } catch (const Error& e) {
    message = e.ErrorMessage.Text();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  // Restored before the ASSERT, which leaves the function when it fails and would carry the raised
  // level into later tests.
  verbosity = saved;
  ASSERT_EQ(message, "(no error)");
  EXPECT_NE(out.find("     Warning we skip the field CustomData at line 3\n"), std::string::npos) << out;
  // The values 7 8 9 of the skipped section must not be taken for keywords and reported in their
  // turn.
  EXPECT_EQ(out.find("skip the field 7"), std::string::npos);
  // -57.2958 degrees is -1 radian, the second argument given to ReadMeshFile.
  EXPECT_NE(out.find(" ## Warning: Mesh without geometry we construct a geometry (theta =-57.2958 degres )"),
            std::string::npos);
  EXPECT_EQ(th->nbv, 3);
}

TEST(MeshRead, GeometryMetricsAndCornerAngle) {
  TempFolder dir;
  const std::string square = "Dimension 2\nVertices 3\n0 0 1\n1 0 1\n0 1 1\nEdges 3\n1 2 1\n2 3 1\n3 1 1\n";
  // Each section states the same kind of metric in another way. Sizes 1 and 2 along (1, 0) give
  // 1/1² = 1 and 1/2² = 0.25; a single size of 0.5 gives 1/0.5² = 4 in both directions with no
  // cross term; MetricVertices gives the three coefficients directly.
  struct {
    const char* section;
    Metric m;
  } cases[] = {{"h1h2VpVertices\n1 2 1 0\n1 2 1 0\n1 2 1 0\n", {1, 0, 0.25}},
               {"MetricVertices\n2 0.5 3\n2 0.5 3\n2 0.5 3\n", {2, 0.5, 3}},
               {"hVertices\n0.5 0.5 0.5\n", {4, 0, 4}}};
  for (const auto& c : cases) {
    dir.write("g.geo", "MeshVersionFormatted 0\n" + square + c.section + "MaximalAngleOfCorner 30\nEnd\n");
    // A new Geometry for each case, so nothing read from the previous section can make this one
    // pass.
    Geometry g;
    ASSERT_EQ(ExecError([&] { ReadGeometry(g, "g.geo"); }), "(no error)") << c.section;
    EXPECT_EQ(g.onDisk, 1);
    // The file gives the angle in degrees and the geometry keeps radians: 30 becomes pi / 6.
    EXPECT_DOUBLE_EQ(g.MaximalAngleOfCorner, 0.5235987755982988);
    EXPECT_DOUBLE_EQ(g.vertices[1].m.a11, c.m.a11) << c.section;
    EXPECT_DOUBLE_EQ(g.vertices[1].m.a21, c.m.a21) << c.section;
    EXPECT_DOUBLE_EQ(g.vertices[1].m.a22, c.m.a22) << c.section;
  }
  // Both required fields are absent, and both must be reported before the single error is raised,
  // instead of stopping at the first.
  dir.write("e.geo", "MeshVersionFormatted 0\nDimension 2\nEnd\n");
  Geometry empty;
  std::string err;
  EXPECT_EQ(ExecError([&] { ReadGeometry(empty, "e.geo"); }, &err), "Fatal error in the meshgenerator (1)");
  EXPECT_NE(err.find("Error: the field Vertex is not found in e.geo\n"), std::string::npos);
  EXPECT_NE(err.find("Error: the field Edges is not found in e.geo\n"), std::string::npos);
}

TEST(MeshRead, GeometryFileIsNamedInsteadOfEmbedded) {
  TempFolder dir;
  dir.write("sq.geo", "MeshVersionFormatted 0\nDimension 2\nVertices 4\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
                      "Edges 4\n1 2 1\n2 3 1\n3 4 1\n4 1 1\nSubDomainFromGeom 1\n2 1 1 3\nEnd\n");
  // Vertices and edges of the mesh are tied one to one to those of sq.geo, which the mesh file
  // refers to by name.
  dir.write("m.mesh", "MeshVersionFormatted 0\nDimension 2\nGeometry \"sq.geo\"\nVertices 4\n0 0 1\n1 0 1\n1 1 1\n"
                      "0 1 1\nEdges 4\n1 2 1\n2 3 1\n3 4 1\n4 1 1\nEdgeOnGeometricEdge 4\n1 1\n2 2\n3 3\n4 4\n"
                      "VertexOnGeometricVertex 4\n1 1\n2 2\n3 3\n4 4\nTriangles 2\n1 2 3 3\n1 3 4 3\nEnd\n");
  std::unique_ptr<Triangles> th;
  ASSERT_EQ(ExecError([&] { th = ReadMeshFile("m.mesh", -1); }), "(no error)");
  std::ostringstream out;
  WriteMesh(out, *th);
  // A geometry that came from a file of its own is written back as its quoted name; the next check
  // makes sure its content is not embedded as well.
  EXPECT_NE(out.str().find("\n\nGeometry\n\"sq.geo\"\n\nVertices\n4\n"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("# BEGIN"), std::string::npos);
}

}  // namespace
