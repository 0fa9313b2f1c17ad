#pragma once
#include <memory>

#include "fem/DistributedSystem.h"
#include "fem/LinearSystem.h"
#include "runtime/node.h"

struct Iden;
class Grid;

// The object of a matrix name: the factorised system a solve or varsolve keeps under it, or the
// prepared distributed one of a solve over several processes, with the vertex graph it was assembled
// on. Replacing or clearing frees it.
class KeptMatrix : public Node {
public:
  LinearSystem* get() const { return system_.get(); }
  const DistributedSystem* distributed() const { return distributed_.get(); }
  bool empty() const { return !system_ && !distributed_; }
  LinearSystem& keep(std::unique_ptr<LinearSystem> s, SparsePattern graph, int pairsBuilt) {
    clear();
    system_ = std::move(s);
    graph_ = std::move(graph);
    pairs = pairsBuilt;
    return *system_;
  }
  void keep(std::unique_ptr<DistributedSystem> s, SparsePattern graph) {
    clear();
    distributed_ = std::move(s);
    graph_ = std::move(graph);
  }
  void clear() {
    system_.reset();
    distributed_.reset();
    graph_ = SparsePattern{};
    pairs = 0;
  }
  // Whether the kept system has block unknowns per vertex on the vertex graph of g.
  bool fits(const SparsePattern& graph, int block) const {
    return system_ && system_->block() == block && graph == graph_;
  }
  bool fitsDistributed(const SparsePattern& graph, int block) const {
    return distributed_ && distributed_->block() == block && graph == graph_;
  }

  int pairs = 0;  // for varsolve: the number of pairs the matrix was built for

private:
  std::unique_ptr<LinearSystem> system_;
  std::unique_ptr<DistributedSystem> distributed_;
  SparsePattern graph_;
};

// The kept matrix of a matrix name (made with the name's type at compile time).
KeptMatrix& keptMatrixOf(Iden* name);
