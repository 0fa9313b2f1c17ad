/*
 * Runs the plot statements by evaluating expressions over the triangles or support points of a
 * mesh. A plot list is walked twice: the first pass finds the extrema common to its expressions,
 * the second computes the values again and adds them as layers to the picture page, whose range is
 * known by then. Both passes carry the current grid from each mesh item to the expressions after
 * it and set it in the analyser before evaluating. The page reaches its file when the PictureFile
 * goes out of scope, at the end of the statement.
 */
#include "runtime/plot.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "fem/Grid.h"
#include "fem/Quarters.h"
#include "fem/Space.h"
#include "runtime/SupportPoint.h"
#include "runtime/GridPicture.h"
#include "graphics/Picture.h"
#include "graphics/PostScript.h"
#include "graphics/ScreenGraphics.h"
#include "runtime/plotcapture.h"
#include "runtime/plotpause.h"
#include "lang/analyser.h"
#include "core/clerror.h"
#include "runtime/hoststate.h"
#include "runtime/expr.h"
#include "runtime/meshbuild.h"
#include "runtime/textpart.h"
#include "core/verbosity.h"

namespace {

// The statement's picture file, open for its whole run; what is drawn on it goes in at close.
class PictureFile {
public:
  // The count of exceptions in flight is kept so that the destructor can tell a failure of this
  // statement from one that was already unwinding when it began.
  explicit PictureFile(const TextPart* name) : open_(name != nullptr), unwinding_(std::uncaught_exceptions()) {
    if (!open_) return;
    const std::string text = buildText(name);
    startPicture(pictureFile(text).c_str());
    page_.title = pictureTitle(text);
  }
  // The picture is written when the statement has run; a statement that fails leaves the old file as
  // it was. A file that cannot be written is the statement's error.
  ~PictureFile() noexcept(false) {
    if (!open_) return;
    if (std::uncaught_exceptions() != unwinding_) {
      abandonPicture();
      return;
    }
    // Drawing happens only here, so its errors leave through the destructor, which is why that is
    // noexcept(false); the unfinished picture is abandoned first.
    try {
      drawOnPage(std::move(page_));
    } catch (...) {
      abandonPicture();
      throw;
    }
    finishPicture();
  }
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  // The picture to draw into, null without a file.
  picture::Picture* page() { return open_ ? &page_ : nullptr; }

private:
  bool open_;
  picture::Picture page_;
  int unwinding_;
};

Grid& gridOf(const Iden* mesh) {
  Grid* g = mesh ? static_cast<Grid*>(mesh->object) : nullptr;
  if (!g) throw ErrorExec(Chaine(" Nothing to plot on: no mesh has been built"));
  AssertFail(g->NbRef < 0, "NbRef>=0", "analyse", __LINE__);
  return *g;
}

// An evaluation at a point of a triangle keeps the statement's onTriangle.
double valueAt(Analyser& a, const Expr& e, double x, double y, int label, const double* lambda, int triangle) {
  const int onTriangle = a.onTriangle;
  a.SetPoint(0, x, y, label, lambda, -1, -1, triangle);
  const double v = e.eval();
  a.onTriangle = onTriangle;
  return v;
}

double atCentroid(Analyser& a, const Grid& g, const Expr& e, int k) {
  static constexpr double third[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
  const GridTriangle& t = g.t[k];
  const double x = (t.v[0]->x + t.v[1]->x + t.v[2]->x) / 3;
  const double y = (t.v[0]->y + t.v[1]->y + t.v[2]->y) / 3;
  return valueAt(a, e, x, y, t.where, third, k);
}

// The value at the centroid of quarter q of triangle k (fem/Quarters.h).
double atQuarterCentroid(Analyser& a, const Grid& g, const Expr& e, int k, int q) {
  const std::vector<std::array<double, 3>>& nodes = Element::p2().nodes;
  double lambda[3] = {0, 0, 0};
  // Each corner adds a third of its barycentric coordinates, so lambda ends as their mean: corners
  // (1, 0, 0), (1/2, 1/2, 0) and (1/2, 0, 1/2) give (2/3, 1/6, 1/6).
  for (const int c : kQuarters[q])
    for (int j = 0; j < 3; ++j) lambda[j] += nodes[c][j] / 3;
  const GridTriangle& t = g.t[k];
  const double x = lambda[0] * t.v[0]->x + lambda[1] * t.v[1]->x + lambda[2] * t.v[2]->x;
  const double y = lambda[0] * t.v[0]->y + lambda[1] * t.v[1]->y + lambda[2] * t.v[2]->y;
  return valueAt(a, e, x, y, t.where, lambda, k);
}

bool quartered(const PlotItem& e) { return e.degree >= 2; }

// The space whose support points an item is drawn at: the vertices, and the side midpoints for P2.
Space drawnSpace(const Grid& g, const PlotItem& e) { return Space(g, quartered(e) ? Element::p2() : Element::p1()); }

// The item's values at the support points of its drawn space, in their order.
std::vector<double> atDrawnPoints(Analyser& a, const Grid& g, const PlotItem& e) {
  const Space s = drawnSpace(g, e);
  std::vector<double> v(std::size_t(s.size()));
  for (int d = 0; d < s.size(); ++d) v[d] = atSupportPoint(a, s, d, [&] { return e.expr->eval(); });
  return v;
}

// The picture mesh of those points.
picture::MeshArrays drawnArrays(const Grid& g, const PlotItem& e) {
  return quartered(e) ? quarterArrays(g) : gridArrays(g);
}

// Tests the bounding box, not the triangle itself, so a slanted triangle may count as inside when
// only its box meets the window.
bool inWindow(const GridTriangle& t) {
  const double x0 = std::min({t.v[0]->x, t.v[1]->x, t.v[2]->x});
  const double x1 = std::max({t.v[0]->x, t.v[1]->x, t.v[2]->x});
  const double y0 = std::min({t.v[0]->y, t.v[1]->y, t.v[2]->y});
  const double y1 = std::max({t.v[0]->y, t.v[1]->y, t.v[2]->y});
  return InRecScreen(x0, y0, x1, y1) != 0;
}

void nothingToPlot() {
  std::fputs(" nothing to plot \n", stderr);
  std::fflush(stderr);
}

}  // namespace

// The first value sets both bounds; otherwise the initial zeros would count, and the values 3 and
// 5 would give a minimum of 0.
void PlotList::Range::add(double v) {
  if (!any) {
    min = max = v;
    any = true;
  } else {
    min = std::min(min, v);
    max = std::max(max, v);
  }
}

void PlotList::execute() const {
  Analyser& a = *program;
  // Declared before the picture file and so destroyed after it: the picture is closed while this
  // object still exists.
  const ContextRestore restore(a);
  PictureFile file(picture);
  // The file is already open here, so an early return still closes it normally, as a page without
  // layers.
  if (items.empty()) return nothingToPlot();

  Range r;
  // Stays null until the first mesh item; an expression in front of it would dereference null,
  // hence the rule that the list starts with a mesh.
  Grid* g = nullptr;
  for (const PlotItem& item : items) {
    if (item.mesh) {
      g = &gridOf(item.mesh);
      continue;
    }
    a.activeMesh = a.grid = g;
    extrema(*g, item, r);
  }
  // No value was taken when every triangle lay outside the window; the second pass and the wait
  // are then skipped.
  if (!r.any) return nothingToPlot();
  traceExtrema(r);
  picture::Picture* page = file.page();
  // One range for the whole page, so layers from different expressions and meshes share the same
  // scale.
  if (page) {
    page->low = r.min;
    page->high = r.max;
  }

  for (const PlotItem& item : items) {
    if (item.mesh) {
      g = &gridOf(item.mesh);
      continue;
    }
    Grid* active = a.activeMesh;
    a.activeMesh = a.grid = g;
    values(*g, item, r, page);
    a.activeMesh = active;
    a.grid = nullptr;
  }
  // The frame is that of the last mesh item. The loop body is empty, so a redraw request only
  // leads to another wait, and the picture file is written after the waiting ends.
  if (!engine::hostMode) {
    PlotFrame frame = frameOf(*g);
    while (pauseStep(*a.wait, frame, *g)) {
    }
  }
}

void Iplot::extrema(const Grid& g, const PlotItem& item, Range& r) const {
  const Space s = drawnSpace(g, item);
  // Neighbouring triangles share support points, and each point is evaluated once: two P1
  // triangles forming a square make six visits but four evaluations.
  std::vector<char> seen(s.size(), 0);
  for (int k = 0; k < g.nt; ++k) {
    const GridTriangle& t = g.t[k];
    ++r.visited;
    if (!inWindow(t)) {
      ++r.outside;
      continue;
    }
    for (const int d : s.dofs(k)) {
      if (seen[d]) continue;
      seen[d] = 1;
      r.add(atSupportPoint(*program, s, d, [&] { return item.expr->eval(); }));
    }
  }
}

void Iplot::traceExtrema(const Range& r) const {
  if (verbosity > 4)
    std::printf("    --  local extrema  %g %g nb triangle outside %d over %d\n", double(r.min), double(r.max),
                r.outside, r.visited);
}

void Iplot::values(Grid& g, const PlotItem& item, const Range&, picture::Picture* page) const {
  std::vector<double> drawn = atDrawnPoints(*program, g, item);
  // Each expression replaces the capture before it, so the last one remains. The values are copied
  // because the page takes the original vector below.
  if (engine::hostMode) {
    auto capture = std::make_unique<PlotCapture>(&g, drawnSpace(g, item).element());
    capture->values = drawn;
    engine::plotCapture = std::move(capture);
  }
  if (page) page->layers.push_back({drawnArrays(g, item), picture::Shading::vertices, std::move(drawn)});
}

void IplotP0::extrema(const Grid& g, const PlotItem& item, Range& r) const {
  for (int k = 0; k < g.nt; ++k) {
    ++r.visited;
    if (!inWindow(g.t[k])) {
      ++r.outside;
      continue;
    }
    if (!quartered(item)) {
      r.add(atCentroid(*program, g, *item.expr, k));
      continue;
    }
    // Four values are added per triangle here, while visited and outside still count whole
    // triangles.
    for (int q = 0; q < 4; ++q) r.add(atQuarterCentroid(*program, g, *item.expr, k, q));
  }
}

void IplotP0::traceExtrema(const Range& r) const {
  if (verbosity > 3)
    std::printf("    --  local extrema  %g %g nb traingle outside %d over %d\n", double(r.min), double(r.max),
                r.outside, r.visited);
}

void IplotP0::values(Grid& g, const PlotItem& item, const Range& r, picture::Picture* page) const {
  const bool p2 = quartered(item);
  const int pieces = p2 ? 4 : 1;
  // Without a page nothing is stored, but the loop still evaluates the expression everywhere, so
  // an evaluation error shows up with or without a file.
  std::vector<double> drawn(page ? std::size_t(pieces) * g.nt : 0);
  for (int k = 0; k < g.nt; ++k)
    for (int q = 0; q < pieces; ++q) {
      const double v = p2 ? atQuarterCentroid(*program, g, *item.expr, k, q) : atCentroid(*program, g, *item.expr, k);
      // Pieces of one triangle lie together: with four pieces, quarter 2 of triangle 5 goes to
      // index 22.
      if (page) drawn[std::size_t(k) * pieces + q] = v;
    }
  if (page) page->layers.push_back({drawnArrays(g, item), picture::Shading::triangles, std::move(drawn)});
  if (verbosity >= 2) std::printf("\t min=%g\n\t max=%g\n", double(r.min), double(r.max));
}

// Takes a single pass over one mesh, with no extrema, window test or wait; without a file the
// values are computed and dropped.
void Iplot3d::execute() const {
  Analyser& a = *program;
  const ContextRestore restore(a);
  PictureFile file(picture);
  Grid& g = gridOf(mesh);
  a.activeMesh = a.grid = &g;
  std::vector<double> drawn = atDrawnPoints(a, g, value);
  if (picture::Picture* page = file.page())
    page->layers.push_back({drawnArrays(g, value), picture::Shading::surface, std::move(drawn)});
}
