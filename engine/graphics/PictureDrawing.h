#pragma once
#include "graphics/Canvas.h"
#include "graphics/ColorScale.h"
#include "graphics/Picture.h"
#include "graphics/RoundTicks.h"
#include "graphics/SurfaceView.h"

#include <vector>

namespace picture {

// Lays a picture out on a page and draws it: the meshes at one scale keeping their aspect ratio with
// coordinate axes below and on the left, the surfaces seen at an angle, the title above, the colour
// scale on the right when a layer shows values. The page holds all of it and no more.
class PictureDrawing {
public:
  explicit PictureDrawing(const Picture& p);
  // The page's size in units; an empty picture has an empty page.
  double width() const { return width_; }
  double height() const { return height_; }
  void draw(Canvas& c) const;

private:
  Point toPage(double x, double y) const;
  bool cornersOf(const MeshArrays& m, int t, Point (&p)[3]) const;
  void drawEdges(const MeshArrays& m, Canvas& c, Rgb color, double width) const;
  void drawBands(const Layer& l, Canvas& c) const;
  void drawCells(const Layer& l, Canvas& c) const;
  void drawSurface(const Layer& l, const SurfaceView& v, Canvas& c) const;
  void drawBoundary(const MeshArrays& m, Canvas& c, Rgb color) const;
  // The mesh a layer is placed by: its own, or the view of its surface.
  const MeshArrays& placed(std::size_t layer) const;
  void drawLabels(Canvas& c) const;
  void drawAxes(Canvas& c) const;
  void drawScale(Canvas& c) const;
  // What surrounds the meshes: labels, axes and scale; the title goes above them all.
  void drawDecorations(Canvas& c) const;
  void drawTitle(Canvas& c) const;

  const Picture& picture_;
  ColorScale scale_;
  std::vector<SurfaceView> views_;  // one per surface layer, in order
  bool showsValues_ = false;
  bool axes_ = true;
  double xmin_ = 0, ymin_ = 0, factor_ = 1;  // world to page
  double left_ = 0, bottom_ = 0, drawnWidth_ = 0, drawnHeight_ = 0;
  double barLeft_ = 0, barBottom_ = 0, barHeight_ = 0;
  Point titleAt_;
  RoundTicks xTicks_, yTicks_, scaleTicks_;
  double width_ = 0, height_ = 0;
};

}  // namespace picture
