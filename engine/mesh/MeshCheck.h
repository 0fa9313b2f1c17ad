#pragma once

namespace zent {

// Internal consistency checks of the mesh generator. A failed check raises the generator's fatal
// error with the code below, so the request stops without ending the host process. Codes are kept apart from the documented fatal codes.
enum class MeshCheck : int {
  QuadTreeSide = 5001,        // "l": more than four vertices at one integer position
  QuadTreeFreshBox = 5002,    // "sb && (sb->bc->n == 0)"
  NoQuadTree = 5010,          // "quadtree"
  OutsideSteps = 5011,        // "kkkk++ < 2"
  WalkSides = 5012,           // "k < 3"
  WalkLength = 5013,          // "kkkk++ < 2000"
  StartVertexRange = 5014,    // "a>= vertices && a < vertices+nbv"
  StartTriangleRange = 5015,  // "t>= triangles && t < triangles+nbt"
  WalkRim = 5019,            // "t->adj[j]": a walk reached a side without neighbour
  SplitSwap = 5016,           // "rswap"
  OptimSwaps = 5017,          // "k++<20000"
  TurnNotClosed = 5018,       // a turn around a vertex that never comes back
  CoefIcoor = 5020,           // "coefIcoor >0"
  RenumberTwice = 5021,       // "renu[kt]==-1"
  GeometryWithTriangles = 5022,  // "!nbt"
  NoGeomEdges = 5023,         // "Gh.nbe"
  RingNotClosed = 5024,       // a sub-domain ring longer than the triangle array
  LengthTable = 5030,         // "i<512"
  Abscissa = 5031,            // "r<=1 && r>=0"
  HullNoInfinity = 5040,      // "k>=0"
  HullWalk = 5041,            // "kkk++<1000"
  HullDegenerate = 5042,      // "IJ2"
  ProjectInside = 5043,       // "t->link == 0"
  ProjectTurn = 5044,         // "k<2000"
  ProjectNone = 5045,         // "cas !=-2"
  ProjectWalk = 5046,         // "edge.EdgeVertex(0)==s && kkk++<10000"
  ProjectResult = 5047,       // "(Triangle *) er"
  ProjectNoInside = 5048,     // "tc->link"
  ForceEnds = 5100,           // "a.t && b.t"
  ForceTurn = 5103,           // "k++<2000"
  ForceSwapDets = 5104,       // "(det1>0 ) && (det2 > 0)"
  ForceSwapSigns = 5105,      // "(detsa < 0) && (detsb >0)"
  SubDomainEdge = 5110,       // "&e"
  SubDomainSens = 5111,       // "t && sens"
  SubDomainMarkTwice = 5113,  // "mark[Number(tt)]<0"
  SubDomainCount = 5114,      // "k== NbSubDomains"
  FillOrdre = 5120,           // "ordre"
  FillGlueFree = 5121,        // "!t.adj[j] && !u.adj[s]": a side glued twice
  FillSide = 5122,            // "st[k] >=0"
  FillRoom = 5123,            // "savenbt+NbTfillHoll <= savenbtx"
  SmoothTurn = 5130,          // "k<2000"
  CurveWalk = 5200,           // a curve walk longer than the edge array
  CurveAdj = 5201,            // "e": a curve stops at a vertex that ends no curve
  BoundaryCount = 5203,       // "NbVerticesOnGeomEdge == NbVerticesOnGeomEdge0", "nbex=nbe"
  BoundaryEdges = 5204,       // "! edges"
  ConsSubDomains = 5205,      // "k== NbSubDomains" in the geometry from a mesh
  ConsEdges = 5206,           // "k==nbe"
  NewPointsSplit = 5211,      // "tcvj && tcvj->det >= 0"
  NewPointsTurn = 5212,       // "ta.EdgeVertex(0) == s"
  ListEmpty = 5213,           // "Size>0"
  SplitEdgeWalk = 5214,       // a walk through the background longer than its triangles
};

[[noreturn]] void raiseMeshCheck(MeshCheck code, const char* text);

inline void meshCheck(bool ok, MeshCheck code, const char* text) {
  if (!ok) raiseMeshCheck(code, text);
}

}  // namespace zent
