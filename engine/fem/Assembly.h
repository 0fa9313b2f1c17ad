#pragma once
#include "fem/SparseMatrix.h"
#include "fem/SolveWork.h"
#include "fem/SystemEntry.h"
#include "core/vect.h"

class Space;

// The linear system of a solve with N equations (N = 1: floats) in a P1 space, from the coefficients
// sampled into its work arrays: P1 element matrices with exact integrals, Robin terms on the
// boundary, a three-midpoint rule in the triangles and two Gauss points on the edges for the
// right-hand side. The matrix is stored on the pattern of the space.
template <int N>
using SystemMatrix = SparseMatrix<typename SystemEntry<N>::Mat>;
template <int N>
using SystemVector = Vector<typename SystemEntry<N>::Vec>;

// An edge takes part in the boundary terms of label L when its label is L, or nonzero when L < 0.
inline bool boundaryMatches(int where, int label) { return label < 0 ? where != 0 : where == label; }

// Zeroes every stored entry, then adds the element matrix of every triangle.
template <int N>
void assembleElements(SystemMatrix<N>& m, const Space& space, const SolveWork& w);

// Adds crobin * length / 4 to the four entries of the ends of every matching edge.
template <int N>
void assembleRobin(SystemMatrix<N>& m, const Space& space, const SolveWork& w, int label);

// The same into the rows one process owns (fem/OwnedSystemRows.h), from the triangles and edges that
// touch them.
template <int N>
class OwnedSystemRows;
template <int N>
void assembleElements(OwnedSystemRows<N>& m, const Space& space, const SolveWork& w);
template <int N>
void assembleRobin(OwnedSystemRows<N>& m, const Space& space, const SolveWork& w, int label);

// Triangle part plus boundary part of the matching edges.
template <int N>
SystemVector<N> rightHandSide(const Space& space, const SolveWork& w, int label);
// The same in the rows this process owns in s (fem/DistributedSystem.h), from the triangles and edges
// that touch them; the other rows are left incomplete.
class DistributedSystem;
template <int N>
SystemVector<N> rightHandSide(const Space& space, const SolveWork& w, int label, const DistributedSystem& s);

// The same matrix by scalar unknowns: unknown q of degree of freedom p is numbered p*N + q. For N = 1 the
// matrix itself.
template <int N>
SparseMatrix<double> scalarMatrix(SystemMatrix<N> m);
