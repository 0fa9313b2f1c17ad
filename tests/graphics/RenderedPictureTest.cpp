// Pictures rendered by Ghostscript: what a user sees in the files the plot and mesh statements write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../link/HostSession.h"
#include "Raster.h"
#include "TempFolder.h"

namespace {

constexpr double pi = 3.14159265358979323846;

const char* const unitSquare =
    "border a(t=0,1){x=t;y=0;}; border b(t=0,1){x=1;y=t;}; border c(t=0,1){x=1-t;y=1;};"
    "border d(t=0,1){x=0;y=1-t;};";
const char* const squareMesh = "mesh th = buildmesh(a(12)+b(12)+c(12)+d(12));";

// The domain's thick outline: the largest set of connected black pixels.
Box outline(const Raster& r) {
  const std::vector<Box> parts = blackParts(r);
  return parts.empty() ? Box{} : parts.front();
}

bool blackNear(const Raster& r, double x, double y, int reach) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (r.at(int(std::lround(x)) + dx, int(std::lround(y)) + dy).black()) return true;
  return false;
}

// Nothing drawn on the page's outer frame: the bounding box holds the whole picture.
void expectWhiteFrame(const Raster& r) {
  int drawn = 0;
  for (int x = 0; x < r.width; ++x) drawn += !r.at(x, 0).white() + !r.at(x, r.height - 1).white();
  for (int y = 0; y < r.height; ++y) drawn += !r.at(0, y).white() + !r.at(r.width - 1, y).white();
  EXPECT_EQ(drawn, 0);
}

class RenderedPicture : public HostSession {
protected:
  // Runs the program and renders the file it writes.
  Raster picture(const std::string& program, const std::string& file) {
    delete_scilabana_(nullptr);  // each case in a fresh session
    EXPECT_EQ(run(program), 0) << lastMessage;
    Raster r = render(file);
    if (r.width) expectWhiteFrame(r);
    return r;
  }
  TempFolder folder;
};

TEST_F(RenderedPicture, MeshOutlineIsDrawnWhereTheDomainIs) {
  struct Case {
    const char* name;
    std::string program;
    double aspect;  // width over height of the domain
    bool round;
  };
  const Case cases[] = {
      {"square", std::string(unitSquare) + "mesh th = buildmesh(\"m\", a(12)+b(12)+c(12)+d(12));", 1, false},
      {"rectangle",
       "border a(t=0,2){x=t;y=0;}; border b(t=0,1){x=2;y=t;}; border c(t=0,2){x=2-t;y=1;};"
       "border d(t=0,1){x=0;y=1-t;}; mesh th = buildmesh(\"m\", a(20)+b(10)+c(20)+d(10));",
       2, false},
      {"disc", "border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(\"m\", a(90));", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Raster r = picture(c.program, "m.ps");
    if (!r.width) continue;
    const Box b = outline(r);
    ASSERT_GT(b.width(), 100) << "the outline is large on the page";
    EXPECT_NEAR(double(b.width()) / b.height(), c.aspect, 0.02) << b.width() << " x " << b.height();
    const double cx = (b.x0 + b.x1) / 2.0, cy = (b.y0 + b.y1) / 2.0;
    const double rx = b.width() / 2.0, ry = b.height() / 2.0;
    int outlinePoints = 0, blackOutside = 0;
    for (int k = 0; k < 360; ++k) {
      // Points on the outline (one pixel in from its outer edge) and three pixels beyond it.
      const double u = std::cos(2 * pi * k / 360), v = std::sin(2 * pi * k / 360);
      double along = 1;
      if (!c.round) along = 1 / std::max(std::fabs(u), std::fabs(v));  // to the rectangle's side
      const double ox = cx + u * along * (rx - 1), oy = cy + v * along * (ry - 1);
      outlinePoints += blackNear(r, ox, oy, 1);
      const double fx = cx + u * along * (rx + 3), fy = cy + v * along * (ry + 3);
      blackOutside += !r.at(int(std::lround(fx)), int(std::lround(fy))).white();
    }
    EXPECT_EQ(outlinePoints, 360);
    EXPECT_EQ(blackOutside, 0);
    // The mesh's inner edges are drawn in grey inside the outline.
    int grey = 0;
    for (int y = b.y0 + 4; y < b.y1 - 4; ++y)
      for (int x = b.x0 + 4; x < b.x1 - 4; ++x) grey += !r.at(x, y).white() && !r.at(x, y).black();
    EXPECT_GT(grey, b.width() * 4) << "interior edges";
    // The title, the mesh's name, above the outline.
    int title = 0;
    for (int y = 0; y < b.y0 - 14; ++y)
      for (int x = 0; x < r.width; ++x) title += r.at(x, y).black();
    EXPECT_GT(title, 5);
  }
}

// The colour of the scale's band at the given end, found on the right of the domain.
Pixel scaleEnd(const Raster& r, const Box& domain, bool top) {
  for (int i = 0; i < r.height; ++i) {
    const int y = top ? i : r.height - 1 - i;
    for (int x = domain.x1 + 10; x < r.width; ++x) {
      const Pixel p = r.at(x, y);
      if (!p.white() && !p.black() && (p.r != p.g || p.g != p.b)) return p;
    }
  }
  return {};
}

TEST_F(RenderedPicture, ColourBandsGoFromTheScaleLowEndToItsHighEnd) {
  struct Case {
    const char* statement;
    // Where the lowest and the highest values are: fractions of the domain's width and height from
    // its lower left corner.
    double lowX, lowY, highX, highY;
  };
  const Case cases[] = {
      {"plot(\"u\", x);", 0.03, 0.5, 0.97, 0.5},
      {"plot(\"u\", y);", 0.5, 0.03, 0.5, 0.97},
      {"plot(\"u\", 1 - x);", 0.97, 0.5, 0.03, 0.5},
      {"plot(\"u\", x*y);", 0.03, 0.03, 0.99, 0.99},
      {"plotp0(\"u\", x < 0.5);", 0.97, 0.5, 0.03, 0.5},
      {"plotp0(\"u\", y);", 0.5, 0.03, 0.5, 0.97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const Raster r = picture(std::string(unitSquare) + squareMesh + c.statement, "u.ps");
    if (!r.width) continue;
    const Box b = outline(r);
    ASSERT_GT(b.width(), 100);
    auto at = [&](double fx, double fy) {
      return r.at(int(b.x0 + fx * b.width()), int(b.y1 - fy * b.height()));
    };
    const Pixel low = at(c.lowX, c.lowY), high = at(c.highX, c.highY);
    EXPECT_TRUE(low.blue()) << low;
    EXPECT_TRUE(high.red()) << high;
    EXPECT_EQ(low, scaleEnd(r, b, false)) << "the scale's lowest band";
    EXPECT_EQ(high, scaleEnd(r, b, true)) << "the scale's highest band";
  }
}

TEST_F(RenderedPicture, IsolinesSeparateTheBands) {
  // u = x is linear: its 19 inner levels are vertical lines, crossed once each by the middle row.
  const Raster r = picture(std::string(unitSquare) + squareMesh + "plot(\"u\", x);", "u.ps");
  if (!r.width) return;
  const Box b = outline(r);
  const int y = (b.y0 + b.y1) / 2;
  int lines = 0;
  std::set<std::string> bands;
  bool inLine = false;
  for (int x = b.x0 + 4; x <= b.x1 - 4; ++x) {
    const Pixel p = r.at(x, y);
    if (p.black() && !inLine) ++lines;
    inLine = p.black();
    if (!p.black()) bands.insert(std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b));
  }
  EXPECT_EQ(lines, 19);
  EXPECT_EQ(bands.size(), 20u);
}

TEST_F(RenderedPicture, SurfaceIsShadedAndTheBoxHoldsIt) {
  const Raster r =
      picture(std::string(unitSquare) + squareMesh + "plot3d(\"s\", th, sin(3*x)*cos(2*y));", "s.ps");
  if (!r.width) return;
  std::set<int> colours;
  int red = 0, blue = 0;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      const Pixel p = r.at(x, y);
      colours.insert(p.r << 16 | p.g << 8 | p.b);
      red += p.red();
      blue += p.blue();
    }
  // Twenty bands, each lit differently on differently turned triangles.
  EXPECT_GT(colours.size(), 100u);
  EXPECT_GT(red, 500);
  EXPECT_GT(blue, 500);
}

