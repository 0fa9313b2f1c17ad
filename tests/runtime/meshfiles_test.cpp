/*
 * Runs mesh and array file statements as scripts and compares what comes back with the grid in
 * memory. The fixture has already built the mesh th when a test body starts. A test then runs
 * statements in the session, looks up the resulting grid or array by its script name, and reads or
 * writes the files behind the statements through the temporary folder. Failing statements are
 * checked by their exact message and by what they leave untouched: old values, old meshes and an
 * empty folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../lang/session.h"
#include "../support/TempFolder.h"
#include "runtime/CTab.h"
#include "fem/Grid.h"
#include "runtime/meshexpr.h"
#include "core/verbosity.h"

namespace {

// The square [0,3]^2 (sides labelled 1 to 4) around an inner square sub-domain (label 5) and a
// 12-gon hole (label 6).
const char* const kDomain =
    "border b(t=0,3){x=t;y=0;label=1;} border r(t=0,3){x=3;y=t;label=2;}"
    "border u(t=3,0){x=t;y=3;label=3;} border l(t=3,0){x=0;y=t;label=4;}"
    "border q1(t=0,1){x=0.5+t*0.5;y=0.5;label=5;} border q2(t=0,1){x=1;y=0.5+t*0.5;label=5;}"
    "border q3(t=0,1){x=1-t*0.5;y=1;label=5;} border q4(t=0,1){x=0.5;y=1-0.5*t;label=5;}"
    "border h(t=0,2*pi){x=2+0.5*cos(t);y=2+0.5*sin(t);label=6;}"
    "mesh th = buildmesh(b(6)+r(6)+u(6)+l(6)+q1(3)+q2(3)+q3(3)+q4(3)+h(-12));";

class MeshFiles : public testing::Test {
protected:
  MeshFiles() { s.run(kDomain); }
  // verbosity is a global that outlives the session, so a test that raises it must not leave the
  // next one with extra output.
  ~MeshFiles() override { verbosity = 0; }

  // Throws rather than returning, because a reference cannot stand for a missing grid; the
  // exception fails the test at once. Fetch the grid again after a statement that rebuilds the
  // mesh, since the name then leads to another grid.
  Grid& grid(const char* name) {
    Grid* g = meshGrid(s.iden(name));
    if (!g) throw std::runtime_error(std::string("no grid for ") + name);
    return *g;
  }
  // Returns a copy, so the result stays comparable after later statements change the array. The
  // cast is unchecked: the name must belong to an array.
  std::vector<double> values(const char* array) {
    const CTab& u = *static_cast<const CTab*>(s.iden(array)->object);
    return std::vector<double>(u.values.cc, u.values.cc + u.values.size);
  }
  // Blank lines are kept as empty strings, but a final newline adds no extra entry:
  // "2\n1.5\n1.5\n" gives three lines. The line counts expected below rely on this.
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  // Members are destroyed in reverse order, so the folder is still there for as long as the
  // session lives.
  TempFolder folder;
  Session s;
};

std::set<int> regions(const Grid& g) {
  std::set<int> r;
  for (int k = 0; k < g.nt; ++k) r.insert(g.t[k].where);
  return r;
}

// An edge is on the boundary when it lacks a triangle on one side. The inner square's edges (label
// 5) have triangles on both sides and are left out. The multiset keeps the number of edges per
// label, not just which labels occur.
std::multiset<int> boundaryLabels(const Grid& g) {
  std::multiset<int> r;
  for (int k = 0; k < g.ne; ++k)
    if (!g.e[k].left || !g.e[k].right) r.insert(g.e[k].where);
  return r;
}

TEST_F(MeshFiles, EveryReadableFormatComesBackFromSavemesh) {
  const Grid& th = grid("th");
  // With a single region, a format that loses regions could not be told from one that keeps them.
  ASSERT_EQ(regions(th).size(), 2u);
  // Integrals of 1: the area of the domain, the length of the hole's border and the length of the
  // bottom side. The two lengths are found through edge labels, so they only survive in formats
  // that keep those.
  s.run("number A = int(th)(1); number H = int(th,h)(1); number B = int(th,b)(1);");
  struct Case {
    const char* file;
    bool keepsBoundaryLabels;  // the other formats give their edges the smaller label of their ends
    bool keepsRegions;         // .msh writes region 0 for every triangle
    double tolerance;          // twelve significant digits in text, floats in binary; .msh reads back the same
  } cases[] = {{"m.mesh", true, true, 1e-11},   {"m.am_fmt", false, true, 1e-11}, {"m.am", false, true, 2e-7},
               {"m.amdba", false, true, 1e-11}, {"m.nopo", true, true, 2e-7},     {"m.msh", false, false, 0},
               {"m.other", true, true, 1e-11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string f = c.file;
    s.run("savemesh(\"" + f + "\", th); mesh t2 = readmesh(\"" + f + "\"); number A2 = int(t2)(1);"
          "number H2 = int(t2,h)(1); number B2 = int(t2,b)(1);");
    // Each pass replaces t2, so its grid is looked up anew.
    const Grid& t2 = grid("t2");
    EXPECT_EQ(t2.nv, th.nv);
    EXPECT_EQ(t2.nt, th.nt);
    // The allowance grows with the coordinate error: 3e-6 for the binary .am, and still 1e-6 for
    // .msh, whose tolerance is 0.
    EXPECT_NEAR(s.value("A2"), s.value("A"), 1e-6 + c.tolerance * 10);
    for (int i = 0; i < th.nv; ++i) {
      // Vertices are compared index by index, so the round trip must also keep their order.
      // Coordinates reach 3, where rounding to float costs at most about 1.2e-7, within 2e-7;
      // twelve digits cost at most 5e-12, within 1e-11.
      ASSERT_NEAR(t2.v[i].x, th.v[i].x, c.tolerance) << i;
      ASSERT_NEAR(t2.v[i].y, th.v[i].y, c.tolerance) << i;
      ASSERT_EQ(t2.v[i].where, th.v[i].where) << i;
    }
    EXPECT_EQ(regions(t2).size(), c.keepsRegions ? 2u : 1u);
    if (c.keepsBoundaryLabels) {
      EXPECT_EQ(boundaryLabels(t2), boundaryLabels(th));
      EXPECT_DOUBLE_EQ(s.value("H2"), s.value("H"));
      EXPECT_DOUBLE_EQ(s.value("B2"), s.value("B"));
    } else {
      // The labels may differ here, but the number of boundary edges must not.
      EXPECT_EQ(boundaryLabels(t2).size(), boundaryLabels(th).size());
    }
  }
}

TEST_F(MeshFiles, DbgFileDescribesTheGrid) {
  // Without a mesh name the statement writes the active mesh, here th.
  s.run("savemesh(\"m.dbg\");");
  const Grid& th = grid("th");
  const std::vector<std::string> l = lines(folder.read("m.dbg"));
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0], "Nb of vertices " + std::to_string(th.nv) + "\tNb of Trianges " + std::to_string(th.nt) +
                      "\tNb of Edges " + std::to_string(th.ne));
}

TEST_F(MeshFiles, SavemeshChoosesTheWriterByTheEnding) {
  s.run("verbosity = 2;");
  // The trace is the name the chosen writer prints. An unknown ending falls back to "mesh out",
  // and only the last ending counts: a.am_fmt.x is not written as am_fmt.
  struct Case {
    const char* file;
    const char* trace;
  } cases[] = {{"a.am_fmt", "am_fmt"}, {"a.am", "am"},   {"a.nopo", "nopo"},    {"a.amdba", "amdba"},
               {"a.msh", "msh"},       {"a.dbg", "dbg"}, {"a.txt", "mesh out"}, {"a.am_fmt.x", "mesh out"}};
  for (const Case& c : cases) {
    const std::string out = s.run(std::string("savemesh(\"") + c.file + "\", th);");
    // Matching from "write" to the line's end keeps am and am_fmt apart, although one name begins
    // the other.
    EXPECT_NE(out.find(std::string("\t\t -- write ") + c.trace + " file " + c.file + "\n"), std::string::npos)
        << c.file << ": " << out;
  }
  const Grid& th = grid("th");
  // The formatted file, not the record file: its first line holds the counts as text.
  EXPECT_EQ(lines(folder.read("a.am_fmt"))[0].substr(0, std::to_string(th.nv).size() + 1), std::to_string(th.nv) + " ");
  const std::string am = folder.read("a.am");
  ASSERT_GE(am.size(), 4u);
  // The length is given explicitly because a plain C string would end at its first zero byte,
  // leaving one character to compare.
  EXPECT_EQ(am.substr(0, 4), std::string("\x08\0\0\0", 4));
  EXPECT_EQ(folder.read("a.txt").substr(0, 22), "MeshVersionFormatted 0");
  EXPECT_EQ(folder.read("a.txt").back(), '\n');
}

TEST_F(MeshFiles, ReadmeshRenumbersOnlyWhenAsked) {
  s.run("savemesh(\"m.am_fmt\");");
  // The optional second argument is an expression and any non-zero value counts as yes: 2-3 gives
  // -1 and renumbers.
  struct Case {
    const char* flag;
    bool renumbers;
  } cases[] = {{"", false}, {", 0", false}, {", 1", true}, {", 2-3", true}};
  for (const Case& c : cases) {
    const std::string out = s.run(std::string("mesh t2 = readmesh(\"m.am_fmt\"") + c.flag + ");");
    EXPECT_EQ(out.find(" Warning renumbering \n") != std::string::npos, c.renumbers) << c.flag << ": " << out;
    // After renumbering, equal indices no longer mean the same vertex, so only the other cases
    // compare positions.
    if (!c.renumbers) {
      // The file's vertex order is kept.
      const Grid& th = grid("th");
      const Grid& t2 = grid("t2");
      for (int i = 0; i < th.nv; ++i) ASSERT_NEAR(t2.v[i].x, th.v[i].x, 1e-11) << c.flag << " vertex " << i;
    }
  }
}

TEST_F(MeshFiles, SaveThenReadRestoresTheValuesToSixDigits) {
  s.run("femp1 w = 1000*sin(3*x)*exp(y) + 1/(1+x); save(\"w.txt\", w); read(\"w.txt\", v);");
  const std::vector<double> w = values("w"), v = values("v");
  const Grid& th = grid("th");
  ASSERT_EQ(v.size(), std::size_t(th.nv));
  // Six significant digits bound the relative error, not the absolute one. The worst case is a
  // leading digit 1: 1.00000 may be off by 0.000005, which is 5e-6 of the value.
  for (int i = 0; i < th.nv; ++i) ASSERT_NEAR(v[i], w[i], 5e-6 * std::fabs(w[i])) << i;
  const std::vector<std::string> l = lines(folder.read("w.txt"));
  // One line for the count, then one per vertex.
  ASSERT_EQ(l.size(), std::size_t(th.nv) + 1);
  EXPECT_EQ(l[0], std::to_string(th.nv));
  // An existing array read again on a mesh named in the statement.
  s.run("save(\"z.txt\", th, 2*x - y); read(\"z.txt\", th, v);");
  const std::vector<double> z = values("v");
  for (int i = 0; i < th.nv; ++i) ASSERT_NEAR(z[i], 2 * th.v[i].x - th.v[i].y, 1e-5) << i;
  // The array now belongs to the grid of the mesh named in the read.
  EXPECT_EQ(static_cast<const CTab*>(s.iden("v")->object)->g, &th);
}

TEST_F(MeshFiles, GnuOutlineHasFourLinesAndTwoBlanksPerTriangle) {
  const std::string out = s.run("save(\"o.gnu\", x + 10*y);");
  EXPECT_NE(out.find("\t\t save  function th grid = "), std::string::npos);
  const Grid& th = grid("th");
  const std::vector<std::string> l = lines(folder.read("o.gnu"));
  ASSERT_EQ(l.size(), std::size_t(6 * th.nt));
  for (int k = 0; k < th.nt; ++k) {
    for (int j = 0; j < 4; ++j) {
      // The fourth line repeats the first corner (3 % 3 = 0), which closes the triangle's outline.
      const GridVertex& p = *th.t[k].v[j % 3];
      // With noskipws the tabs are read as characters instead of being skipped, and a number with
      // a space before it fails to parse, so the separators are checked exactly.
      std::istringstream in(l[6 * k + j]);
      double x, y, value;
      char tab1, tab2;
      in >> x >> std::noskipws >> tab1 >> y >> tab2 >> value;
      ASSERT_TRUE(in && tab1 == '\t' && tab2 == '\t') << l[6 * k + j];
      EXPECT_NEAR(x, p.x, 1e-5);
      EXPECT_NEAR(y, p.y, 1e-5);
      // Values reach 33, where six digits leave an error of up to 5e-5.
      EXPECT_NEAR(value, p.x + 10 * p.y, 1e-4);
    }
    EXPECT_EQ(l[6 * k + 4], "");
    EXPECT_EQ(l[6 * k + 5], "");
  }
}

TEST_F(MeshFiles, ReadRefusesAFileThatDoesNotFitAndKeepsTheOldValues) {
  s.run("femp1 v = 7;");
  const int nv = grid("th").nv;
  std::string good;
  for (int i = 0; i < nv; ++i) good += "1.5\n";
  // The first two files hold as many values as they announce, but that is not the mesh's vertex
  // count. The third loses its last value, since cutting four characters removes one "1.5\n".
  struct Case {
    std::string content;
    std::string message;
  } cases[] = {
      {std::to_string(nv + 1) + "\n" + good + "1\n", " Wrong dimension"},
      {std::to_string(nv - 1) + "\n" + good, " Wrong dimension"},
      {std::to_string(nv) + "\n" + good.substr(0, good.size() - 4), "Reading Error in the file f.txt"},
      {std::to_string(nv) + "\n1.5 abc\n" + good, "Reading Error in the file f.txt"},
      {"", "Reading Error in the file f.txt"},
      {"vertices\n", "Reading Error in the file f.txt"},
  };
  for (const Case& c : cases) {
    folder.write("f.txt", c.content);
    EXPECT_EQ(s.error("read(\"f.txt\", v);"), c.message) << c.content.substr(0, 20);
    // Even the file that fails only at its last value must leave every old value in place, so no
    // partly read data may reach the array.
    for (double x : values("v")) ASSERT_EQ(x, 7.0);
  }
  // The same statement accepts a file that fits, so the refusals above came from the contents.
  folder.write("f.txt", std::to_string(nv) + "\n" + good);
  s.run("read(\"f.txt\", v);");
  for (double x : values("v")) ASSERT_EQ(x, 1.5);
}

TEST_F(MeshFiles, AFileThatCannotBeOpenedIsAnErrorNamingIt) {
  struct Case {
    const char* statement;
    const char* file;
  } cases[] = {
      {"savemesh(\"no/m.mesh\");", "no/m.mesh"},   {"savemesh(\"no/m.am_fmt\");", "no/m.am_fmt"},
      {"savemesh(\"no/m.am\");", "no/m.am"},       {"savemesh(\"no/m.amdba\");", "no/m.amdba"},
      {"savemesh(\"no/m.nopo\");", "no/m.nopo"},   {"savemesh(\"no/m.msh\");", "no/m.msh"},
      {"savemesh(\"no/m.dbg\");", "no/m.dbg"},     {"save(\"no/u.txt\", x);", "no/u.txt"},
      {"save(\"no/u.gnu\", x);", "no/u.gnu"},      {"read(\"missing.txt\", w);", "missing.txt"},
      {"mesh t2 = readmesh(\"missing.mesh\");", "missing.mesh"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.error(c.statement), std::string("cannot open the file ") + c.file) << c.statement;
  }
  // A failed open must not leave a file behind either.
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
  // t2 is a mesh name whose statement failed: it has no grid to work on.
  EXPECT_EQ(s.error("savemesh(\"a.mesh\", t2);"), " savemesh: the mesh t2 has not been built");
  EXPECT_EQ(s.error("save(\"a.txt\", t2, x);"), " save: the mesh t2 has not been built");
  // There is no a.txt, so this message also shows that the mesh is checked before the file is
  // opened.
  EXPECT_EQ(s.error("read(\"a.txt\", t2, w);"), " read: the mesh t2 has not been built");
}

TEST_F(MeshFiles, ADamagedMeshFileIsRefusedAndTheSessionGoesOn) {
  s.run("savemesh(\"m.mesh\"); mesh t2 = readmesh(\"m.mesh\");");
  const std::string good = folder.read("m.mesh");
  // Cuts at a third, at half and 40 characters before the end, so that reading breaks off at
  // different depths.
  for (std::size_t cut : {good.size() / 3, good.size() / 2, good.size() - 40}) {
    folder.write("cut.mesh", good.substr(0, cut));
    EXPECT_EQ(s.error("mesh t2 = readmesh(\"cut.mesh\");"), "Reading Error") << cut;
  }
  // t2 keeps the mesh it had.
  EXPECT_EQ(grid("t2").nv, grid("th").nv);
}

TEST(MeshFilesCompile, StatementErrors) {
  TempFolder folder;
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"savemesh(\"a.mesh\");", "Mesh does not exist"},
      {"save(\"a.txt\", x);", " save: there is no mesh to work on"},
      {"read(\"a.txt\", u);", " read: there is no mesh to work on"},
      {"mesh th; savemesh(\"a.mesh\", x);", " Mesh name expected "},
      {"mesh th; savemesh(a);", "Missing mesh file name"},
      {"mesh th; save(3, x);", "Missing file name"},
      {"mesh th; read(\"a.txt\", sin);", " Can't redefine that function"},
      {"mesh th; read(\"a.txt\", 3);", " Can't redefine that function"},
      {"mesh th = readmesh(3);", "file name expected"},
      {"readmesh(\"a.mesh\");", " Unexpected symbol beginning an instruction "},
  };
  for (const Case& c : cases) {
    // A new session for each case, because the first three need one in which no mesh has been
    // named.
    Session s;
    EXPECT_EQ(s.error(c.text), c.message) << c.text;
  }
  // The savemesh and save statements were refused before they could create a file.
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

}  // namespace

// A keyword mesh may name a geometry file without saying where its boundary lies on it; adapting it
// must still follow the mesh's own boundary: the rectangle [0,2]x[0,1] keeps its area and its four
// labelled sides.
TEST_F(MeshFiles, AMeshNamingAGeometryItIsNotPlacedOnIsAdaptedOnItsOwnBoundary) {
  // Each line gives two vertex numbers, counted from 1, and a label: bottom 1, right 2, top 3,
  // left 4.
  const std::string sides = "Edges 4\n1 2 1\n2 3 2\n3 4 3\n4 1 4\n";
  const std::string corners = "0 0 1\n2 0 1\n2 1 2\n0 1 2\n";
  folder.write("rect.gh", "MeshVersionFormatted 0\nDimension 2\nVertices 4\n" + corners + sides + "End\n");
  // The mesh adds a fifth vertex in the centre, joined to the corners by four triangles.
  folder.write("rect.mesh", "MeshVersionFormatted 0\nDimension 2\nGeometry \"" + folder.file("rect.gh") +
                                "\"\nVertices 5\n" + corners + "1 0.5 0\n" +
                                "Triangles 4\n1 2 5 0\n2 3 5 0\n3 4 5 0\n4 1 5 0\n" + sides + "End\n");
  EXPECT_EQ(s.error("mesh rd = readmesh(\"rect.mesh\"); mesh ad = adaptmesh(rd, x*x);"), "");
  const Grid& g = grid("ad");
  double area = 0;
  for (int k = 0; k < g.nt; ++k) area += g.t[k].area;
  EXPECT_NEAR(area, 2, 1e-6);
  // More vertices than the five read in show that the adaptation really produced a finer mesh.
  EXPECT_GT(g.nv, 5);
  const std::multiset<int> labels = boundaryLabels(g);
  // Adapting may split a side into several edges, so only the distinct labels are compared.
  EXPECT_EQ(std::set<int>(labels.begin(), labels.end()), (std::set<int>{1, 2, 3, 4}));
}
