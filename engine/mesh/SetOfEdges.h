#pragma once
#include <cstdint>

namespace zent {

// Hash set of vertex-number pairs numbered in order of first insertion.
class SetOfEdges4 {
public:
  SetOfEdges4(int32_t capacity, int32_t headCount);
  SetOfEdges4(const SetOfEdges4&) = delete;
  SetOfEdges4& operator=(const SetOfEdges4&) = delete;
  ~SetOfEdges4();

  int32_t add(int32_t i, int32_t j);
  int32_t find(int32_t i, int32_t j) const;
  // The pair ordered smaller first, so that an edge has one key whatever its direction.
  int32_t addOrdered(int32_t i, int32_t j) { return i < j ? add(i, j) : add(j, i); }
  int32_t findOrdered(int32_t i, int32_t j) const { return i < j ? find(i, j) : find(j, i); }
  int32_t nb() const { return count; }
  int32_t i(int32_t k) const { return entries[k].i; }
  int32_t j(int32_t k) const { return entries[k].j; }

private:
  struct EdgeKey {
    int32_t i, j, next;
  };
  int32_t head(int32_t i) const { return (i < 0 ? -int64_t(i) : int64_t(i)) % headCount; }

  int32_t capacity;
  int32_t headCount;
  int32_t count = 0;
  int32_t* heads;
  EdgeKey* entries;
};

}  // namespace zent
