// Mesh files of any content through the reader. The first byte picks the file name's ending, so one
// corpus covers every format; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzFolder.h"
#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "meshio/MeshRead.h"

namespace {
const char* const kEndings[] = {"", ".am_fmt", ".am", ".amdba", ".msh", ".ftq", ".nopo"};
std::filesystem::path folder;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = fuzzFolder("meshfile");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string name = (folder / "mesh").string() + kEndings[data[0] % std::size(kEndings)];
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    zent::ReadMeshFile(name.c_str(), -1);
  } catch (const Error&) {
    // A refused file is a good outcome.
  }
  return 0;
}
