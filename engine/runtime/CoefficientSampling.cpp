#include "runtime/CoefficientSampling.h"

#include <set>
#include <string>
#include <vector>

#include "runtime/ContextScope.h"
#include "fem/Grid.h"
#include "runtime/SolveList.h"
#include "fem/SolveWork.h"
#include "fem/SystemAssembly.h"
#include "runtime/TermTable.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "runtime/reflist.h"

namespace {

// The solve's grid and work arrays; a pde or on statement runs only inside its solve.
Grid& solveGrid(const SolveList& list) {
  if ((!list.work && !list.mixed) || !list.grid) throw ErrorExec(Chaine(" 'pde' or 'on' executed outside its 'solve'"));
  if (list.grid->NbRef < 0) AssertFail(true, "NbRef>=0", "problem", __LINE__);
  return *list.grid;
}

// The labels that some vertex of g carries, in increasing order.
std::set<int> labelsOfGrid(const Grid& g) {
  std::set<int> found;
  for (int p = 0; p < g.nv; ++p)
    for (const int l : g.labelsOf(p)) found.insert(l);
  return found;
}

// A condition on a label that the mesh lacks would impose nothing, silently, and most often leave the
// matrix singular: refused, naming the first such label written and the labels there are.
void requireLabels(const Grid& g, const RefItem* labels, const std::vector<int>& wanted) {
  const std::set<int> present = labelsOfGrid(g);
  // The chain runs last-first, like wanted: the last one missing is the first written.
  const RefItem* missing = nullptr;
  int label = 0;
  std::size_t k = 0;
  for (const RefItem* r = labels; !r->isMesh(); r = r->next, ++k)
    if (!present.count(wanted[k])) {
      missing = r;
      label = wanted[k];
    }
  if (!missing) return;
  const std::string number = std::to_string(label);
  const std::string written = missing->label ? number : missing->iden->name;
  std::string message = " on(" + written + "): no boundary edge of the mesh has the label " + number;
  if (!missing->label) message += " of border " + written;
  ErrorExec e(Chaine(message.c_str()));
  std::string listed;
  for (const int l : present) listed += (listed.empty() ? "" : ", ") + std::to_string(l);
  e.hint = Chaine(listed.empty() ? "no boundary edge of this mesh has a label"
                                 : ("the labels on the boundary of this mesh are " + listed).c_str());
  throw e;
}

// The terms of a pde or on statement, evaluated by the program at the points fem chooses.
class TermSource : public CoefficientSource {
public:
  TermSource(Analyser& a, const TermTable& terms) : a_(a), terms_(terms) {}
  void moveTo(const SamplePoint& p) override {
    a_.SetPoint(p.onTriangle, p.x, p.y, p.label, p.lambda, p.vertex, p.edgeCode, p.triangle);
  }
  double value(int unknown, Term::Op op) const override { return terms_.value(unknown, op); }

private:
  Analyser& a_;
  const TermTable& terms_;
};

}  // namespace

void Ipde::execute() const {
  body->execute();
  Grid& g = solveGrid(*list);
  list->stated |= 1 << q;
  ContextScope scope(a, &g);
  TermSource source(a, *terms);
  if (list->mixed)
    list->mixed->addEquation(q, source);
  else
    list->work->sampleEquation(g, q, source);
}

void Isur::execute() const {
  Grid& g = solveGrid(*list);
  std::vector<int> wanted;
  for (const RefItem* r = labels; !r->isMesh(); r = r->next) wanted.push_back(r->value());
  requireLabels(g, labels, wanted);
  ContextScope scope(a, &g);
  TermSource source(a, *terms);
  if (terms->present(q, TermTable::dnu)) {
    if (list->mixed)
      list->mixed->addRobin(q, wanted, source);
    else
      list->work->sampleRobin(g, q, wanted, source);
  } else if (list->mixed) {
    list->mixed->addDirichlet(q, wanted, source);
  } else {
    list->work->sampleDirichlet(g, q, wanted, source);
  }
}
