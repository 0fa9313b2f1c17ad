#pragma once
#include "runtime/evalcost.h"
#include "runtime/node.h"

class Derivation;

// Function objects of one variable. The derivative slot is filled by the vocabulary for the
// built-ins and, on demand, by differentiation (Derivation::of), which is the only caller of d.
class CVirt : public Node {
public:
  virtual double eval(double a) const = 0;
  virtual const CVirt* d(Derivation& dv) const = 0;
  // One call, with the function objects it calls.
  EvalCost cost() const { return cost_; }
  mutable const CVirt* derivative = nullptr;

protected:
  explicit CVirt(EvalCost cost = 1) : cost_(cost) {}

private:
  EvalCost cost_;
};

// Function objects of two variables, with their two partial-derivative slots. Without a rule of
// their own (arrays, comparisons, ^) the partial derivatives are zero.
class CVirt2 : public Node {
public:
  virtual double eval(double a, double b) const = 0;
  virtual const CVirt2* dx(Derivation& dv) const;
  virtual const CVirt2* dy(Derivation& dv) const;
  // One call, with the function objects and the body it runs.
  EvalCost cost() const { return cost_; }
  mutable const CVirt2* dxCache = nullptr;
  mutable const CVirt2* dyCache = nullptr;

protected:
  explicit CVirt2(EvalCost cost = 1) : cost_(cost) {}

private:
  EvalCost cost_;
};

// c * a^n, powers by repeated multiplication or division.
class CMonome : public CVirt {
public:
  CMonome(double c, int n) : c(c), n(n) {}
  double eval(double a) const override;
  const CVirt* d(Derivation& dv) const override;
  double c;
  int n;
};

// c * a^n * b^m.
class CMonome2 : public CVirt2 {
public:
  CMonome2(double c, int n, int m) : c(c), n(n), m(m) {}
  double eval(double a, double b) const override;
  const CVirt2* dx(Derivation& dv) const override;
  const CVirt2* dy(Derivation& dv) const override;
  double c;
  int n, m;
};

class CFunc : public CVirt {
public:
  using Routine = double (*)(double);
  explicit CFunc(Routine f) : f(f) {}
  double eval(double a) const override { return f(a); }
  // Reached only when no derivative was preset.
  const CVirt* d(Derivation& dv) const override;
  Routine f;
};

class CFunc2 : public CVirt2 {
public:
  using Routine = double (*)(double, double);
  explicit CFunc2(Routine f) : f(f) {}
  double eval(double a, double b) const override { return f(a, b); }
  Routine f;
};

// f(g(a)).
class CComp : public CVirt {
public:
  CComp(const CVirt* f, const CVirt* g) : CVirt(evalCost({f->cost(), g->cost()})), f(f), g(g) {}
  double eval(double a) const override { return f->eval(g->eval(a)); }
  const CVirt* d(Derivation& dv) const override;
  const CVirt* f;
  const CVirt* g;
};

// f(g(a, b)) with f of one variable.
class CComp2 : public CVirt2 {
public:
  CComp2(const CVirt* f, const CVirt2* g) : CVirt2(evalCost({f->cost(), g->cost()})), f(f), g(g) {}
  double eval(double a, double b) const override { return f->eval(g->eval(a, b)); }
  const CVirt2* dx(Derivation& dv) const override;
  const CVirt2* dy(Derivation& dv) const override;
  const CVirt* f;
  const CVirt2* g;
};

// h(f(a), g(a)).
class CComb : public CVirt {
public:
  CComb(const CVirt2* h, const CVirt* f, const CVirt* g)
      : CVirt(evalCost({h->cost(), f->cost(), g->cost()})), h(h), f(f), g(g) {}
  double eval(double a) const override { return h->eval(f->eval(a), g->eval(a)); }
  const CVirt* d(Derivation& dv) const override;
  const CVirt2* h;
  const CVirt* f;
  const CVirt* g;
};

// h(f(a, b), g(a, b)).
class CComb2 : public CVirt2 {
public:
  CComb2(const CVirt2* h, const CVirt2* f, const CVirt2* g)
      : CVirt2(evalCost({h->cost(), f->cost(), g->cost()})), h(h), f(f), g(g) {}
  double eval(double a, double b) const override { return h->eval(f->eval(a, b), g->eval(a, b)); }
  const CVirt2* dx(Derivation& dv) const override;
  const CVirt2* dy(Derivation& dv) const override;

private:
  // dx or dy, given the same partial derivative of f and g and the partials of h.
  const CVirt2* chain(Derivation& dv, const CVirt2* df, const CVirt2* dg) const;
  const CVirt2* h;
  const CVirt2* f;
  const CVirt2* g;
};
