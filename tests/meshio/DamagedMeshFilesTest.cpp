/*
 * Damages copies of readable mesh files and requires each read to end in a mesh or an Error.
 * GoodFiles supplies name and bytes; a test cuts or alters the bytes, writes them back under the
 * same name and passes them to Reads, which reduces the outcome to a bool. The counters at the end
 * guard against loops that tried too little or a reader that accepts too much.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MeshFileFixture.h"
#include "TempFolder.h"
#include "meshio/MeshWrite.h"

using namespace zent;

namespace {

// Whether the file reads into a mesh; every failure must be an Error, never a crash or a hang.
bool Reads(const std::string& name) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  bool ok = true;
  try {
    ReadMeshFile(name.c_str(), -1);
  } catch (const Error&) {
    // Only Error counts as a refusal; another exception leaves Reads and fails the test.
    ok = false;
  }
  // Both captures end on either path, since googletest allows one capture per stream at a time.
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  return ok;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The good files: the hand-written corpus and the sample mesh in every format written here.
std::vector<std::pair<std::string, std::string>> GoodFiles(TempFolder& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : std::filesystem::directory_iterator(DataFile("")))
    if (e.path().filename() != "notnopo.nopo") files.emplace_back(e.path().filename().string(), Slurp(e.path()));
  const SampleMesh sample = MakeSampleMesh();
  const std::pair<const char*, void (*)(const Triangles&, std::ostream&)> writers[] = {
      {"gen.am_fmt", WriteAmFmt}, {"gen.am", WriteAm}, {"gen.amdba", WriteAmdba}, {"gen.nopo", WriteNopo}};
  testing::internal::CaptureStdout();
  for (const auto& [name, write] : writers) {
    std::ostringstream out;
    write(*sample.th, out);
    files.emplace_back(name, out.str());
  }
  std::ostringstream mesh;
  WriteMesh(mesh, *sample.th) << '\n';
  files.emplace_back("gen.mesh", mesh.str());
  // Must come before the loop below, because Reads starts its own capture of stdout.
  testing::internal::GetCapturedStdout();
  // Each file has to read undamaged first; otherwise a later refusal would prove nothing about the
  // damage.
  for (const auto& [name, bytes] : files) EXPECT_TRUE(Reads(dir.write(name, bytes))) << name;
  return files;
}

bool Binary(const std::string& name) {
  return name.ends_with(".am") || name.ends_with(".nopo");
}

TEST(DamagedMeshFiles, TruncatedFilesAreRefusedWithoutCrash) {
  TempFolder dir;
  int refused = 0, tries = 0;
  for (const auto& [name, bytes] : GoodFiles(dir)) {
    const bool keyword = bytes.starts_with("MeshVersionFormatted");
    const size_t n = bytes.size();
    for (int k = 0; k < 16; ++k) {
      // Sixteen cuts spread over the file, shifted by 0 to 2 bytes so that they don't all fall on
      // one alignment: n = 1600 and k = 5 give 502. k = 0 gives an empty file.
      const size_t cut = n * k / 16 + (k % 3);
      if (cut >= n) continue;
      const bool ok = Reads(dir.write(name, bytes.substr(0, cut)));
      ++tries;
      refused += !ok;
      // A fixed-layout file cut before its last tenth misses values.
      if (!keyword && cut < n * 9 / 10) {
        EXPECT_FALSE(ok) << name << " cut at " << cut;
      }
    }
  }
  EXPECT_GT(tries, 200);
  EXPECT_GT(refused, tries * 3 / 4);
}

TEST(DamagedMeshFiles, FlippedBytesInBinaryFilesAreRefusedWithoutCrash) {
  TempFolder dir;
  int tries = 0, refused = 0;
  for (const auto& [name, bytes] : GoodFiles(dir)) {
    if (!Binary(name)) continue;
    const size_t n = bytes.size();
    // About 150 positions per file, and every byte when it has fewer than 300.
    const size_t step = std::max<size_t>(1, n / 150);
    for (size_t p = 0; p < n; p += step)
      for (unsigned char mask : {0x80, 0xff, 0x01}) {
        std::string damaged = bytes;
        // No mask is zero, so the byte really changes: its top bit, all its bits or its lowest
        // bit.
        damaged[p] = static_cast<char>(damaged[p] ^ mask);
        refused += !Reads(dir.write(name, damaged));
        ++tries;
      }
  }
  EXPECT_GT(tries, 500);
  // Flipped coordinates and refs can still make a mesh; framing, counts and vertex numbers cannot.
  EXPECT_GT(refused, tries / 10);
}

TEST(DamagedMeshFiles, FlippedCharactersInTextFilesAreRefusedWithoutCrash) {
  TempFolder dir;
  int tries = 0;
  for (const auto& [name, bytes] : GoodFiles(dir)) {
    if (Binary(name)) continue;
    const size_t step = std::max<size_t>(1, bytes.size() / 30);
    for (size_t p = 0; p < bytes.size(); p += step)
      for (char c : {'9', '-', '#'}) {
        std::string damaged = bytes;
        damaged[p] = c;
        // The result is dropped: a changed digit can still be a valid value, and c may equal the
        // character already there. Only an exception other than Error, or a crash, fails here.
        Reads(dir.write(name, damaged));
        ++tries;
      }
  }
  EXPECT_GT(tries, 900);
}

}  // namespace
