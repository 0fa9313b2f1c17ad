#pragma once

// The OpenMP thread control of the solvers' libraries (CHOLMOD, hypre). Busy-waiting worker threads
// cost far more than they bring on a loaded machine and inside the host process, so factorisations
// and solves run on one thread (the BLAS is the serial OpenBLAS, which starts no threads of its own).
extern "C" {
int omp_get_max_active_levels();
void omp_set_max_active_levels(int);
}

// One thread for the time of a factorisation or a solve; the host's settings come back afterwards.
class OneThread {
public:
  OneThread() : levels_(omp_get_max_active_levels()) { omp_set_max_active_levels(0); }
  ~OneThread() { omp_set_max_active_levels(levels_); }
  OneThread(const OneThread&) = delete;
  OneThread& operator=(const OneThread&) = delete;

private:
  int levels_;
};
