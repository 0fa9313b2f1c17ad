#pragma once
// Borders and meshes handed in by the host. Every argument is a pointer; on an error, msg (4096
// bytes) holds the framed message, status the error's code, and the Analyser is gone.

extern "C" {
// Records a border given by n points (xy: the n x coordinates, then the n y coordinates, borrowed
// until the mesh is built); the sign of k orients it. status is written only on an error.
void put_scilab_border_1_(char* name, double* xy, int* n, int* k, char* msg, int* status);
// Compiles the border name(t = start, end) { body } to be called with p*q points.
void put_scilab_border_2_(char* name, char* body, double* start, double* end, int* p, int* q, char* msg,
                          int* status);
// Puts an expression border compiled by an earlier put_scilab_border_2_ back in the hand-in order.
void add_lobj_();
// Meshes the domain of the handed-in borders as the mesh name, which becomes the current mesh.
void build_scilab_mesh_(char* name, char* msg, int* status);
// A mesh given whole: vertices nv x 3 (x, y, label), triangles nt x 4 (vertex numbers from 1,
// region), both column-major. It becomes the active mesh, under a name programs cannot use.
void put_scilab_mesh_(char* name, double* vertices, int* nv, int* triangles, int* nt, char* msg, int* status);
// Whether name can be given to a border (*kind 1) or a mesh (*kind 2): status 0; 1 when it is not an
// identifier of the language; 2 when the session uses it for something else; 3 when memory ran out.
// Changes nothing, and starts no session.
void check_scilab_name_(char* name, int* kind, int* status);
// The number of expression borders the last buildMesh compiled: an UpdateMesh reuses them in order.
void count_scilab_expression_borders_(int* n);
// Empty the lists of handed-in borders: the order and the coordinate borders; the expression borders.
void delete_lb_lobj_();
void delete_lexp_();
}
