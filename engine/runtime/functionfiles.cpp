#include "runtime/functionfiles.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/AtomicFile.h"
#include "fem/CTab.h"
#include "fem/ContextScope.h"
#include "fem/Grid.h"
#include "lang/analyser.h"
#include "lang/clerror.h"
#include "runtime/expr.h"
#include "runtime/filestreams.h"
#include "runtime/meshfiles.h"
#include "runtime/textpart.h"

namespace {

bool isOutline(const std::string& name) { return name.size() >= 4 && name.compare(name.size() - 4, 4, ".gnu") == 0; }

[[noreturn]] void unreadable(const std::string& name) {
  throw ErrorExec(Chaine("Reading Error in the file ") + Chaine(name.c_str()));
}

// One value as save writes it, "nan" and "inf" included.
bool readValue(std::istream& in, float& v) {
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  v = std::strtof(word.c_str(), &end);
  return *end == '\0';
}

}  // namespace

void Isave::execute() const {
  Analyser& a = *program;
  Grid& g = builtGrid(mesh, "save");
  const std::string name = buildText(file);
  AtomicFile file(name);
  std::ostream& out = file.stream();
  {
    const ContextScope scope(a, &g);
    a.activeMesh = &g;
    std::printf("\t\t save  function %s grid = %d in %s\n", mesh->name.c_str(), g.identity(), name.c_str());
    float lambda[3] = {0, 0, 0};
    if (!isOutline(name)) {
      out << g.nv << '\n';
      for (int j = 0; j < g.nv; ++j) {
        const GridVertex& p = g.v[j];
        const int onTriangle = a.onTriangle;
        a.SetPoint(0, p.x, p.y, p.where, lambda, j, -1, -1);
        out << value->eval() << '\n';
        a.onTriangle = onTriangle;
      }
    } else {
      for (int i = 0; i < g.nt; ++i) {
        for (int k : {0, 1, 2, 0}) {
          const GridVertex& p = *g.t[i].v[k];
          lambda[k] = 1;
          const int onTriangle = a.onTriangle;
          a.SetPoint(1, p.x, p.y, p.where, lambda, g.number(&p), k, i);
          out << p.x << '\t' << p.y << '\t' << value->eval() << '\n';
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
  Grid& g = builtGrid(mesh, "read");
  const std::string name = buildText(file);
  std::ifstream in = openInputFile(name);
  int n = 0;
  if (!(in >> n)) unreadable(name);
  if (n != g.nv) throw ErrorExec(Chaine(" Wrong dimension"));
  P1 fresh(&g, n);
  for (int j = 0; j < n; ++j)
    if (!readValue(in, fresh.values.cc[j])) unreadable(name);
  target->mesh = mesh;
  target->take(fresh);
}
