#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "runtime/instr.h"
#include "runtime/vtkfiles.h"

class Analyser;
class CTab;
class Expr;
class Grid;
class TextPart;
struct Iden;

// save(file, [mesh,] expression): the value at every vertex, one per line after their count; a
// name ending in ".gnu" gets every triangle's outline with the values seen from that triangle. An
// expression that reads a P2 array is written at the P2 degrees of freedom (the vertices, then the
// sides in the order Space::outputOrder gives), its outlines those of the four quarters of each
// triangle (fem/Quarters.h). save("NAME.vtu", u, v, ...) and save("NAME.pvd", t, u, v, ...) write arrays
// (runtime/vtkfiles.h).
class Isave : public Instr {
public:
  Isave(Analyser* program, std::vector<SavedValue> values, const TextPart* file, Iden* mesh)
      : program(program), values(std::move(values)), file(file), mesh(mesh) {}
  void execute() const override;
  Analyser* program;
  std::vector<SavedValue> values;
  const TextPart* file;
  Iden* mesh;

private:
  void saveValues(const std::string& name, bool outline) const;
  void outlines(std::ostream& out, const Grid& g, const Expr& value, int degree, int digits) const;
};

// read(file, [mesh,] u): the values of a file written by save into the P1 or P2 array u on the mesh,
// one per degree of freedom. The array keeps its old values unless the whole file is read.
class Iread : public Instr {
public:
  Iread(CTab* target, const TextPart* file, Iden* mesh) : target(target), file(file), mesh(mesh) {}
  void execute() const override;
  CTab* target;
  const TextPart* file;
  Iden* mesh;
};
