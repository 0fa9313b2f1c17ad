#pragma once
#include "runtime/instr.h"

class Analyser;
class CTab;
class Expr;
class TextPart;
struct Iden;

// save(file, [mesh,] expression): the value at every vertex, one per line after their count; a
// name ending in ".gnu" gets every triangle's outline with the values seen from that triangle.
class Isave : public Instr {
public:
  Isave(Analyser* program, const Expr* value, const TextPart* file, Iden* mesh)
      : program(program), value(value), file(file), mesh(mesh) {}
  void execute() const override;
  Analyser* program;
  const Expr* value;
  const TextPart* file;
  Iden* mesh;
};

// read(file, [mesh,] u): the values of a file written by save into the P1 array u on the mesh. The
// array keeps its old values unless the whole file is read.
class Iread : public Instr {
public:
  Iread(CTab* target, const TextPart* file, Iden* mesh) : target(target), file(file), mesh(mesh) {}
  void execute() const override;
  CTab* target;
  const TextPart* file;
  Iden* mesh;
};
