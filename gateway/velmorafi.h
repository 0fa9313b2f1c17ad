#pragma once
// The gateway's interface functions, one per Scilab function.

extern "C" {
int int_vl_exec(char* fname, void* pvApiCtx);
int int_vl_problem(char* fname, void* pvApiCtx);
int int_vl_end(char* fname, void* pvApiCtx);
}
