/*
 * Answers a host's query by turning a mesh, the values of an expression, or both into blocks the
 * host takes over. The entry point needs an Analyser left by an earlier run; it compiles the text
 * there, and executing it leaves mesh, element and values in engine::plotCapture. The tables are
 * then filled column by column, P2 triangles being cut in four so that each row is a plain
 * triangle. Blocks pass to the host last, and the capture is dropped once nothing reads its mesh.
 */
#include "link/results.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "fem/Grid.h"
#include "fem/Quarters.h"
#include "fem/Space.h"
#include "runtime/plotcapture.h"
#include "lang/analyser.h"
#include "lang/charsource.h"
#include "core/clerror.h"
#include "core/verbosity.h"
#include "lang/compile_plot.h"
#include "link/hostblocks.h"
#include "link/hostcall.h"
#include "runtime/hoststate.h"
#include "runtime/instr.h"

namespace {

constexpr int kMessageRoom = 4096;

// A refused query: the session goes on, the host gets the reason.
void refuse(const char* reason, char* msg, int* status) {
  // The host's copy ends in CR LF and is cut to the buffer; stdout gets a plain line break.
  std::snprintf(msg, kMessageRoom, "%s\r\n", reason);
  std::printf("%s\n", reason);
  std::fflush(stdout);
  *status = 1;
}

// Plots the mesh names and expressions of text in the Analyser, which captures the values for the host.
void plotForHost(Analyser& a, const char* text) {
  const std::string items(text);
  CharSource input(items);
  engine::hostMode = 1;
  a.input = &input;
  if (verbosity >= 0) std::fputs("-- Compile --\n", stdout);
  const Instr* tree = hostPlot(a, items);
  // The listing of the items ends without the line break a ';' gives.
  if (verbosity >= 0) std::fputs("\n-- Execute --\n", stdout);
  tree->execute();
  // The Analyser outlives this call but input does not, so the pointer must not stay behind.
  a.input = nullptr;
}

constexpr const char* kWhere = "(scilink.h : get_vl_result)";

// The line under "None data has been capted !!!": why the session has nothing.
const char* noSessionHint(velmora::Session::Ending why) {
  switch (why) {
    case velmora::Session::Ending::error:
      return "The last call's error ended the session and discarded its definitions: run a program with vl_exec "
             "first.";
    case velmora::Session::Ending::request:
      return "vl_end ended the session: run a program with vl_exec first.";
    case velmora::Session::Ending::notStarted:
      break;
  }
  return "No program has run yet: run one with vl_exec first.";
}

struct MeshTables {
  HostBlock<double> coordinates;
  HostBlock<int> triangles;
};

// Rows of coordinates: number from 0, x, y; rows of triangles: number from 0, three row numbers from 1, 0.
MeshTables tables(const std::vector<std::array<double, 2>>& points, const std::vector<std::array<int, 3>>& corners) {
  // Columns follow one another. With n = 4, point 2 fills c[2], c[6] and c[10]; with m = 2,
  // triangle 1 fills r[1], its corners r[3], r[5] and r[7], and the closing 0 r[9].
  const int n = int(points.size()), m = int(corners.size());
  MeshTables t{hostBlock<double>(std::size_t(n) * 3, kWhere), hostBlock<int>(std::size_t(m) * 5, kWhere)};
  double* c = t.coordinates.get();
  for (int i = 0; i < n; ++i) {
    c[i] = i;
    c[n + i] = points[i][0];
    c[2 * n + i] = points[i][1];
  }
  int* r = t.triangles.get();
  for (int k = 0; k < m; ++k) {
    r[k] = k;
    for (int j = 0; j < 3; ++j) r[(j + 1) * m + k] = corners[k][j] + 1;
    r[4 * m + k] = 0;
  }
  return t;
}

MeshTables meshTables(const Grid& g) {
  std::vector<std::array<double, 2>> points(std::size_t(g.nv));
  for (int i = 0; i < g.nv; ++i) points[i] = {g.v[i].x, g.v[i].y};
  std::vector<std::array<int, 3>> corners(std::size_t(g.nt));
  for (int k = 0; k < g.nt; ++k)
    for (int j = 0; j < 3; ++j) corners[k][j] = g.number(g.t[k].v[j]);
  return tables(points, corners);
}

// For P2 values: one row per degree of freedom in the files' order, and each triangle as four.
MeshTables quarterTables(const Space& s) {
  // order gives the degree of freedom of each output row and row is its inverse: order {2, 0, 1}
  // gives row {1, 2, 0}. Triangles need the inverse because dofs() speaks in degrees of freedom.
  const std::vector<int> order = s.outputOrder();
  std::vector<int> row(order.size());
  std::vector<std::array<double, 2>> points(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    row[order[i]] = int(i);
    points[i] = s.point(order[i]);
  }
  std::vector<std::array<int, 3>> corners;
  corners.reserve(4 * std::size_t(s.grid().nt));
  for (int k = 0; k < s.grid().nt; ++k) {
    const LocalDofs d = s.dofs(k);
    for (const auto& q : kQuarters) corners.push_back({row[d[q[0]]], row[d[q[1]]], row[d[q[2]]]});
  }
  return tables(points, corners);
}

}  // namespace

