#pragma once
#include <memory>

#include "fem/LinearSystem.h"
#include "runtime/node.h"

struct Iden;
class Grid;

// The object of a matrix name: the factorised system a solve or varsolve keeps under it, with the
// vertex graph it was assembled on. Replacing or clearing frees it.
class KeptMatrix : public Node {
public:
  LinearSystem* get() const { return system_.get(); }
  bool empty() const { return !system_; }
  LinearSystem& keep(std::unique_ptr<LinearSystem> s, SparsePattern graph, int pairsBuilt) {
    system_ = std::move(s);
    graph_ = std::move(graph);
    pairs = pairsBuilt;
    return *system_;
  }
  void clear() {
    system_.reset();
    graph_ = SparsePattern{};
    pairs = 0;
  }
  // Whether the kept system has block unknowns per vertex on the vertex graph of g.
  bool fits(const SparsePattern& graph, int block) const {
    return system_ && system_->block() == block && graph == graph_;
  }

  int pairs = 0;  // for varsolve: the number of pairs the matrix was built for

private:
  std::unique_ptr<LinearSystem> system_;
  SparsePattern graph_;
};

// The kept matrix of a matrix name (made with the name's type at compile time).
KeptMatrix& keptMatrixOf(Iden* name);
