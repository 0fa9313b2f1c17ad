#pragma once
#include "runtime/instr.h"

class Analyser;
class CTab;
class Expr;
struct Iden;

// assemble(mesh, A, B) = e: B(p) becomes the sum over the triangles around vertex p of e evaluated
// with A equal to p's hat function.
class Iassemble : public Instr {
public:
  Iassemble(CTab* hat, CTab* result, Iden* mesh, const Expr* e, Analyser& a)
      : hat(hat), result(result), mesh(mesh), e(e), a(a) {}
  void execute() const override;

  CTab* hat;
  CTab* result;
  Iden* mesh;
  const Expr* e;
  Analyser& a;
};
