#include "runtime/functionfiles.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/AtomicFile.h"
#include "runtime/CTab.h"
#include "runtime/ContextScope.h"
#include "runtime/Digits.h"
#include "fem/Grid.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "runtime/expr.h"
#include "runtime/filestreams.h"
#include "runtime/meshfiles.h"
#include "runtime/textpart.h"

namespace {

bool endsWith(const std::string& name, const char* ending) {
  const std::size_t e = std::strlen(ending);
  return name.size() >= e && name.compare(name.size() - e, e, ending) == 0;
}

[[noreturn]] void unreadable(const std::string& name) {
  throw ErrorExec(Chaine("Reading Error in the file ") + Chaine(name.c_str()));
}

// The words of a function file with the line each is on.
class FunctionFileInput {
public:
  FunctionFileInput(std::istream& in, const std::string& name) : in_(in), name_(name) {}

  int count() {
    const std::string w = word();
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(w.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || n < 0 || n > INT_MAX) unreadable(name_);
    return int(n);
  }

  // One value as save writes it, "nan" and "inf" included; a finite number beyond the range of the
  // values is refused rather than read as infinite.
  double value() {
    const std::string w = word();
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(w.c_str(), &end);
    if (*end != '\0') unreadable(name_);
    if (errno == ERANGE && std::isinf(v)) {
      char at[64];
      std::snprintf(at, sizeof at, ", line %d: ", line_);
      throw ErrorExec(Chaine("Reading Error in the file ") + Chaine(name_.c_str()) + Chaine(at) + Chaine(w.c_str()) +
                      Chaine(" is too large"));
    }
    return v;
  }

private:
  std::string word() {
    int c = in_.get();
    for (; c != EOF && std::isspace(c); c = in_.get())
      if (c == '\n') ++line_;
    std::string w;
    for (; c != EOF && !std::isspace(c); c = in_.get()) w += static_cast<char>(c);
    if (c == '\n') in_.unget();
    if (w.empty()) unreadable(name_);
    return w;
  }

  std::istream& in_;
  const std::string& name_;
  int line_ = 1;
};

}  // namespace

void Isave::execute() const {
  const std::string name = buildText(file);
  if (endsWith(name, ".vtu")) return saveArraysVtu(name, values, vtkAsText(program->vtkascii));
  if (endsWith(name, ".pvd")) {
    if (values.size() < 2) throw ErrorExec(Chaine(("save: " + name + ": a step needs its time and arrays").c_str()));
    return saveTimeStep(name, values, vtkAsText(program->vtkascii));
  }
  if (values.size() != 1)
    throw ErrorExec(Chaine(
        ("save: " + name + ": a file of values holds one function; .vtu and .pvd files hold several").c_str()));
  saveValues(name, endsWith(name, ".gnu"));
}

void Isave::saveValues(const std::string& name, bool outline) const {
  Analyser& a = *program;
  Grid& g = builtGrid(mesh, "save");
  const int digits = significantDigits(a.digits);
  const Expr* value = values.front().value;
  AtomicFile file(name);
  std::ostream& out = file.stream();
  {
    const ContextScope scope(a, &g);
    a.activeMesh = &g;
    if (verbosity >= 0) std::printf("\t\t save  function %s grid = %d in %s\n", mesh->name.c_str(), g.identity(), name.c_str());
    double lambda[3] = {0, 0, 0};
    if (!outline) {
      out << g.nv << '\n';
      for (int j = 0; j < g.nv; ++j) {
        const GridVertex& p = g.v[j];
        const int onTriangle = a.onTriangle;
        a.SetPoint(0, p.x, p.y, p.where, lambda, j, -1, -1);
        out << numberText(value->eval(), digits) << '\n';
        a.onTriangle = onTriangle;
      }
    } else {
      for (int i = 0; i < g.nt; ++i) {
        for (int k : {0, 1, 2, 0}) {
          const GridVertex& p = *g.t[i].v[k];
          lambda[k] = 1;
          const int onTriangle = a.onTriangle;
          a.SetPoint(1, p.x, p.y, p.where, lambda, g.number(&p), k, i);
          out << numberText(p.x, digits) << '\t' << numberText(p.y, digits) << '\t'
              << numberText(value->eval(), digits) << '\n';
          lambda[k] = 0;
          a.onTriangle = onTriangle;
        }
        out << "\n\n";
      }
    }
  }
  file.commit();
}

void Iread::execute() const {
  if (target->element != &Element::p1()) throw ErrorExec(Chaine(" read: only femp1 arrays can be read from a file"));
  Grid& g = builtGrid(mesh, "read");
  const std::string name = buildText(file);
  InputFile in;
  openInputFile(in, name);
  FunctionFileInput input(in, name);
  const int n = input.count();
  if (n != g.nv) throw ErrorExec(Chaine(" Wrong dimension"));
  Function fresh(Element::p1(), &g, n);
  for (int j = 0; j < n; ++j) fresh.values.cc[j] = input.value();
  target->mesh = mesh;
  target->take(fresh);
}
