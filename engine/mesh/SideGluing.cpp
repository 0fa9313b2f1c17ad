/*
 * Connects triangles through their common sides in a single pass over all sides. Each side's
 * vertex pair gets a number, and the table st remembers under that number which triangle side came
 * first. A second occurrence glues the two triangles, and a third is reported and raised as fatal.
 */
#include "mesh/SideGluing.h"

#include <iostream>

#include "core/clerror.h"
#include "mesh/Mesh2.h"
#include "mesh/MeshCheck.h"
#include "mesh/SetOfEdges.h"

namespace zent {

std::vector<int32_t> GlueSharedSides(Triangles& th, SetOfEdges4& pairs) {
  std::vector<int32_t> st(size_t(3) * th.nbt, -1);
  for (int32_t i = 0; i < th.nbt; ++i) {
    Triangle& t = th.triangles[i];
    for (int j = 0; j < 3; ++j) {
      const int32_t k = pairs.addOrdered(th.Number(t.v[VerticesOfTriangularEdge[j][0]]),
                                         th.Number(t.v[VerticesOfTriangularEdge[j][1]]));
      // Side 2 of triangle 5 is stored as 17, and 17 / 3 and 17 % 3 give both back.
      if (st[k] == -1) {
        st[k] = 3 * i + j;
      } else if (st[k] >= 0) {
        Triangle& u = th.triangles[st[k] / 3];
        const int s = st[k] % 3;
        meshCheck(!t.adj[j] && !u.adj[s], MeshCheck::FillGlueFree, "!t.adj[j] && !u.adj[s]");
        // The given edges must be in pairs before this call, because a number below nbe is what
        // marks a side as locked.
        t.Glue(j, &u, s, int16_t((t.side[j] & HiddenSide) | (k < th.nbe ? LockedSide : 0)));
        // Offsetting by -2 keeps a glued side apart from the free value -1: 17 becomes -19, and -2
        // - (-19) restores 17 for the error report.
        st[k] = -2 - st[k];
      } else {
        const int32_t first = -2 - st[k];
        const Triangle& u = th.triangles[first / 3];
        const int s = first % 3;
        std::cerr << " The edge (" << pairs.i(k) << " , " << pairs.j(k) << " ) is in more than 2 triangles " << k
                  << std::endl;
        std::cerr << " Edge " << j << " Of Triangle " << i << std::endl;
        std::cerr << " Edge " << s << " Of Triangle " << first / 3 << std::endl;
        std::cerr << " Edge " << u.AdjSide(s) << " Of Triangle " << th.Number(u.adj[s]) << std::endl;
        raiseMeshFatal(9999);
      }
    }
  }
  if (verbosity > 5) {
    const int32_t count = pairs.nb();
    std::cout << "    On Mesh " << th.name << std::endl;
    std::cout << "    - The number of Vertices  = " << th.nbv << std::endl;
    std::cout << "    - The number of Triangles = " << th.nbt << std::endl;
    std::cout << "    - The number of given edge = " << th.nbe << std::endl;
    std::cout << "    - The number of all edges = " << count << std::endl;
    std::cout << "    - The Euler number = 1-Nb Of Hole = " << th.nbv + th.nbt - count << std::endl;
  }
  return st;
}

}  // namespace zent
