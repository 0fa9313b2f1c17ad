#pragma once
#include "runtime/node.h"

// Function objects of one variable. The derivative slot is filled by the vocabulary for the
// built-ins and, on demand, by differentiation.
class CVirt : public Node {
public:
  virtual float eval(float a) const = 0;
  CVirt* derivative = nullptr;
};

// Function objects of two variables, with their two partial-derivative slots.
class CVirt2 : public Node {
public:
  virtual float eval(float a, float b) const = 0;
  CVirt2* dxCache = nullptr;
  CVirt2* dyCache = nullptr;
};

// c * a^n, powers by repeated multiplication or division.
class CMonome : public CVirt {
public:
  CMonome(float c, int n) : c(c), n(n) {}
  float eval(float a) const override;
  float c;
  int n;
};

// c * a^n * b^m.
class CMonome2 : public CVirt2 {
public:
  CMonome2(float c, int n, int m) : c(c), n(n), m(m) {}
  float eval(float a, float b) const override;
  float c;
  int n, m;
};

class CFunc : public CVirt {
public:
  using Routine = float (*)(float);
  explicit CFunc(Routine f) : f(f) {}
  float eval(float a) const override { return f(a); }
  Routine f;
};

class CFunc2 : public CVirt2 {
public:
  using Routine = float (*)(float, float);
  explicit CFunc2(Routine f) : f(f) {}
  float eval(float a, float b) const override { return f(a, b); }
  Routine f;
};

// f(g(a)).
class CComp : public CVirt {
public:
  CComp(const CVirt* f, const CVirt* g) : f(f), g(g) {}
  float eval(float a) const override { return f->eval(g->eval(a)); }
  const CVirt* f;
  const CVirt* g;
};

// f(g(a, b)) with f of one variable.
class CComp2 : public CVirt2 {
public:
  CComp2(const CVirt* f, const CVirt2* g) : f(f), g(g) {}
  float eval(float a, float b) const override { return f->eval(g->eval(a, b)); }
  const CVirt* f;
  const CVirt2* g;
};

// h(f(a), g(a)).
class CComb : public CVirt {
public:
  CComb(const CVirt2* h, const CVirt* f, const CVirt* g) : h(h), f(f), g(g) {}
  float eval(float a) const override { return h->eval(f->eval(a), g->eval(a)); }
  const CVirt2* h;
  const CVirt* f;
  const CVirt* g;
};

// h(f(a, b), g(a, b)).
class CComb2 : public CVirt2 {
public:
  CComb2(const CVirt2* h, const CVirt2* f, const CVirt2* g) : h(h), f(f), g(g) {}
  float eval(float a, float b) const override { return h->eval(f->eval(a, b), g->eval(a, b)); }
  const CVirt2* h;
  const CVirt2* f;
  const CVirt2* g;
};
