/*
 * Renumbers the vertices of a grid to lower the profile of its matrices. Grid::renumber builds the
 * vertex graph from the triangles, asks Gps for a permutation and applies it to the grid and its
 * Th unless the profile would grow. Gps treats one connected component at a time: breadth-first
 * levels from two distant ends are merged into one level per vertex, then numbered in four ways,
 * of which the best is kept. The level arrays must be back at -1 before each search, which uses
 * them as visited marks.
 */
#include "fem/Renumber.h"

#include <algorithm>
#include <numeric>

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

class Gps {
public:
  explicit Gps(VertexGraph& g)
      : g_(g), n_(g.size()), number_(n_, -1), levU_(n_, -1), levZ_(n_, -1), levW_(n_, -1), level_(n_, -1),
        key_(n_), place_(n_) {
    // Sorts the caller's lists in place, so that a search meets neighbours by increasing degree.
    for (int i = 0; i < n_; ++i)
      std::stable_sort(g_.list.begin() + g_.start[i], g_.list.begin() + g_.start[i + 1],
                       [&](int a, int b) { return g_.degree(a) < g_.degree(b); });
  }

  std::vector<int> run() {
    int numbered = 0;
    while (numbered < n_) {
      int u = -1;
      for (int i = 0; i < n_; ++i)
        if (number_[i] < 0 && (u < 0 || g_.degree(i) < g_.degree(u))) u = i;
      if (u < 0) return {};
      numbered += component(u, numbered);
    }
    return number_;
  }

private:
  Levels bfs(int root, std::vector<int>& lev) const {
    Levels s;
    s.order.push_back(root);
    s.start.push_back(0);
    lev[root] = 0;
    for (std::size_t begin = 0;;) {
      const std::size_t end = s.order.size();
      const int l = int(s.start.size());  // index of the level being found
      for (std::size_t h = begin; h < end; ++h) {
        const int p = s.order[h];
        for (int k = g_.start[p]; k < g_.start[p + 1]; ++k) {
          const int q = g_.list[k];
          if (lev[q] < 0 && number_[q] < 0) {
            lev[q] = l;
            s.order.push_back(q);
          }
        }
      }
      if (s.order.size() == end) break;
      s.start.push_back(int(end));
      begin = end;
    }
    s.start.push_back(int(s.order.size()));
    return s;
  }
  static void clear(std::vector<int>& lev, const Levels& s) {
    for (int p : s.order) lev[p] = -1;
  }

  // Numbers the component of u from base on; returns its size.
  int component(int u, int base) {
    Levels su = bfs(u, levU_);
    int z = -1;
    // Looks for a deeper level structure: a vertex of the last level whose own search goes deeper
    // becomes the new root, and the loop starts again. Depth grows at each restart, so this ends,
    // with z the last-level vertex of least degree.
    while (z < 0) {
      const int first = su.start[su.depth()];
      std::vector<int> last(su.order.begin() + first, su.order.end());
      std::stable_sort(last.begin(), last.end(), [&](int a, int b) { return g_.degree(a) < g_.degree(b); });
      z = last.front();
      for (int w : last) {
        Levels sw = bfs(w, levW_);
        if (sw.depth() > su.depth()) {
          clear(levU_, su);
          su = std::move(sw);
          std::swap(levU_, levW_);
          z = -1;
          break;
        }
        clear(levW_, sw);
      }
    }
    // The root of su lies D steps from z, and no search from the last level went deeper than D, so
    // D - levZ_ stays within 0..D.
    const Levels sz = bfs(z, levZ_);
    const std::vector<int>& comp = su.order;
    const int D = su.depth();
    combine(comp, D, sz.width() < su.width());
    clear(levU_, su);
    clear(levZ_, sz);

    std::vector<std::vector<int>> byLevel(D + 1);
    for (int p : comp) byLevel[level_[p]].push_back(p);
    std::vector<int> best, trial(comp.size());
    int64_t bestProfile = 0;
    // (deepest first?, descending?) in the order the variants are tried.
    constexpr bool variants[4][2] = {{true, true}, {false, true}, {false, false}, {true, false}};
    // Ties keep the earlier variant. Edges do not leave the component, so the profile loop reads
    // numbers of the current trial alone.
    for (const auto& var : variants) {
      numberLevels(comp, byLevel, var[0], var[1], base);
      int64_t profile = 0;
      for (int p : comp) {
        int low = number_[p];
        for (int k = g_.start[p]; k < g_.start[p + 1]; ++k) low = std::min(low, number_[g_.list[k]]);
        profile += number_[p] - low + 1;
      }
      if (best.empty() || profile < bestProfile) {
        bestProfile = profile;
        best.resize(comp.size());
        for (std::size_t i = 0; i < comp.size(); ++i) best[i] = number_[comp[i]];
      }
    }
    for (std::size_t i = 0; i < comp.size(); ++i) number_[comp[i]] = best[i];
    for (int p : comp) level_[p] = -1;
    return int(comp.size());
  }

