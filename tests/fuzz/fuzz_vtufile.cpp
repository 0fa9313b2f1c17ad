// VTK unstructured grid files of any content through readmesh's reader: the XML, base64, zlib and
// appended data decoders, then the keyword reader they feed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzFolder.h"
#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "meshio/MeshRead.h"

namespace {
std::filesystem::path folder;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = fuzzFolder("vtufile");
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
