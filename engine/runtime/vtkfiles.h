#pragma once
#include <string>
#include <vector>

class Grid;
struct Iden;
class Expr;

// One value of save: its expression, and the array it names when it is nothing but an array's name.
struct SavedValue {
  const Expr* value;
  const Iden* array;  // null for any other expression
  int degree = 0;     // the highest of the arrays it reads
};

// VTK files are binary unless the predefined number vtkascii is nonzero.
bool vtkAsText(const Iden* vtkascii);

// savemesh("NAME.vtu"): the mesh, its regions and boundary labels.
void saveMeshVtu(const Grid& g, const std::string& name, bool asText);
// save("NAME.vtu", u, v, ...): the arrays on the mesh their values are on.
void saveArraysVtu(const std::string& name, const std::vector<SavedValue>& arrays, bool asText);
// save("NAME.pvd", t, u, v, ...): the arrays as the step at time t, in NAME_k.vtu beside NAME.pvd.
void saveTimeStep(const std::string& name, const std::vector<SavedValue>& values, bool asText);
