#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../lang/session.h"
#include "TempFolder.h"

namespace {

// The disc, a square with a hole meshed in between, and an adapted mesh; the disc is saved in a grid
// and a generator format.
constexpr const char* kCircle = "border c(t=0,2*pi){x=cos(t);y=sin(t);};";
std::string SaveDisc(const std::string& tag) {
  return "mesh th = buildmesh(c(50)); savemesh(\"" + tag + ".msh\"); savemesh(\"" + tag + ".am_fmt\");";
}
constexpr const char* kOther =
    "border b(t=0,1){x=t;y=0;}; border r(t=0,1){x=1;y=t;}; border u(t=1,0){x=t;y=1;};"
    "border l(t=1,0){x=0;y=t;}; border h(t=0,2*pi){x=0.5+0.2*cos(t);y=0.5+0.2*sin(t);};"
    "mesh sq = buildmesh(b(20)+r(20)+u(20)+l(20)+h(-30)); mesh ad = adaptmesh(sq, x*x + y*y);";

}  // namespace

// The same program text gives the same files: again in one session after other meshes, in another
// session, and in another process. (Borders are numbered in the order they are declared, so every
// run declares the circle first.)
TEST(Determinism, SameProgramSameMeshFiles) {
  TempFolder dir;
  Session first;
  first.run(kCircle);
  first.run(SaveDisc("a"));
  first.run(kOther);
  first.run(SaveDisc("b"));
  Session second;  // after the first one's meshes in this process
  second.run(kCircle + SaveDisc("c"));
  // A fresh process: the runner next to this test.
  const std::filesystem::path runner = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velmora";
  ASSERT_TRUE(std::filesystem::exists(runner)) << runner;
  dir.write("p.vl", kCircle + SaveDisc("d"));
  ASSERT_EQ(std::system((runner.string() + " p.vl > out.txt 2>&1").c_str()), 0) << dir.read("out.txt");
  for (const char* ext : {".msh", ".am_fmt"}) {
    SCOPED_TRACE(ext);
    const std::string a = dir.read(std::string("a") + ext);
    EXPECT_GT(a.size(), 1000u);
    for (const char* other : {"b", "c", "d"}) EXPECT_EQ(dir.read(other + std::string(ext)), a) << other;
  }
}
