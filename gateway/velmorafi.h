#pragma once
// The gateway's interface functions, one per Scilab function.

extern "C" {
int int_vl_exec(char* fname, void* pvApiCtx);
int int_vl_problem(char* fname, void* pvApiCtx);
int int_vl_end(char* fname, void* pvApiCtx);
int int_get_vl_result(char* fname, void* pvApiCtx);
int int_put_mesh(char* fname, void* pvApiCtx);
int int_put_new_mesh(char* fname, void* pvApiCtx);
int int_get_matrix(char* fname, void* pvApiCtx);
}
