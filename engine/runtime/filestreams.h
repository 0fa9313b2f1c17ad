#pragma once
#include <fstream>
#include <string>

// Files named by program statements. A file that cannot be opened is an execution error naming it.
// Writers use AtomicFile.
// Input files must be regular files.
std::ifstream openInputFile(const std::string& name);
