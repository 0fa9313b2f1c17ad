#pragma once
#include <vector>

#include "runtime/instr.h"

namespace picture {
struct Picture;
}

class Analyser;
class Expr;
class Grid;
class TextPart;
struct Iden;

// One item of a plot list: a mesh, on which the expressions after it are evaluated, or an expression.
struct PlotItem {
  Iden* mesh = nullptr;  // null for an expression item
  const Expr* expr = nullptr;
  int degree = 0;  // of the arrays expr reads: from 2 on it is drawn with each triangle as four
};

// plot and plotp0: the expressions of the list evaluated on their meshes, with their extrema, into
// an optional PostScript picture. The list starts with a mesh item.
class PlotList : public Instr {
public:
  PlotList(Analyser* program, std::vector<PlotItem> items, const TextPart* picture)
      : program(program), items(std::move(items)), picture(picture) {}
  void execute() const override;

  Analyser* program;
  std::vector<PlotItem> items;
  const TextPart* picture;  // null: no file

protected:
  struct Range {
    double min = 0, max = 0;
    bool any = false;
    int outside = 0;  // triangles outside the window
    int visited = 0;
    void add(double v);
  };
private:
  // Widens r with the values the extrema pass takes on g's triangles inside the window.
  virtual void extrema(const Grid& g, const PlotItem& e, Range& r) const = 0;
  virtual void traceExtrema(const Range& r) const = 0;
  // Computes every value of e on g and hands them on, as a layer of page when there is one; r holds the
  // extrema of the whole list.
  virtual void values(Grid& g, const PlotItem& e, const Range& r, picture::Picture* page) const = 0;
};

// plot: values at the vertices (and side midpoints for P2), drawn as colour bands with isolines; for
// the host the last expression's values are captured.
class Iplot : public PlotList {
public:
  using PlotList::PlotList;

private:
  void extrema(const Grid& g, const PlotItem& e, Range& r) const override;
  void traceExtrema(const Range& r) const override;
  void values(Grid& g, const PlotItem& e, const Range& r, picture::Picture* page) const override;
};

// plotp0: values at the triangles' centroids (the quarters' for P2), drawn as filled triangles,
// nothing captured.
class IplotP0 : public PlotList {
public:
  using PlotList::PlotList;

private:
  void extrema(const Grid& g, const PlotItem& e, Range& r) const override;
  void traceExtrema(const Range& r) const override;
  void values(Grid& g, const PlotItem& e, const Range& r, picture::Picture* page) const override;
};

// plot3d: the value at every vertex (and side midpoint for P2) of one mesh, drawn as a surface.
class Iplot3d : public Instr {
public:
  Iplot3d(Analyser* program, PlotItem value, Iden* mesh, const TextPart* picture)
      : program(program), value(value), mesh(mesh), picture(picture) {}
  void execute() const override;

  Analyser* program;
  PlotItem value;
  Iden* mesh;
  const TextPart* picture;
};
