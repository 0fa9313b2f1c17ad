#pragma once

// Where fem asks for a value: the arguments of the language's point setting. onTriangle marks a
// point inside an element loop (integrals then cover the current triangle only); vertex, edgeCode
// (10*(a+1)+b for the side from local corner a to b) and triangle are -1 when absent.
struct SamplePoint {
  int onTriangle = 0;
  double x = 0, y = 0;
  int label = 0;
  double lambda[3] = {0, 0, 0};
  int vertex = -1;
  int edgeCode = -1;
  int triangle = -1;
};
