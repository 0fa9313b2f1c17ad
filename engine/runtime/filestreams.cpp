/*
 * Opens a program's input file or throws ErrorExec with its name, adding the reason when the open
 * reports what it found instead.
 */
#include "runtime/filestreams.h"

#include "core/RegularFile.h"
#include "core/clerror.h"

void openInputFile(InputFile& in, const std::string& name) {
  const char* kind = nullptr;
  if (in.open(name, kind)) return;
  if (kind)
    throw ErrorExec(Chaine("cannot read the file ") + Chaine(name.c_str()) + Chaine(": ") +
                    Chaine(notRegularFile(kind).c_str()));
  throw ErrorExec(Chaine("cannot open the file ") + Chaine(name.c_str()));
}
