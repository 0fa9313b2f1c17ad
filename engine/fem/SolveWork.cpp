/*
 * Sizes the work arrays from the grid's vertex, edge and triangle counts: with n = 2, each
 * triangle coefficient takes 4 entries per triangle.
 */
#include "fem/SolveWork.h"

#include "fem/Grid.h"

SolveWork::SolveWork(const Grid& g, int n)
    : n(n),
      dirichlet(g.nv * n),
      constrained(g.nv * n),
      gbnd1(g.ne * n),
      gbnd2(g.ne * n),
      fmid(g.ne * n),
      cmass(n * n * g.nt),
      clap(n * n * g.nt),
      crobin(n * n * g.ne),
      cdx(n * n * g.nt),
      cdy(n * n * g.nt),
      caniso(n * n * g.nt),
      cdxy(n * n * g.nt),
      cdyx(n * n * g.nt) {}
