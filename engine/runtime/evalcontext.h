#pragma once

struct Iden;
class Grid;
class Frontiere;

// Where an expression is being evaluated. Loops over a mesh save the whole block, set it point by
// point and copy it back afterwards.
struct EvalContext {
  Iden* x = nullptr;      // abscissa variable (x, or the first name of R2)
  Iden* y = nullptr;      // ordinate variable
  Iden* label = nullptr;  // receives the reference number of the current point
  Grid* grid = nullptr;   // mesh of the loop being evaluated, null outside loops
  Iden* wait = nullptr;
  Iden* digits = nullptr;    // significant digits of printed and saved numbers
  Iden* vtkascii = nullptr;  // nonzero: VTK files as text
  Iden* nrmlx = nullptr;  // boundary normal at the current point
  Iden* nrmly = nullptr;
  Grid* activeMesh = nullptr;  // made by the last mesh statement
  int onTriangle = 0;
  int triangle = -1;
  double lambda[3] = {0, 0, 0};  // barycentric coordinates in the current triangle
  int vertex = -1;
  int edgeCode = -1;  // 10*(a+1)+b for the local vertices a, b; outside 10..99 no edge
  Frontiere* frontiere = nullptr;

  // Sets the point of one evaluation: the space and label variables, the current vertex, triangle
  // and edge, and the boundary normal at that vertex or along that edge. vertex, edgeCode and
  // triangle are -1 when absent; lambda may be null.
  void SetPoint(int onTriangle, double x, double y, int label, const double* lambda, int vertex, int edgeCode,
                int triangle);
};
