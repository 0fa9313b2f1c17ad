// Meshes the "house" polygon (0,0) (3,0) (3,2) (1.5,3) (0,2) with the rectangular hole
// [1,2]x[0.5,1.5] by CGAL's Delaunay mesher and prints its vertices and triangles as text for
// house_medit.py.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <iomanip>
#include <iostream>
#include <list>
#include <map>

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_2<K>;
using Fb = CGAL::Delaunay_mesh_face_base_2<K>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds>;
using Criteria = CGAL::Delaunay_mesh_size_criteria_2<CDT>;

int main() {
  CDT cdt;
  const K::Point_2 outer[5] = {{0, 0}, {3, 0}, {3, 2}, {1.5, 3}, {0, 2}};
  const K::Point_2 hole[4] = {{1, 0.5}, {2, 0.5}, {2, 1.5}, {1, 1.5}};
  // The modulo closes the ring: the last edge runs from (0,2) back to (0,0). Refinement may split
  // a constrained edge but keeps the outline.
  for (int i = 0; i < 5; ++i) cdt.insert_constraint(outer[i], outer[(i + 1) % 5]);
  for (int i = 0; i < 4; ++i) cdt.insert_constraint(hole[i], hole[(i + 1) % 4]);
  std::list<K::Point_2> seeds{{1.5, 1.0}};  // a point of the hole: its triangles are left out
  // 0.125 bounds the squared sine of the smallest angle from below, about 20.7 degrees, and 0.2
  // bounds the edge length. With false the seeds mark what to leave out; true would mesh the hole
  // alone.
  CGAL::refine_Delaunay_mesh_2(cdt, seeds.begin(), seeds.end(), Criteria(0.125, 0.2), false);
  std::map<CDT::Vertex_handle, int> number;
  std::cout << std::setprecision(17);
  for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
    // Since C++17 the right side is evaluated first, so the size is read before v is inserted and
    // numbers start at 0, in printing order.
    number[v] = int(number.size());
    std::cout << "v " << v->point().x() << ' ' << v->point().y() << '\n';
  }
  // The hole's triangles remain in the triangulation; the domain mark set by the mesher filters
  // them out.
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
    if (f->is_in_domain())
      std::cout << "t " << number[f->vertex(0)] << ' ' << number[f->vertex(1)] << ' ' << number[f->vertex(2)] << '\n';
}
