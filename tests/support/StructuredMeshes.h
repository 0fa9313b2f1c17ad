#pragma once
// Meshes for the accuracy tests in the .msh text format (counts, then x y label per vertex, then
// three vertex numbers from 1 and 0 per triangle), counter-clockwise triangles.
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

struct TextMesh {
  std::vector<std::array<double, 2>> xy;
  std::vector<int> label;
  std::vector<std::array<int, 3>> tri;

  void add(int a, int b, int c) {
    const double s = (xy[b][0] - xy[a][0]) * (xy[c][1] - xy[a][1]) - (xy[c][0] - xy[a][0]) * (xy[b][1] - xy[a][1]);
    if (s > 0)
      tri.push_back({a, b, c});
    else
      tri.push_back({a, c, b});
  }
  // The triangles of a lattice of (nx + 1) x (ny + 1) vertices numbered row by row: each cell cut along
  // a diagonal that alternates from cell to cell.
  void cutCells(int nx, int ny) {
    auto v = [nx](int i, int j) { return j * (nx + 1) + i; };
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        if ((i + j) % 2) {
          add(v(i, j), v(i + 1, j), v(i + 1, j + 1));
          add(v(i, j), v(i + 1, j + 1), v(i, j + 1));
        } else {
          add(v(i, j), v(i + 1, j), v(i, j + 1));
          add(v(i + 1, j), v(i + 1, j + 1), v(i, j + 1));
        }
      }
  }
  void write(const std::string& path) const {
    std::ofstream f(path);
    f.precision(17);
    f << xy.size() << ' ' << tri.size() << '\n';
    for (std::size_t i = 0; i < xy.size(); ++i) f << xy[i][0] << ' ' << xy[i][1] << ' ' << label[i] << '\n';
    for (const auto& t : tri) f << t[0] + 1 << ' ' << t[1] + 1 << ' ' << t[2] + 1 << " 0\n";
  }
};

// The unit disc by rings: ring k of K at radius k/K holds 6k vertices, consecutive rings zipped
// together by angle; the circle is labelled 1. 1 + 3K(K+1) vertices.
inline TextMesh RingDisc(int K) {
  TextMesh m;
  m.xy.push_back({0, 0});
  m.label.push_back(0);
  std::vector<int> first{0, 1};
  // Every other ring turned by half a step: no ray of aligned vertices.
  auto turn = [](int k) { return (k % 2) * M_PI / (6 * k); };
  for (int k = 1; k <= K; ++k) {
    for (int j = 0; j < 6 * k; ++j) {
      const double a = 2 * M_PI * j / (6 * k) + turn(k);
      m.xy.push_back({double(k) / K * std::cos(a), double(k) / K * std::sin(a)});
      m.label.push_back(k == K ? 1 : 0);
    }
    first.push_back(int(m.xy.size()));
  }
  for (int j = 0; j < 6; ++j) m.add(0, 1 + j, 1 + (j + 1) % 6);
  for (int k = 2; k <= K; ++k) {
    const int in0 = first[k - 1], nin = 6 * (k - 1), out0 = first[k], nout = 6 * k;
    // Both rings walked by increasing angle, always advancing the one whose next vertex comes first.
    auto inAngle = [&](int i) { return 2 * M_PI * i / nin + turn(k - 1); };
    auto outAngle = [&](int o) { return 2 * M_PI * o / nout + turn(k); };
    for (int i = 0, o = 0; i < nin || o < nout;) {
      const int a = in0 + i % nin, b = out0 + o % nout;
      if (i == nin || (o < nout && outAngle(o + 1) <= inAngle(i + 1))) {
        m.add(a, b, out0 + (o + 1) % nout);
        ++o;
      } else {
        m.add(a, b, in0 + (i + 1) % nin);
        ++i;
      }
    }
  }
  return m;
}

// The unit square cut into c x c cells, each cut along a diagonal that alternates from cell to
// cell, the inside vertices moved by a smooth map; label 1 on y = 0 and y = 1 (corners included),
// 2 on x = 0 and x = 1.
inline TextMesh JitteredSquare(int c) {
  TextMesh m;
  for (int j = 0; j <= c; ++j)
    for (int i = 0; i <= c; ++i) {
      double x = double(i) / c, y = double(j) / c;
      const double dx = 0.04 * std::sin(2 * M_PI * x) * std::sin(M_PI * y);
      const double dy = 0.04 * std::sin(M_PI * x) * std::sin(2 * M_PI * y);
      x += dx;
      y += dy;
      m.xy.push_back({x, y});
      m.label.push_back(j == 0 || j == c ? 1 : i == 0 || i == c ? 2 : 0);
    }
  m.cutCells(c, c);
  return m;
}

// The rectangle [0, length] x [-depth/2, depth/2] cut into cells of side depth/across, each cut
// along a diagonal that alternates from cell to cell; label 1 on the end x = 0, 2 on x = length, 3
// on the long sides (the corners take the label of their end).
inline TextMesh Beam(double length, double depth, int across) {
  TextMesh m;
  const int along = int(std::lround(length / depth * across));
  for (int j = 0; j <= across; ++j)
    for (int i = 0; i <= along; ++i) {
      m.xy.push_back({length * i / along, depth * (double(j) / across - 0.5)});
      m.label.push_back(i == 0 ? 1 : i == along ? 2 : j == 0 || j == across ? 3 : 0);
    }
  m.cutCells(along, across);
  return m;
}
