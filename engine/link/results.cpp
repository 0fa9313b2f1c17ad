#include "link/results.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "fem/Grid.h"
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

MeshTables meshTables(const Grid& g) {
  MeshTables m{hostBlock<double>(std::size_t(g.nv) * 3, kWhere), hostBlock<int>(std::size_t(g.nt) * 5, kWhere)};
  double* c = m.coordinates.get();
  for (int i = 0; i < g.nv; ++i) {
    c[i] = i;
    c[g.nv + i] = g.v[i].x;
    c[2 * g.nv + i] = g.v[i].y;
  }
  int* t = m.triangles.get();
  for (int k = 0; k < g.nt; ++k) {
    t[k] = k;
    for (int j = 0; j < 3; ++j) t[(j + 1) * g.nt + k] = g.number(g.t[k].v[j]) + 1;
    t[4 * g.nt + k] = 0;
  }
  return m;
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
  atHostBoundary(msg, kMessageRoom, status, "Not enough memory for the result", [&] {
    Analyser& a = *analyser;
    const Grid* g = a.activeMesh;
    if (m != 2) {
      engine::plotCapture.reset();
      plotForHost(a, text);
      if (!engine::plotCapture)
        return refuse("Nothing has been captured: the text gives no value on a mesh", msg, status);
      g = engine::plotCapture->grid();
    } else if (!g) {
      return refuse("No mesh has been built yet", msg, status);
    }
    MeshTables mesh;
    if (m != 1) mesh = meshTables(*g);
    HostBlock<double> v;
    if (m != 2) {
      const std::vector<double>& captured = engine::plotCapture->values;
      v = hostBlock<double>(captured.size(), kWhere);
      std::copy(captured.begin(), captured.end(), v.get());
      *nval = int(captured.size());
      *vcols = 1;
      *values = v.release();
    }
    if (m != 1) {
      *nv = g->nv;
      *ccols = 3;
      *nt = g->nt;
      *tcols = 5;
      *coordinates = mesh.coordinates.release();
      *triangles = mesh.triangles.release();
    }
    engine::plotCapture.reset();  // may release g
  });
  std::fflush(stdout);
}
