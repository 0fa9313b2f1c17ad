#pragma once
// Entry points of the engine called by the Scilab gateway and the runner, all on the default session
// (velmora::Session::byDefault, link/Session.h). Every argument is a pointer.

extern "C" {
// Compiles and runs the *length bytes at text in the persistent Analyser; flag, when not null, first sets
// matrix capture; quiet, when not null and nonzero, makes the run write no trace (no echo of the text,
// no "-- Compile --", loop or progress lines): only what the program prints and its errors. On an
// error, message (room bytes) holds the framed message, NUL-terminated, and status the error's code (1
// compile, 2 execute, 3 memory); message is untouched otherwise.
void velmora_run_(const char* text, const int* length, const int* flag, const int* quiet, char* message,
                  const int* room, int* status);
// As velmora_run_ over the NUL-terminated text, whose buffer receives the message, cut to the text's
// own length.
void velmora_code_(char* text, int* status);
// As velmora_code_, after setting matrix capture to *flag.
void vl_problem_(char* text, int* flag, int* status);
// Sets the solver of later solves: name, a backend ("cholmod", "petsc"), or null or empty for the
// runner's automatic rule (fem/SolverChoice.h); options: *count PETSc command-line options (options may
// be null when *count is 0), which the PETSc backend reads. status 0, or 1 (nothing changed) when no
// backend has that name.
void velmora_set_solver_(const char* name, const char* const* options, const int* count, int* status);
// Runs the default session over the processes of mpirun, which launched this process: PETSc's library
// starts MPI with the options of velmora_set_solver_, and with more than one process every later
// solve is spread over them (core/Processes.h). *size receives their number; status 0, or 1 with
// message (room bytes, NUL-terminated) saying why they could not start.
void velmora_join_processes_(int* size, char* message, const int* room, int* status);
// Ends what a solver backend started in the process (PETSc, and MPI if PETSc started it), before the
// process exits: a process that calls it runs no PETSc solver afterwards. Nothing if none was started.
void velmora_finish_solvers_();
// Destroys the Analyser (status 0), or writes 1 when there is none; status may be null.
void delete_scilabana_(int* status);
// Releases a block the engine handed to the host; such blocks are allocated with std::malloc.
void delete_ptr_(void* block);
// Sets the host's interrupt poll (null: none): asked at every statement, loop iteration and step of the
// long loops, a nonzero answer stops the program with the execution error "Interrupted". SIGINT does
// the same while the engine runs, whatever the poll.
void vl_set_interrupt_poll_(int (*poll)());
}
