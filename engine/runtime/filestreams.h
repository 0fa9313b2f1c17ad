#pragma once
#include <fstream>
#include <string>

// Files named by program statements. A file that cannot be opened, or whose writing fails, is an
// execution error naming it: the statement must not look as if it had succeeded.
std::ofstream openOutputFile(const std::string& name, std::ios::openmode mode = std::ios::out);
// Input files must be regular files.
std::ifstream openInputFile(const std::string& name);
// Closes out and raises if anything written to it was lost.
void closeOutputFile(std::ofstream& out, const std::string& name);
