/*
 * Writes the values of expressions to files and reads such values back into arrays. The ending of
 * the name selects VTK output, triangle outlines or a plain list made of a count and then one
 * value per line. The plain list and the reader both follow Space::outputOrder, so a change to the
 * order or layout on one side must be made on the other. Both finish with a single last step, the
 * commit of the file or the take of the new values, which an error on the way never reaches.
 */
#include "runtime/functionfiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "core/AtomicFile.h"
#include "runtime/CTab.h"
#include "runtime/ContextScope.h"
#include "runtime/Digits.h"
#include "runtime/SupportPoint.h"
#include "fem/Quarters.h"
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
  // Keeps references only: the stream and the name must outlive this object.
  FunctionFileInput(std::istream& in, const std::string& name) : in_(in), name_(name) {}

  int count() {
    const std::string w = word();
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(w.c_str(), &end, 10);
    // Any leftover character refuses the word, so "12a" and "3.0" both fail; the range is checked
    // while n is still a long, before it is narrowed to int.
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
    // ERANGE can also report a number too small to represent, such as 1e-320, which is accepted;
    // 1e999 comes back infinite and is refused, while a written "inf" sets no error at all.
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
    // The newline goes back so that line_ still names the line of this word when value() reports
    // it; the next call counts it.
    if (c == '\n') in_.unget();
    // Only the end of the input leaves the word empty, so a file with fewer values than its count
    // ends here.
    if (w.empty()) unreadable(name_);
    return w;
  }

  std::istream& in_;
  const std::string& name_;
  int line_ = 1;
};

// The space whose support points a saved expression is written at: the continuous element of the
// highest degree of the arrays it reads, P1 when that is 0 or 1.
Space savedSpace(const Grid& g, int degree) {
  // The degree is raised to at least 1 before the search: 0 and 1 both look for a continuous
  // element of degree 1, and 2 for one of degree 2. P1 is also the fallback when nothing matches.
  for (const Element* e : Element::all())
    if (e->continuous() && e->degree == std::max(degree, 1)) return Space(g, *e);
  return Space(g, Element::p1());
}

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
  const int degree = values.front().degree;
  AtomicFile file(name);
  std::ostream& out = file.stream();
  {
    const ContextScope scope(a, &g);
    a.activeMesh = &g;
    if (verbosity >= 0) std::printf("\t\t save  function %s grid = %d in %s\n", mesh->name.c_str(), g.identity(), name.c_str());
    if (!outline) {
      // The space fixes both the count on the first line and the points evaluated, so the two
      // agree.
      const Space s = savedSpace(g, degree);
      out << s.size() << '\n';
      for (const int d : s.outputOrder())
        out << numberText(atSupportPoint(a, s, d, [&] { return value->eval(); }), digits) << '\n';
    } else {
      outlines(out, g, *value, degree, digits);
    }
  }
  file.commit();
}

void Isave::outlines(std::ostream& out, const Grid& g, const Expr& value, int degree, int digits) const {
  Analyser& a = *program;
  static constexpr int kWhole[1][3] = {{0, 1, 2}};
  // As the pictures: the quarters through the side midpoints from degree 2 on.
  const Space s(g, degree >= 2 ? Element::p2() : Element::p1());
  // Local numbers 0 to 2 are the vertices and 3 to 5 the side midpoints. With ten triangles,
  // degree 1 gives ten outlines and degree 2 gives forty.
  const std::span<const int[3]> pieces = degree >= 2 ? std::span<const int[3]>(kQuarters) : kWhole;
  for (int i = 0; i < g.nt; ++i) {
    const GridTriangle& t = g.t[i];
    const LocalDofs dofs = s.dofs(i);
    for (const int(&piece)[3] : pieces) {
      // The first corner comes again at the end to close the outline, so each piece is four lines
      // followed by two blank ones.
      for (const int c : {piece[0], piece[1], piece[2], piece[0]}) {
        const std::array<double, 2> at = s.point(dofs[c]);
        const bool corner = c < 3;
        const int onTriangle = a.onTriangle;
        // Passing triangle i makes the point belong to this triangle even where neighbours share
        // it, so a discontinuous expression gives this side's value. A vertex brings its own label
        // and number, a midpoint the triangle's label and no vertex. The edge code is at most 2,
        // below the 10 where edges begin.
        a.SetPoint(1, at[0], at[1], corner ? t.v[c]->where : t.where, s.element().nodes[c].data(),
                   corner ? g.number(t.v[c]) : -1, corner ? c : -1, i);
        out << numberText(at[0], digits) << '\t' << numberText(at[1], digits) << '\t'
            << numberText(value.eval(), digits) << '\n';
        a.onTriangle = onTriangle;
      }
      out << "\n\n";
    }
  }
}

void Iread::execute() const {
  Grid& g = builtGrid(mesh, "read");
  const std::string name = buildText(file);
  InputFile in;
  openInputFile(in, name);
  FunctionFileInput input(in, name);
  const int n = input.count();
  // The size expected comes from the element of the target array, not from the file. A square cut
  // into two triangles has 4 vertices and 5 sides, so a P2 array needs 9 values there and a P1
  // array 4.
  const Space s(g, *target->element);
  if (n != s.size() && target->element == &Element::p2())
    throw ErrorExec(Chaine((" read: a femp2 array on this mesh has " + std::to_string(s.size()) +
                            " values, one per vertex and one per side").c_str()));
  if (n != s.size()) throw ErrorExec(Chaine(" Wrong dimension"));
  Function fresh(*target->element, &g, n);
  // Values arrive in file order but are stored by degree of freedom, so d is an index into the
  // array and not the position in the file. A bad word throws from here, before the target's mesh
  // or values are touched.
  for (const int d : s.outputOrder()) fresh.values.cc[d] = input.value();
  target->mesh = mesh;
  target->take(fresh);
}
