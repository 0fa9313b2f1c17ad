// Meshes the L-shaped domain [0,2]^2 minus (1,2]^2 with CGAL's Delaunay mesher and prints its
// vertices and triangles as text for lshape_medit.py.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <iostream>
#include <map>

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_2<K>;
using Fb = CGAL::Delaunay_mesh_face_base_2<K>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds>;
using Criteria = CGAL::Delaunay_mesh_size_criteria_2<CDT>;

int main() {
  CDT cdt;
  // Corners run counterclockwise, with the reentrant one at (1,1).
  const K::Point_2 corner[6] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  // The modulo closes the loop: at i = 5 the edge joins (0,2) back to (0,0). A gap would leave no
  // bounded region to mesh.
  for (int i = 0; i < 6; ++i) cdt.insert_constraint(corner[i], corner[(i + 1) % 6]);
  // 0.125 bounds the squared sine of the smallest angle, about 20.7 degrees; 0.3 bounds edge
  // length.
  CGAL::refine_Delaunay_mesh_2(cdt, Criteria(0.125, 0.3));
  std::map<CDT::Vertex_handle, int> number;
  for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
    // Since C++17 the right side is evaluated first, so numbering starts at 0 and matches print
    // order.
    number[v] = int(number.size());
    std::cout << "v " << v->point().x() << ' ' << v->point().y() << '\n';
  }
  // The triangulation fills the convex hull, so faces in the notch beyond (1,1) must be skipped.
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
    if (f->is_in_domain())
      std::cout << "t " << number[f->vertex(0)] << ' ' << number[f->vertex(1)] << ' ' << number[f->vertex(2)] << '\n';
}
