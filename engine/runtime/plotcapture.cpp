/*
 * Keeps a plotted grid alive through a reference counted at construction and released at
 * destruction.
 */
#include "runtime/plotcapture.h"

#include "fem/Grid.h"
#include "fem/Space.h"

namespace engine {
thread_local std::unique_ptr<PlotCapture> plotCapture;
}

PlotCapture::PlotCapture(Grid* g, const Element& e) : element(e), values(Space(*g, e).size()), grid_(g) {
  ++g->NbRef;
}

PlotCapture::~PlotCapture() { grid_->release(); }
