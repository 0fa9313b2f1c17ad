#include "fem/Renumber.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "fem/Grid.h"
#include "core/clerror.h"
#include "mesh/Mesh2.h"

namespace {

// Breadth-first levels from one root over the vertices not yet numbered. The level of every reached
// vertex is written into a per-vertex array that must hold -1 for them beforehand.
struct Levels {
  std::vector<int> order;  // reached vertices, level by level
  std::vector<int> start;  // level l is order[start[l]] .. order[start[l+1]-1]
  // start has one entry more than there are levels: a chain of three searched from an end gives
  // start 0, 1, 2, 3 and depth 2.
  int depth() const { return int(start.size()) - 2; }
  int width() const {
    int w = 0;
    for (std::size_t l = 0; l + 1 < start.size(); ++l) w = std::max(w, start[l + 1] - start[l]);
    return w;
  }
};

// Marks a vertex of a numbered component in the level arrays, so that one test tells a vertex still
// to reach.
constexpr int numbered = -3;

class Gps {
public:
  explicit Gps(VertexGraph& g)
      : g_(g), n_(g.size()), degree_(n_), number_(n_, -1), levU_(n_, -1), levZ_(n_, -1), levW_(n_, -1),
        level_(n_, -1), key_(n_) {
    for (int i = 0; i < n_; ++i) degree_[i] = g_.degree(i);
    for (int i = 0; i < n_; ++i) byDegree(g_.list.data() + g_.start[i], g_.list.data() + g_.start[i + 1]);
  }

  std::vector<int> run() {
    // The start of each component: the unnumbered vertex of smallest degree, the first among equals.
    std::vector<int> starts(n_);
    std::iota(starts.begin(), starts.end(), 0);
    byDegree(starts.data(), starts.data() + n_);
    int done = 0;
    std::size_t next = 0;
    while (done < n_) {
      while (next < starts.size() && number_[starts[next]] >= 0) ++next;
      if (next == starts.size()) return {};
      done += component(starts[next], done);
    }
    return number_;
  }

private:
  // Stable sort by increasing degree: by insertion on the short lists of a mesh.
  void byDegree(int* first, int* last) const {
    if (last - first > 32) {
      std::stable_sort(first, last, [&](int a, int b) { return degree_[a] < degree_[b]; });
      return;
    }
    for (int* j = first + 1; j < last; ++j) {
      const int x = *j, d = degree_[x];
      int* k = j;
      for (; k > first && degree_[k[-1]] > d; --k) *k = k[-1];
      *k = x;
    }
  }

  void bfs(int root, std::vector<int>& lev, Levels& s) const {
    // Written without a branch per neighbour: whether it is new is unpredictable.
    s.order.resize(std::size_t(n_) + 1);
    s.start.clear();
    s.start.push_back(0);
    int* order = s.order.data();
    order[0] = root;
    lev[root] = 0;
    std::size_t top = 1;
    const int* start = g_.start.data();
    const int* list = g_.list.data();
    int* level = lev.data();
    for (std::size_t begin = 0;;) {
      const std::size_t end = top;
      const int l = int(s.start.size());  // index of the level being found
      for (std::size_t h = begin; h < end; ++h) {
        const int p = order[h];
        for (int k = start[p]; k < start[p + 1]; ++k) {
          const int q = list[k];
          const bool fresh = level[q] == -1;
          level[q] = fresh ? l : level[q];
          order[top] = q;
          top += fresh;
        }
      }
      if (top == end) break;
      s.start.push_back(int(end));
      begin = end;
    }
    s.order.resize(top);
    s.start.push_back(int(top));
  }
  static void clear(std::vector<int>& lev, const Levels& s) {
    for (int p : s.order) lev[p] = -1;
  }

