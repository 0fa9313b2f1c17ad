#pragma once
// The host's query for results: the active mesh and the values of an expression at its vertices.

extern "C" {
// mode 1: the values of text at the vertices (values, nval, vcols); 2: the active mesh (coordinates
// nv x 3: vertex number from 0, x, y; triangles nt x 5: number from 0, three vertex numbers from 1,
// 0); 3: both. The blocks are allocated by the engine and released with delete_ptr_. On an error,
// msg (4096 bytes) holds the message and status is nonzero.
void get_vl_result_(char* text, int* mode, double** coordinates, int* nv, int* ccols, double** values, int* nval,
                    int* vcols, int** triangles, int* nt, int* tcols, char* msg, int* status);
}
