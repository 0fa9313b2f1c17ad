// VTK unstructured grid files of any content through readmesh's reader: the XML, base64, zlib and
// appended data decoders, then the keyword reader they feed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "meshio/MeshRead.h"

namespace {
std::filesystem::path folder;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = std::filesystem::temp_directory_path() / ("velmora-fuzz-vtufile-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = (folder / "mesh.vtu").string();
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  try {
    zent::ReadMeshFile(name.c_str(), -1);
  } catch (const Error&) {
    // A refused file is a good outcome.
  }
  return 0;
}
