#pragma once
#include <string>

#include "core/InputFile.h"

// Files named by program statements. A file that cannot be opened is an execution error naming it.
// Writers use AtomicFile.
// Opens in for reading name, which must be a regular file: a device or a pipe may block or never end.
void openInputFile(InputFile& in, const std::string& name);
