/*
 * Keeps a grid referenced while its captured values live, then releases it.
 */
#include "runtime/plotcapture.h"

#include "fem/Grid.h"

namespace engine {
thread_local std::unique_ptr<PlotCapture> plotCapture;
}

PlotCapture::PlotCapture(Grid* g) : values(g->nv), grid_(g) { ++g->NbRef; }

PlotCapture::~PlotCapture() { grid_->release(); }
