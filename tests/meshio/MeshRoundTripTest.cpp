#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "MeshFileFixture.h"
#include "TempFolder.h"
#include "meshio/MeshWrite.h"

using namespace zent;

namespace {

// A writer of the sample mesh, as savemesh would call it.
struct FormatCase {
  const char* file;
  std::function<void(const Triangles&, std::ostream&)> write;
  double tolerance;   // on coordinates: single precision in the binary formats
  bool edgeRefsKept;  // the format stores the boundary edges and their labels
};

// The fixed formats give no Edges: the reader takes them from the label changes of the triangles and
// gives each the smaller ref of its two vertices.
void WriteMsh(const Triangles& th, std::ostream& out) {
  std::vector<int32_t> table(th.nbt);
  const int32_t nt = th.SubDomainOfTriangles(table.data());
  out.precision(12);
  out << th.nbv << ' ' << nt << '\n';
  for (int i = 0; i < th.nbv; ++i) out << th.vertices[i].r.x << ' ' << th.vertices[i].r.y << ' ' << th.vertices[i].ref << '\n';
  for (int i = 0; i < th.nbt; ++i)
    if (table[i] >= 0) {
      for (const Vertex* v : th.triangles[i].v) out << th.Number(v) + 1 << ' ';
      out << th.subdomains[table[i]].ref << '\n';
    }
}

const FormatCase formats[] = {
    {"sample.mesh", [](const Triangles& th, std::ostream& o) { WriteMesh(o, th) << '\n'; }, 1e-11, true},
    {"sample.am_fmt", WriteAmFmt, 1e-11, false},
    {"sample.am", WriteAm, 1e-6, false},
    {"sample.amdba", WriteAmdba, 1e-11, false},
    {"sample.nopo", WriteNopo, 1e-6, true},
    {"sample.msh", WriteMsh, 1e-11, false},
};

class MeshRoundTrip : public testing::TestWithParam<FormatCase> {};

TEST_P(MeshRoundTrip, KeepsVerticesTrianglesLabelsEdgesAndArea) {
  TempFolder dir;
  const FormatCase& c = GetParam();
  const SampleMesh sample = MakeSampleMesh();
  const MeshSummary before = Summarize(*sample.th);
  ASSERT_GT(before.triangles.size(), 50u);
  {
    std::ofstream out(dir.file(c.file), std::ios::binary);
    testing::internal::CaptureStdout();
    c.write(*sample.th, out);
    testing::internal::GetCapturedStdout();
  }
  std::unique_ptr<Triangles> th;
  ASSERT_EQ(ExecError([&] { th = ReadMeshFile(c.file, -1); }), "(no error)");
  const MeshSummary after = Summarize(*th);

  ASSERT_EQ(after.xy.size(), before.xy.size());
  for (size_t i = 0; i < before.xy.size(); ++i) {
    EXPECT_NEAR(after.xy[i].x, before.xy[i].x, c.tolerance) << i;
    EXPECT_NEAR(after.xy[i].y, before.xy[i].y, c.tolerance) << i;
  }
  EXPECT_EQ(after.vertexRef, before.vertexRef);
  EXPECT_EQ(after.triangles, before.triangles);
  EXPECT_NEAR(after.area, before.area, 1e-5);
  // The hole (about 1.04, its boundary curved between the 16 given points) stays a hole.
  EXPECT_LT(after.area, 15);
  if (c.edgeRefsKept) {
    EXPECT_EQ(after.edges, before.edges);
  } else {
    // Same sides; each labelled with the smaller ref of its ends.
    ASSERT_EQ(after.edges.size(), before.edges.size());
    for (const auto& [pair, ref] : after.edges) {
      ASSERT_TRUE(before.edges.count(pair));
      EXPECT_EQ(ref, std::min(before.vertexRef[pair.first], before.vertexRef[pair.second]));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, MeshRoundTrip, testing::ValuesIn(formats), [](const auto& info) {
  std::string n = info.param.file;
  return n.substr(n.find('.') + 1);
});

// The sample's sub-domains keep their labels through the keyword format's geometry.
TEST(MeshRoundTrip, KeywordFormatKeepsTwoSubDomainsAndTheGeometry) {
  TempFolder dir;
  const SampleMesh sample = MakeSampleMesh();
  {
    std::ofstream out(dir.file("s.mesh"), std::ios::binary);
    WriteMesh(out, *sample.th) << '\n';
  }
  std::unique_ptr<Triangles> th;
  ASSERT_EQ(ExecError([&] { th = ReadMeshFile("s.mesh", -1); }), "(no error)");
  EXPECT_EQ(th->NbSubDomains, 2);
  EXPECT_EQ(th->Gh->nbv, sample.G->nbv);
  EXPECT_EQ(th->Gh->nbe, sample.G->nbe);
  EXPECT_EQ(th->Gh->NbSubDomains, sample.G->NbSubDomains);
  // Writing the read mesh again gives the same text but for its identity line.
  std::ostringstream first, second;
  WriteMesh(first, *sample.th);
  WriteMesh(second, *th);
  auto withoutIdentity = [](std::string s) {
    const size_t a = s.find("\nIdentifier\n"), b = s.find("\n\nGeometry");
    return s.erase(a, b - a);
  };
  EXPECT_EQ(withoutIdentity(first.str()), withoutIdentity(second.str()));
}

}  // namespace
