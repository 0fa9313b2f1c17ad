// Program texts of any shape through the engine entry point, one fresh session per input, as the host
// does after vl_end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "WorkBudget.h"
#include "link/scilink.h"
#include "link/Session.h"
#include "mesh/Mesh2.h"

// A border of thousands of points legitimately takes the generator many seconds; meshes are kept small
// so that each input runs in a millisecond or so. buildmesh asks for room for 50 vertices per border
// point and 1000 more: with this limit, borders of more than 12 points end in the engine's ErrorMemory.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The limit of the session the entry points use.
  const velmora::SessionScope session(velmora::Session::byDefault());
  zent::maxVertices = 1600;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(std::min(text.find('\0'), text.size()));
  // exit ends the process by design; it is the one statement allowed to.
  if (text.find("exit") != std::string::npos) return 0;
  text.resize(std::max<std::size_t>(text.size(), 512), ' ');
  int status = 0;
  fuzz::startWorkBudget(100000);
  velmora_code_(text.data(), &status);
  delete_scilabana_(nullptr);
  return 0;
}
