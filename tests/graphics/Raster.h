#pragma once
// PostScript pages rendered by Ghostscript, for tests that look at the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

struct Pixel {
  int r = 255, g = 255, b = 255;
  bool operator==(const Pixel&) const = default;
  bool white() const { return r > 240 && g > 240 && b > 240; }
  bool black() const { return r < 50 && g < 50 && b < 50; }
  // Blue or red well above the two other channels.
  bool blue() const { return b > 120 && b > r + 80 && b > g + 40; }
  bool red() const { return r > 120 && r > g + 80 && r > b + 80; }
};

inline std::ostream& operator<<(std::ostream& o, const Pixel& p) {
  return o << "rgb(" << p.r << "," << p.g << "," << p.b << ")";
}

// Rows from the top of the page, as the image is stored.
struct Raster {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Pixel at(int x, int y) const {
    if (!inside(x, y)) return {};
    const unsigned char* p = &rgb[3 * (std::size_t(y) * width + x)];
    return {p[0], p[1], p[2]};
  }
};

struct Box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive, rows from the top
  std::size_t pixels = 0;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

// The bounding boxes of the 8-connected sets of black pixels, the largest first.
inline std::vector<Box> blackParts(const Raster& r) {
  std::vector<char> seen(std::size_t(r.width) * r.height, 0);
  auto visit = [&](int x, int y) {
    if (!r.inside(x, y) || seen[std::size_t(y) * r.width + x] || !r.at(x, y).black()) return false;
    seen[std::size_t(y) * r.width + x] = 1;
    return true;
  };
  std::vector<Box> parts;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      if (!visit(x, y)) continue;
      Box b{x, y, x, y, 0};
      stack.assign(1, {x, y});
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        ++b.pixels;
        b.x0 = std::min(b.x0, px);
        b.y0 = std::min(b.y0, py);
        b.x1 = std::max(b.x1, px);
        b.y1 = std::max(b.y1, py);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (visit(px + dx, py + dy)) stack.emplace_back(px + dx, py + dy);
      }
      parts.push_back(b);
    }
  std::sort(parts.begin(), parts.end(), [](const Box& a, const Box& b) { return a.pixels > b.pixels; });
  return parts;
}

// The numbers of the file's %%BoundingBox line, or empty.
inline std::vector<int> boundingBox(const std::string& file) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("%%BoundingBox:", 0) == 0) {
      int v[4];
      if (std::sscanf(line.c_str() + 14, "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]) == 4) return {v, v + 4};
    }
  return {};
}

// Renders the page at 72 dots per inch on a medium the size of its bounding box (one pixel per point).
// Ghostscript must be on the PATH: its absence fails the test.
inline Raster render(const std::string& file) {
  Raster r;
  if (std::system("command -v gs >/dev/null 2>&1") != 0) {
    ADD_FAILURE() << "Ghostscript (gs) is not on the PATH";
    return r;
  }
  const std::vector<int> box = boundingBox(file);
  if (box.size() != 4 || box[2] <= box[0] || box[3] <= box[1]) {
    ADD_FAILURE() << file << " has no drawn bounding box";
    return r;
  }
  const std::string image = file + ".ppm";
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -dDEVICEWIDTHPOINTS=" +
                              std::to_string(box[2]) + " -dDEVICEHEIGHTPOINTS=" + std::to_string(box[3]) +
                              " -dFIXEDMEDIA -sOutputFile='" + image + "' '" + file + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "Ghostscript could not render " << file;
    return r;
  }
  std::ifstream in(image, std::ios::binary);
  // "P6", width, height and depth, each after blanks or "#" comment lines.
  std::string magic;
  int depth = 0;
  auto next = [&in](int& v) {
    while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
    in >> v;
  };
  in >> magic;
  next(r.width);
  next(r.height);
  next(depth);
  in.get();
  r.rgb.assign(std::istreambuf_iterator<char>(in), {});
  if (magic != "P6" || depth != 255 || r.rgb.size() != 3 * std::size_t(r.width) * r.height) {
    ADD_FAILURE() << "unreadable image of " << file;
    r = {};
  }
  return r;
}
