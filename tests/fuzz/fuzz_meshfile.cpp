// Mesh files of any content through the reader. The first byte picks the file name's ending, so one
// corpus covers every format; the rest is the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "meshio/MeshRead.h"

namespace {
const char* const kEndings[] = {"", ".am_fmt", ".am", ".amdba", ".msh", ".ftq", ".nopo"};
std::filesystem::path folder;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = std::filesystem::temp_directory_path() / ("velmora-fuzz-meshfile-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // Fork mode starts a process per job: each removes its folder when it ends.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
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
