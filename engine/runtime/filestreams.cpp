#include "runtime/filestreams.h"

#include <filesystem>
#include <system_error>

#include "core/clerror.h"

namespace {

[[noreturn]] void cannotOpen(const std::string& name) {
  throw ErrorExec(Chaine("cannot open the file ") + Chaine(name.c_str()));
}

}  // namespace

std::ofstream openOutputFile(const std::string& name, std::ios::openmode mode) {
  std::ofstream out(name, mode | std::ios::out | std::ios::trunc);
  if (!out) cannotOpen(name);
  return out;
}

std::ifstream openInputFile(const std::string& name) {
  std::ifstream in(name);
  if (!in) cannotOpen(name);
  // A device or a pipe may never end.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec))
    throw ErrorExec(Chaine("cannot read the file ") + Chaine(name.c_str()) + Chaine(": not a regular file"));
  return in;
}

void closeOutputFile(std::ofstream& out, const std::string& name) {
  out.close();
  if (out.fail()) throw ErrorExec(Chaine("cannot write the file ") + Chaine(name.c_str()));
}