TEST_F(RenderedPicture, ValuesThatAreNotNumbersAreGreyAndTheRestIsDrawn) {
  const Raster r = picture(std::string(unitSquare) + squareMesh + "plot(\"u\", sqrt(x - 0.5));", "u.ps");
  if (!r.width) return;
  const Box b = outline(r);
  const Pixel left = r.at(b.x0 + b.width() / 10, (b.y0 + b.y1) / 2);
  EXPECT_EQ(left.r, left.g) << left;
  EXPECT_EQ(left.g, left.b) << left;
  EXPECT_FALSE(left.white());
  EXPECT_TRUE(r.at(b.x1 - 3, (b.y0 + b.y1) / 2).red());
}

}  // namespace

namespace {

// The texts the page shows, in order: the operands of the show operators.
std::vector<std::string> shownTexts(const std::string& page) {
  std::vector<std::string> texts;
  for (std::size_t i = page.find("\n("); i != std::string::npos; i = page.find("\n(", i + 1)) {
    const std::size_t end = page.find(") ", i);
    if (end != std::string::npos) texts.push_back(page.substr(i + 2, end - i - 2));
  }
  return texts;
}

TEST_F(RenderedPicture, ScaleValuesBoundaryLabelsAndTitleAreWritten) {
  ASSERT_EQ(run(std::string(unitSquare) + squareMesh + "plot(\"values\", 2*x - 1);"), 0) << lastMessage;
  const std::vector<std::string> texts = shownTexts(folder.read("values.ps"));
  // The four sides' labels; the axes from 0 to 1 by 0.2 (by 0.1 would be 11 marks, more than the 7 that
  // 800 units leave room for); the scale from -1 to 1 by 0.5 (by 0.2, 11 marks, over the 10 it has room
  // for); the title.
  const std::vector<std::string> expected = {"1",   "2",   "3",    "4",    "0.0", "0.2", "0.4", "0.6", "0.8",
                                             "1.0", "0.0", "0.2",  "0.4",  "0.6", "0.8", "1.0", "-1.0", "-0.5",
                                             "0.0", "0.5", "1.0",  "values"};
  EXPECT_EQ(texts, expected);
}

}  // namespace
