#pragma once
#include <vector>

#include "runtime/evalcost.h"
#include "runtime/node.h"

struct Iden;
class Derivation;
class Expr;

class Instr : public Node {
public:
  virtual void execute() const = 0;
  // The instruction with every right-hand side differentiated; by default the instruction itself.
  virtual const Instr* d(Derivation&) const { return this; }
  // Adds the numbers this instruction assigns (those whose values a derivative must follow).
  virtual void assigned(std::vector<Iden*>&) const {}
  // One run, walked when asked (sequences grow after they are made). A loop counts one pass of its
  // body: the number of passes is the program's own, the same for a function and its derivative.
  // Statements that give no estimate of their own count one.
  virtual EvalCost cost() const { return 1; }
};

// The empty statement. One shared instance, made with the engine.
class IVide : public Instr {
public:
  void execute() const override {}
};
IVide* emptyInstruction();

// exit: ends the whole process, with status 0, when it runs.
class Iexit : public Instr {
public:
  [[noreturn]] void execute() const override;
};

// A sequence of two instructions. Statement lists are chained through second, so that running a
// long program loops instead of recursing.
class IS : public Instr {
public:
  IS(const Instr* first, const Instr* second) : first(first), second(second) {}
  void execute() const override;
  const Instr* d(Derivation& dv) const override;
  void assigned(std::vector<Iden*>& names) const override;
  EvalCost cost() const override;
  // Makes the sequence n the second instruction.
  void chain(const IS* n) { second = next_ = n; }
  const Instr* first;
  const Instr* second;

private:
  const IS* next_ = nullptr;  // second, when it is a chained sequence
};

// Runs then when the condition is nonzero or NaN, else the optional else-branch.
class IIf : public Instr {
public:
  IIf(const Expr* condition, const Instr* then, const Instr* otherwise)
      : condition(condition), then(then), otherwise(otherwise) {}
  void execute() const override;
  const Instr* d(Derivation& dv) const override;
  void assigned(std::vector<Iden*>& names) const override;
  // The condition and the costlier branch.
  EvalCost cost() const override;
  const Expr* condition;
  const Instr* then;
  const Instr* otherwise;  // may be null
};

// for variable = start to end do body; end is evaluated before every iteration.
class Ifor : public Instr {
public:
  Ifor(const Expr* start, const Expr* end, const Instr* body, Iden* variable)
      : start(start), end(end), body(body), variable(variable) {}
  void execute() const override;
  const Instr* d(Derivation& dv) const override;
  void assigned(std::vector<Iden*>& names) const override;
  EvalCost cost() const override;
  const Expr* start;
  const Expr* end;
  const Instr* body;
  Iden* variable;
};

// Assignment of a scalar: a number, or a name bound to an integer or double of the engine.
class Ibecomes : public Instr {
public:
  Ibecomes(Iden* target, const Expr* value) : target(target), value(value) {}
  void execute() const override;
  // Refuses an assignment to the variable itself; an assigned number gets its derivative first.
  const Instr* d(Derivation& dv) const override;
  void assigned(std::vector<Iden*>& names) const override;
  EvalCost cost() const override;
  Iden* target;
  const Expr* value;
};
