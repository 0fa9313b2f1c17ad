#pragma once
#include <fstream>
#include <string>

// Files named by program statements. A file that cannot be opened is an execution error naming it.
// Writers use AtomicFile.
std::ifstream openInputFile(const std::string& name);
