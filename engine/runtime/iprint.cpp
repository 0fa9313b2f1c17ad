#include "runtime/iprint.h"

#include <cstdio>
#include <string>

#include "core/clerror.h"
#include "runtime/textpart.h"

void Iprint::execute() const {
  std::string line = buildText(items);
  std::fputs(line.c_str(), stdout);
  if (append) {
    std::string name = buildText(file);
    std::FILE* f = std::fopen(name.c_str(), "a");
    if (!f) throw ErrorExec(Chaine("Error in Iprint in opening output file"));
    std::fputs(line.c_str(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
  std::fputc('\n', stdout);
}
