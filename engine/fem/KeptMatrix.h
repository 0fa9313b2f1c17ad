#pragma once
#include <memory>
#include <variant>

#include "fem/MatProfile.h"
#include "runtime/node.h"

struct Iden;
class Grid;

// The object of a matrix name: the profile matrix a solve or varsolve keeps under it (its factors
// once it has been solved), of whichever entry type built it. Replacing or clearing frees it.
class KeptMatrix : public Node {
public:
  template <class T>
  MatProfile<T>* get() const {
    const auto* p = std::get_if<std::unique_ptr<MatProfile<T>>>(&matrix_);
    return p ? p->get() : nullptr;
  }
  bool empty() const { return matrix_.index() == 0; }
  template <class T>
  MatProfile<T>& keep(std::unique_ptr<MatProfile<T>> m, int pairsBuilt) {
    MatProfile<T>& r = *m;
    matrix_ = std::move(m);
    pairs = pairsBuilt;
    return r;
  }
  void clear() {
    matrix_ = std::monostate{};
    pairs = 0;
  }

  int pairs = 0;  // for varsolve: the number of pairs the matrix was built for

private:
  std::variant<std::monostate, std::unique_ptr<MatProfile<float>>, std::unique_ptr<MatProfile<MatN<float, 2>>>,
               std::unique_ptr<MatProfile<MatN<float, 3>>>, std::unique_ptr<MatProfile<MatN<float, 4>>>,
               std::unique_ptr<MatProfile<MatN<float, 5>>>>
      matrix_;
};

// The kept matrix of a matrix name (made with the name's type at compile time).
KeptMatrix& keptMatrixOf(Iden* name);

// A new matrix with all entries zero on the profile of g.
template <class T>
std::unique_ptr<MatProfile<T>> newMatrixOn(const Grid& g);

// Whether m was built on a grid with g's profile.
bool fitsGrid(const Profile& m, const Grid& g);