extern "C" void get_vl_result_(char* text, int* mode, double** coordinates, int* nv, int* ccols, double** values,
                               int* nval, int* vcols, int** triangles, int* nt, int* tcols, char* msg, int* status) {
  const velmora::SessionScope session(velmora::Session::byDefault());
  velmora::Session& running = velmora::Session::current();
  Analyser* const analyser = running.analyser.get();
  if (!analyser) {
    std::snprintf(msg, kMessageRoom, "None data has been capted !!!\r\n%s\r\n", noSessionHint(running.ending()));
    *status = 1;
    return;
  }
  *status = 0;
  const int m = *mode;
  if (m < 1 || m > 3) return refuse("The result mode must be 1, 2 or 3", msg, status);
  // A refuse inside the lambda leaves the lambda alone, so the flush at the end still runs.
  atHostBoundary(msg, kMessageRoom, status, "Not enough memory for the result", [&] {
    Analyser& a = *analyser;
    const Grid* g = a.activeMesh;
    if (m != 2) {
      // Without this, a capture left by an earlier plot would pass for the result of a text that
      // captures nothing.
      engine::plotCapture.reset();
      plotForHost(a, text);
      if (!engine::plotCapture)
        return refuse("Nothing has been captured: the text gives no value on a mesh", msg, status);
      // The values belong to the mesh they were captured on, so it replaces the active mesh in
      // modes 1 and 3.
      g = engine::plotCapture->grid();
    } else if (!g) {
      return refuse("No mesh has been built yet", msg, status);
    }
    // The element is recognised by address. Mode 2 must not read the capture, which may be empty,
    // and takes P1.
    const bool p2 = m != 2 && &engine::plotCapture->element == &Element::p2();
    const Space space(*g, p2 ? Element::p2() : Element::p1());
    // Tables and values are all allocated before the first release(), so a failed allocation
    // leaves the host's pointers unwritten.
    MeshTables mesh;
    if (m != 1) mesh = p2 ? quarterTables(space) : meshTables(*g);
    HostBlock<double> v;
    if (m != 2) {
      const std::vector<double>& captured = engine::plotCapture->values;
      v = hostBlock<double>(captured.size(), kWhere);
      const std::vector<int> order = space.outputOrder();
      // For P2, quarterTables uses this same order, so value i belongs to coordinate row i.
      for (std::size_t i = 0; i < captured.size(); ++i) v.get()[i] = captured[order[i]];
      *nval = int(captured.size());
      *vcols = 1;
      *values = v.release();
    }
    // Mode 1 leaves the mesh arguments untouched, as mode 2 does the value arguments.
    if (m != 1) {
      *nv = space.size();
      *ccols = 3;
      *nt = (p2 ? 4 : 1) * g->nt;
      *tcols = 5;
      *coordinates = mesh.coordinates.release();
      *triangles = mesh.triangles.release();
    }
    engine::plotCapture.reset();  // may release g
  });
  std::fflush(stdout);
}
