#pragma once
#include <cstdint>

#include "mesh/R2.h"

namespace zent {

struct Vertex;
class Triangles;

// Vertices of one mesh indexed by integer position. The root covers [0, 2^30)²; a leaf holds at most
// four vertices.
class QuadTree {
public:
  struct QuadBox {
    int32_t n = 0;  // >= 0: leaf with n vertices; < 0: internal box with -n vertices below
    union {
      QuadBox* b[4];
      Vertex* v[4] = {nullptr, nullptr, nullptr, nullptr};
    };
  };

  // Indexes the first count vertices of mesh, all nbv of them when count is -1.
  QuadTree(Triangles* mesh, int32_t count = -1);
  QuadTree(const QuadTree&) = delete;
  QuadTree& operator=(const QuadTree&) = delete;
  ~QuadTree();

  void AddVertex(Vertex& w);
  // Takes w out of the leaf its position places it in; the vertex can then move and be added again.
  void RemoveVertex(const Vertex& w);
  // The vertex array of the mesh moved from `from` (n records) to `to`.
  void MoveVertices(const Vertex* from, int64_t n, Vertex* to);
  // The mesh's vertex at index k moved to index home[k].
  void RenumberVertices(const int32_t* home);
  Vertex* FindNearestVertex(Icoor1 x, Icoor1 y);
  Vertex* FindTooClose(const Vertex& v, double threshold, Icoor1 hx, Icoor1 hy);

  int32_t NbQuadBoxAllocated = 0, NbVerticesAdded = 0;
  int32_t NbQuadBoxSearched = 0, NbVerticesSearched = 0;
  int64_t bytes() const;

private:
  struct QuadBoxStorage {
    QuadBox* boxes;
    QuadBox* bc;
    QuadBox* end;
    int32_t size;
    QuadBoxStorage* next;
  };
  QuadBox* NewQuadBox();
  // Boxes of the finger that also hold every position differing from fingerAt only in the bits of
  // `differ`.
  int SharedFinger(uint32_t differ) const;
  void FreeChunks();

  QuadBoxStorage* sb = nullptr;
  // The internal boxes above the vertex added last, from the root: the next vertex, mostly near
  // it, starts below the boxes they share. Boxes never turn back into leaves, except by removal.
  QuadBox* finger[32];
  int fingerDepth = 0;
  I2 fingerAt;
  int32_t boxesPerChunk;
  QuadBox* root;
  Triangles* mesh;
};

}  // namespace zent
