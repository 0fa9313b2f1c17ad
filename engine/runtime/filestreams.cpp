#include "runtime/filestreams.h"

#include "lang/clerror.h"

std::ifstream openInputFile(const std::string& name) {
  std::ifstream in(name);
  if (!in) throw ErrorExec(Chaine("cannot open the file ") + Chaine(name.c_str()));
  return in;
}