  // Numbers the component of u from base on; returns its size.
  int component(int u, int base) {
    bfs(u, levU_, su_);
    // The first vertex tried is the end z unless some vertex gives a deeper structure: its
    // structure is kept as z's.
    int z = -1;
    while (z < 0) {
      const int first = su_.start[su_.depth()];
      last_.assign(su_.order.begin() + first, su_.order.end());
      byDegree(last_.data(), last_.data() + last_.size());
      z = last_.front();
      for (std::size_t i = 0; i < last_.size(); ++i) {
        Levels& sw = i == 0 ? sz_ : sw_;
        std::vector<int>& levW = i == 0 ? levZ_ : levW_;
        bfs(last_[i], levW, sw);
        if (sw.depth() > su_.depth()) {
          clear(levU_, su_);
          std::swap(su_, sw);
          std::swap(levU_, levW);
          if (i > 0) clear(levZ_, sz_);
          z = -1;
          break;
        }
        if (i > 0) clear(levW_, sw_);
      }
    }
    const std::vector<int>& comp = su_.order;
    const int D = su_.depth();
    combine(comp, D, sz_.width() < su_.width());
    clear(levU_, su_);
    clear(levZ_, sz_);

    // The component's vertices by level.
    std::vector<int> levelStart(std::size_t(D) + 2, 0);
    for (int p : comp) ++levelStart[std::size_t(level_[p]) + 1];
    for (int l = 0; l <= D; ++l) levelStart[std::size_t(l) + 1] += levelStart[std::size_t(l)];
    std::vector<int> byLevel(comp.size());
    {
      std::vector<int> fill(levelStart.begin(), levelStart.end() - 1);
      for (int p : comp) byLevel[std::size_t(fill[std::size_t(level_[p])]++)] = p;
    }
    // Four variants: levels from the deepest or from 0, numbers ascending or handed out from the top
    // of the block. Both directions of one placement come from the same pass, whose ascending
    // numbers are the component's block [base, base + count).
    const int count = int(comp.size());
    auto descending = [&](int q) { return number_[q] >= base ? 2 * base + count - 1 - number_[q] : number_[q]; };
    auto profiles = [&](int64_t& up, int64_t& down) {
      up = down = 0;
      for (int p : comp) {
        int low = number_[p], lowDown = descending(p);
        for (int k = g_.start[p]; k < g_.start[p + 1]; ++k) {
          low = std::min(low, number_[g_.list[k]]);
          lowDown = std::min(lowDown, descending(g_.list[k]));
        }
        up += number_[p] - low + 1;
        down += descending(p) - lowDown + 1;
      }
    };
    numberLevels(comp, byLevel, levelStart, true, base);
    int64_t deepUp = 0, deepDown = 0, flatUp = 0, flatDown = 0;
    profiles(deepUp, deepDown);
    std::vector<int> deep(comp.size());
    for (std::size_t i = 0; i < comp.size(); ++i) deep[i] = number_[comp[i]];
    numberLevels(comp, byLevel, levelStart, false, base);
    profiles(flatUp, flatDown);
    // Tried in this order, the earlier winning a tie.
    const int64_t tried[4] = {deepDown, flatDown, flatUp, deepUp};
    const int best = int(std::min_element(tried, tried + 4) - tried);
    if (best == 0 || best == 3)
      for (std::size_t i = 0; i < comp.size(); ++i) number_[comp[i]] = deep[i];
    if (best < 2)
      for (int p : comp) number_[p] = 2 * base + count - 1 - number_[p];
    for (int p : comp) levU_[p] = levW_[p] = levZ_[p] = level_[p] = numbered;
    return int(comp.size());
  }

  // Final level of every vertex of the component: its level from u when that agrees with its
  // reversed level from z, otherwise the side its group of disagreeing vertices widens least.
  void combine(const std::vector<int>& comp, int D, bool zNarrower) {
    std::vector<int> width(D + 1, 0), cntU(D + 1, 0), cntZ(D + 1, 0);
    std::vector<int> loose;
    for (int p : comp)
      if (levU_[p] == D - levZ_[p]) {
        level_[p] = levU_[p];
        ++width[level_[p]];
      } else {
        loose.push_back(p);
      }
    // Connected groups of the loose vertices, one after the other in grouped, taken from the largest.
    std::vector<int> grouped, groupStart;
    grouped.reserve(loose.size());
    for (int p : loose) {
      if (level_[p] != -1) continue;
      groupStart.push_back(int(grouped.size()));
      grouped.push_back(p);
      level_[p] = -2;
      for (std::size_t h = std::size_t(groupStart.back()); h < grouped.size(); ++h)
        for (int k = g_.start[grouped[h]]; k < g_.start[grouped[h] + 1]; ++k) {
          const int q = g_.list[k];
          if (level_[q] == -1 && levU_[q] != D - levZ_[q]) {
            level_[q] = -2;
            grouped.push_back(q);
          }
        }
    }
    groupStart.push_back(int(grouped.size()));
    std::vector<int> groups(groupStart.size() - 1);
    std::iota(groups.begin(), groups.end(), 0);
    auto size = [&](int g) { return groupStart[std::size_t(g) + 1] - groupStart[std::size_t(g)]; };
    std::stable_sort(groups.begin(), groups.end(), [&](int a, int b) { return size(a) > size(b); });
    for (const int g : groups) {
      const std::span<const int> grp(grouped.data() + groupStart[std::size_t(g)], std::size_t(size(g)));
      for (int p : grp) {
        ++cntU[levU_[p]];
        ++cntZ[D - levZ_[p]];
      }
      int hu = 0, hz = 0;
      for (int p : grp) {
        hu = std::max(hu, width[levU_[p]] + cntU[levU_[p]]);
        hz = std::max(hz, width[D - levZ_[p]] + cntZ[D - levZ_[p]]);
      }
      const bool toZ = hz < hu || (hz == hu && zNarrower);
      for (int p : grp) {
        cntU[levU_[p]] = cntZ[D - levZ_[p]] = 0;
        level_[p] = toZ ? D - levZ_[p] : levU_[p];
        ++width[level_[p]];
      }
    }
  }

