/*
 * Turns solution values at the vertices into a mesh-size metric that is finer where a solution
 * curves more strongly. For each solution that is not constant, second derivatives are recovered,
 * smoothed over neighbouring triangles, scaled by the error coefficient and bounded in size and
 * anisotropy. The result is intersected with the metric already stored in each vertex, so those
 * metrics must be set before the call and demands accumulate over the solutions. The mass data
 * depends on the mesh alone and is computed once for all solutions. Triangles whose `link` is null
 * take no part.
 */
#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "mesh/AdaptMetric.h"
#include "mesh/Mesh2.h"

namespace zent {

namespace {

// Holds raw weighted sums while triangles are being visited, and second derivatives once these are
// divided by the vertex mass.
struct Hessian {
  double xx = 0, xy = 0, yy = 0;
};

// Work data of one construction: triangle determinants, vertex masses and boundary marks.
struct MassData {
  // `det` is twice the signed area, 0 for skipped triangles. `mass` gathers a third of the area of
  // each triangle around the vertex: one with det 1 adds 1/6 to each corner.
  std::vector<double> det, mass;
  std::vector<char> onBoundary;

  explicit MassData(const Triangles& th) : det(th.nbt, 0.0), mass(th.nbv, 0.0), onBoundary(th.nbv, 0) {
    for (int32_t it = 0; it < th.nbt; ++it) {
      const Triangle& t = th.triangles[it];
      if (!t.link) continue;
      const double d = cross(t.v[1]->r - t.v[0]->r, t.v[2]->r - t.v[0]->r);
      det[it] = d;
      for (int k = 0; k < 3; ++k) {
        mass[th.Number(t.v[k])] += d / 6;
        const Triangle* u = t.adj[k];
        // A side with no neighbour, or with one that is skipped, lies on the boundary, so both its
        // ends are marked.
        if (!u || !u->link)
          for (int e = 0; e < 2; ++e) onBoundary[th.Number(t.v[VerticesOfTriangularEdge[k][e]])] = 1;
      }
    }
  }
};

// Weak Hessian of the piecewise-linear interpolant of solution j (Green's formula), made positive.
void RecoverHessian(const Triangles& th, const MassData& md, const double* s, int32_t nbsol, int32_t j,
                    std::vector<Hessian>& h) {
  std::fill(h.begin(), h.end(), Hessian());
  for (int32_t it = 0; it < th.nbt; ++it) {
    const Triangle& t = th.triangles[it];
    if (!t.link) continue;
    double x[3], y[3], sv[3];
    for (int k = 0; k < 3; ++k) {
      x[k] = t.v[k]->r.x;
      y[k] = t.v[k]->r.y;
      sv[k] = s[int64_t(th.Number(t.v[k])) * nbsol + j];
    }
    const double det = md.det[it];
    // The interpolant is linear on the triangle, so its gradient (sx, sy) is constant there.
    const double sx = ((y[1] - y[2]) * sv[0] + (y[2] - y[0]) * sv[1] + (y[0] - y[1]) * sv[2]) / det;
    const double sy = ((x[2] - x[1]) * sv[0] + (x[0] - x[2]) * sv[1] + (x[1] - x[0]) * sv[2]) / det;
    R2 n[3];
    for (int k = 0; k < 3; ++k) {
      const Triangle* u = t.adj[k];
      const int a = NextEdge[k], b = PreviousEdge[k];
      // Normal of side k, as long as the side. It stays zero on the boundary, so only sides shared
      // by two counted triangles contribute.
      if (u && u->link) n[k] = R2(y[a] - y[b], x[b] - x[a]);
    }
    for (int i = 0; i < 3; ++i) {
      const R2 m = n[NextEdge[i]] + n[PreviousEdge[i]];
      Hessian& hv = h[th.Number(t.v[i])];
      hv.xx += m.x * sx;
      hv.xy += m.y * sx + m.x * sy;
      hv.yy += m.y * sy;
    }
  }
  for (int32_t k = 0; k < th.nbv; ++k) {
    const double m2 = md.mass[k];
    if (!(m2 > 0)) continue;
    Hessian& hv = h[k];
    // The sums hold 2·mass times the second derivative for xx and yy. The mixed entry added two
    // such terms, hence the 4.
    MetricEigen e(Metric(hv.xx / (2 * m2), hv.xy / (4 * m2), hv.yy / (2 * m2)));
    // Only the strength of the curvature sets the size, so eigenvalues -3 and 1 become 3 and 1.
    // Their order may be lost, which metric() allows.
    e.lambda1 = std::abs(e.lambda1);
    e.lambda2 = std::abs(e.lambda2);
    const Metric a = e.metric();
    hv = {a.a11, a.a21, a.a22};
  }
}

// Jacobi smoothing of the Hessian: triangle means, then det-weighted vertex means; after the first
// nbJacobi sweeps only the boundary vertices are updated.
void SmoothHessian(const Triangles& th, const MassData& md, int nbJacobi, std::vector<Hessian>& h) {
  // At least two sweeps run, so boundary vertices are smoothed even with nbJacobi = 0. With 1, the
  // first sweep updates all vertices that have mass and the second only those on the boundary.
  const int nJ = std::max(nbJacobi, 2);
  std::vector<Hessian> acc(th.nbv);
  for (int sweep = 0; sweep < nJ; ++sweep) {
    std::fill(acc.begin(), acc.end(), Hessian());
    for (int32_t it = 0; it < th.nbt; ++it) {
      const Triangle& t = th.triangles[it];
      if (!t.link) continue;
      Hessian sum;
      int counted = 0;
      for (const Vertex* v : t.v) {
        const Hessian& hv = h[th.Number(v)];
        sum.xx += hv.xx;
        sum.xy += hv.xy;
        sum.yy += hv.yy;
        counted += md.mass[th.Number(v)] > 0;
      }
      const double w = md.det[it] / (sweep == 0 ? std::max(counted, 1) : 3);
      for (const Vertex* v : t.v) {
        // Sums go to `acc`, not `h`, so that all triangles of a sweep read the values of the
        // previous one.
        Hessian& a = acc[th.Number(v)];
        a.xx += w * sum.xx;
        a.xy += w * sum.xy;
        a.yy += w * sum.yy;
      }
    }
    for (int32_t k = 0; k < th.nbv; ++k) {
      if (!(md.mass[k] > 0) || !(sweep < nbJacobi || md.onBoundary[k])) continue;
      // The det values around a vertex add up to 6·mass, so this makes a weighted mean and leaves
      // a constant field unchanged.
      const double w = 1 / (6 * md.mass[k]);
      h[k] = {acc[k].xx * w, acc[k].xy * w, acc[k].yy * w};
    }
  }
}

}  // namespace

void Triangles::MetricFromSolutions(const double* s, int32_t nbsol, double hmin, double hmax, double coef,
                                    double anisomax, double cutoff, int nbJacobi, bool normalise) {
  hmin = std::max(hmin, 2 / coefIcoor);
  hmax = std::min(hmax, std::max(pmax.x - pmin.x, pmax.y - pmin.y));
  // Eigenvalues are inverse squared sizes, so the bounds are squared and inverted too: a size
  // ratio of 10 becomes 0.01.
  const double coef2 = 1 / (coef * coef), maxaniso = 1 / (anisomax * anisomax);
  const double hmin2 = 1 / (hmin * hmin), hmax2 = 1 / (hmax * hmax);
  const bool absolute = cutoff <= 1e-30;
  if (verbosity > 1) {
    std::cout << " -- Construction of Metric: Nb of sol. " << nbsol << " nbt = " << nbt << " nbv= " << nbv
              << " coef = " << coef << std::endl;
    std::cout << "     hmin = " << hmin << " hmax=" << hmax << " anisomax = " << anisomax << " Nb Jacobi "
              << nbJacobi << std::endl;
    if (absolute)
      std::cout << " Absolute Err" << std::endl;
    else
      std::cout << " RelativeErr with CutOff= " << cutoff << std::endl;
  }
  const MassData md(*this);
  std::vector<Hessian> h(nbv);
  for (int32_t j = 0; j < nbsol; ++j) {
    // Values are stored vertex by vertex, nbsol at a time; the mesh needs at least one vertex
    // here.
    double smin = s[j], smax = s[j];
    for (int32_t k = 1; k < nbv; ++k) {
      const double v = s[int64_t(k) * nbsol + j];
      smin = std::min(smin, v);
      smax = std::max(smax, v);
    }
    const double delta = smax - smin, absmax = std::max(std::abs(smin), std::abs(smax));
    // A delta of 0 makes this infinite when normalising, but the value is then only printed,
    // because the test below skips the solution.
    const double cnorm = normalise ? coef2 / delta : coef2;
    if (verbosity > 2)
      std::cout << "    Solution " << j << " Min = " << smin << " Max = " << smax << " Delta =" << delta
                << " cnorm = " << cnorm << std::endl;
    if (delta < 1e-10 * std::max(absmax, 1e-20)) {
      if (verbosity > 2)
        std::cout << "      Solution " << j << " is constant. We skip. " << " Min = " << smin << " Max = " << smax
                  << std::endl;
      continue;
    }
    RecoverHessian(*this, md, s, nbsol, j, h);
    SmoothHessian(*this, md, nbJacobi, h);
    EigenExtremes before, after;
    for (int32_t k = 0; k < nbv; ++k) {
      // The relative error divides by the local value, with a floor that stops values near zero
      // from demanding tiny sizes: with absmax 10 and cutoff 0.01 the divisor is at least 0.1.
      // `normalise` has no effect in this mode.
      const double c = absolute ? cnorm : coef2 / std::max(std::abs(s[int64_t(k) * nbsol + j]), cutoff * absmax);
      MetricEigen e(Metric(c * h[k].xx, c * h[k].xy, c * h[k].yy));
      double l1 = std::abs(e.lambda1), l2 = std::abs(e.lambda2);
      before.addSizes(l1, l2);
      // hmin caps the eigenvalue and hmax raises it: for sizes 0.1 and 2 the range is 0.25 to 100.
      // The hmax bound comes last and wins if the two conflict.
      l1 = std::max(std::min(l1, hmin2), hmax2);
      l2 = std::max(std::min(l2, hmin2), hmax2);
      before.addRatio(l1, l2);
      LimitAnisotropy(l1, l2, maxaniso);
      after.add(l1, l2);
      e.lambda1 = l1;
      e.lambda2 = l2;
      Intersect(vertices[k].m, e.metric());
    }
    if (verbosity > 2) {
      std::cout << "              Solution " << j << std::endl;
      before.print("              before bounding :  ");
      after.print("              after  bounding :  ");
    }
  }
}

}  // namespace zent
