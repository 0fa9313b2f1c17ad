#pragma once
#include <ostream>
#include <string>
#include <vector>

// One data set of a VTK collection: its time and its file, relative to the collection's folder.
struct PvdStep {
  double time;
  std::string file;
};

// The VTK XML collection (.pvd) of the steps, their times written to read back exactly.
void WritePvd(std::ostream& out, const std::vector<PvdStep>& steps);