  // Level by level, each level by increasing key: neighbours of early-placed vertices first.
  void numberLevels(const std::vector<int>& comp, std::vector<int>& byLevel, const std::vector<int>& levelStart,
                    bool deepestFirst, int base) {
    const int big = 3 * n_;
    for (int p : comp) key_[p] = big + degree_[p];
    int pos = 0;
    const int levels = int(levelStart.size()) - 1;
    for (int i = 0; i < levels; ++i) {
      const int l = deepestFirst ? levels - 1 - i : i;
      int* first = byLevel.data() + levelStart[std::size_t(l)];
      int* last = byLevel.data() + levelStart[std::size_t(l) + 1];
      std::sort(first, last, [&](int a, int b) { return key_[a] != key_[b] ? key_[a] < key_[b] : a < b; });
      for (int* p = first; p < last; ++p) {
        number_[*p] = base + pos;
        ++pos;
      }
      for (int* p = first; p < last; ++p)
        for (int k = g_.start[*p]; k < g_.start[*p + 1]; ++k) {
          const int q = g_.list[k];
          key_[q] = std::min(key_[q], number_[*p] - base);  // its placement position
        }
    }
  }

  VertexGraph& g_;
  int n_;
  std::vector<int> degree_, number_, levU_, levZ_, levW_, level_, key_;
  Levels su_, sw_, sz_;
  std::vector<int> last_;
};

}  // namespace

bool GridGraph(const Grid& g, VertexGraph& graph) {
  const int nv = g.nv;
  // The corners read once from the triangle records into a third of their room: the lists visit
  // the triangles out of order.
  std::vector<int> corner(std::size_t(3) * std::size_t(g.nt));
  std::vector<int> first(nv + 1, 0);  // triangles of each vertex, by increasing number
  for (int k = 0; k < g.nt; ++k)
    for (int c = 0; c < 3; ++c) ++first[(corner[std::size_t(3 * k + c)] = g.number(g.t[k].v[c])) + 1];
  std::partial_sum(first.begin(), first.end(), first.begin());
  std::vector<int> tri(first[nv]);
  {
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (std::size_t c = 0; c < corner.size(); ++c) tri[std::size_t(fill[corner[c]]++)] = int(c / 3);
  }

  const int64_t capacity = 10 * int64_t(nv);
  graph.start.assign(nv + 1, 0);
  graph.list.clear();
  // A planar mesh has fewer than 3 nv edges: the lists, each vertex included, hold under 7 nv.
  graph.list.reserve(std::size_t(std::min<int64_t>(capacity, 7 * int64_t(nv))));
  std::vector<int> seen(nv, -1);
  for (int i = 0; i < nv; ++i) {
    graph.start[i] = int(graph.list.size());
    for (int s = first[i]; s < first[i + 1]; ++s)
      for (int c = 0; c < 3; ++c) {
        const int q = corner[std::size_t(3 * tri[s] + c)];
        if (seen[q] == i) continue;
        seen[q] = i;
        if (int64_t(graph.list.size()) >= capacity) return false;
        graph.list.push_back(q);
      }
  }
  graph.start[nv] = int(graph.list.size());
  return true;
}

// Sums each row from its lowest neighbour to the diagonal: a single triangle numbered 0, 1, 2
// gives 1 + 2 + 3 = 6.
int64_t ProfileOf(const VertexGraph& graph, const std::vector<int>& number) {
  int64_t profile = 0;
  for (int i = 0; i < graph.size(); ++i) {
    int low = number[i];
    for (int k = graph.start[i]; k < graph.start[i + 1]; ++k) low = std::min(low, number[graph.list[k]]);
    profile += number[i] - low + 1;
  }
  return profile;
}

std::vector<int> GpsNumbering(VertexGraph& graph) { return Gps(graph).run(); }

// Returns 1 when no numbering could be made and 0 otherwise, even if the old order was kept. The
// supports and neighbour lists that prepare derives are not updated here, so prepare has to run
// afterwards.
int Grid::renumber() {
  VertexGraph graph;
  if (nv <= 0 || !GridGraph(*this, graph)) return 1;
  const std::vector<int> p = GpsNumbering(graph);
  if (p.empty()) return 1;
  std::vector<int> identity(nv);
  std::iota(identity.begin(), identity.end(), 0);
  if (ProfileOf(graph, p) > ProfileOf(graph, identity)) return 0;

  struct Moved {
    double x, y;
    int where;
  };
  // Old vertex i goes to p[i]; moving in place would overwrite vertices still to be read.
  std::vector<Moved> moved(nv);
  for (int i = 0; i < nv; ++i) {
    Moved& d = moved[p[i]];
    d.x = v[i].x;
    d.y = v[i].y;
    d.where = v[i].where;
  }
  for (int i = 0; i < nv; ++i) {
    v[i].x = moved[i].x;
    v[i].y = moved[i].y;
    v[i].where = moved[i].where;
  }
  // The old number is read from the pointer itself, so each pointer may be redirected only once.
  auto redirect = [&](GridVertex*& q) { q = v.cc + p[number(q)]; };
  for (int k = 0; k < nt; ++k)
    for (GridVertex*& q : t[k].v) redirect(q);
  for (int l = 0; l < ne; ++l) {
    redirect(e[l].in);
    redirect(e[l].out);
  }
  if (Th) {
    if (Th->nbv != nv) AssertFail(true, "Th->nbv == nv", "renumber", __LINE__);
    Th->RenumberVertices(p.data());
  }
  return 0;
}