  // Final level of every vertex of the component: its level from u when that agrees with its
  // reversed level from z, otherwise the side its group of disagreeing vertices widens least.
  void combine(const std::vector<int>& comp, int D, bool zNarrower) {
    std::vector<int> width(D + 1, 0), cntU(D + 1, 0), cntZ(D + 1, 0);
    std::vector<int> loose;
    // With D = 4, a vertex at level 1 from u and 3 from z agrees, since 4 - 3 = 1; at level 1 and
    // 4 it could go to level 1 or 0, and is loose.
    for (int p : comp)
      if (levU_[p] == D - levZ_[p]) {
        level_[p] = levU_[p];
        ++width[level_[p]];
      } else {
        loose.push_back(p);
      }
    // Connected groups of the loose vertices, taken from the largest.
    std::vector<std::vector<int>> groups;
    for (int p : loose) {
      if (level_[p] != -1) continue;
      std::vector<int> grp{p};
      // In level_, -1 means not yet grouped, -2 grouped but still without a level, and 0 or more a
      // final level.
      level_[p] = -2;
      for (std::size_t h = 0; h < grp.size(); ++h)
        for (int k = g_.start[grp[h]]; k < g_.start[grp[h] + 1]; ++k) {
          const int q = g_.list[k];
          if (level_[q] == -1 && number_[q] < 0 && levU_[q] != D - levZ_[q]) {
            level_[q] = -2;
            grp.push_back(q);
          }
        }
      groups.push_back(std::move(grp));
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const std::vector<int>& grp : groups) {
      for (int p : grp) {
        ++cntU[levU_[p]];
        ++cntZ[D - levZ_[p]];
      }
      // hu and hz are the widest levels the group would cause on either side, counting the groups
      // already placed; a tie goes to the z side only if its structure was strictly narrower.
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
  void numberLevels(const std::vector<int>& comp, std::vector<std::vector<int>>& byLevel, bool deepestFirst,
                    bool descending, int base) {
    // Places are below n_, so a vertex with a numbered neighbour sorts before one without, whose
    // key is 3 * n_ plus its degree.
    const int big = 3 * n_;
    for (int p : comp) key_[p] = big + g_.degree(p);
    const int count = int(comp.size());
    int pos = 0;
    const int levels = int(byLevel.size());
    for (int i = 0; i < levels; ++i) {
      std::vector<int>& lv = byLevel[deepestFirst ? levels - 1 - i : i];
      std::sort(lv.begin(), lv.end(), [&](int a, int b) { return key_[a] != key_[b] ? key_[a] < key_[b] : a < b; });
      for (int p : lv) {
        place_[p] = pos;
        number_[p] = descending ? base + count - 1 - pos : base + pos;
        ++pos;
      }
      for (int p : lv)
        for (int k = g_.start[p]; k < g_.start[p + 1]; ++k) {
          const int q = g_.list[k];
          key_[q] = std::min(key_[q], place_[p]);
        }
    }
  }

  VertexGraph& g_;
  int n_;
  std::vector<int> number_, levU_, levZ_, levW_, level_, key_, place_;
};

}  // namespace

bool GridGraph(const Grid& g, VertexGraph& graph) {
  const int nv = g.nv;
  std::vector<int> count(nv + 1, 0);
  for (int k = 0; k < g.nt; ++k)
    for (const GridVertex* p : g.t[k].v) ++count[g.number(p) + 1];
  std::vector<int> first(count);  // triangles of each vertex, by increasing number
  std::partial_sum(first.begin(), first.end(), first.begin());
  std::vector<int> tri(first[nv]);
  std::vector<int> fill(first.begin(), first.end() - 1);
  for (int k = 0; k < g.nt; ++k)
    for (const GridVertex* p : g.t[k].v) tri[fill[g.number(p)]++] = k;

  // Allows ten entries per vertex on average; beyond that the function gives up and leaves graph
  // partly filled.
  const int64_t capacity = 10 * int64_t(nv);
  graph.start.assign(nv + 1, 0);
  graph.list.clear();
  std::vector<int> seen(nv, -1);
  for (int i = 0; i < nv; ++i) {
    graph.start[i] = int(graph.list.size());
    for (int s = first[i]; s < first[i + 1]; ++s)
      for (const GridVertex* p : g.t[tri[s]].v) {
        const int q = g.number(p);
        // seen holds the last vertex whose list took q, which drops duplicates without clearing
        // the array. It starts at -1, so i enters its own list and degrees count it.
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
