/*
 * Opens an input file by name and returns the stream, after checking that the name refers to a
 * regular file.
 */
#include "runtime/filestreams.h"

#include <filesystem>
#include <system_error>

#include "core/clerror.h"

std::ifstream openInputFile(const std::string& name) {
  std::ifstream in(name);
  if (!in) throw ErrorExec(Chaine("cannot open the file ") + Chaine(name.c_str()));
  // A device or a pipe may never end.
  std::error_code ec;
  // With ec, a failed status query returns false instead of throwing, so it ends in this same
  // error.
  if (!std::filesystem::is_regular_file(name, ec))
    throw ErrorExec(Chaine("cannot read the file ") + Chaine(name.c_str()) + Chaine(": not a regular file"));
  return in;
}
