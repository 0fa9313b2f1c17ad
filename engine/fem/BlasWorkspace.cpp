#include "fem/BlasWorkspace.h"

#include <sys/mman.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "core/interrupt.h"

extern "C" void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);

namespace {
// What the library asks for: one private anonymous read-write mapping of this size.
constexpr std::size_t kBufferBytes = std::size_t(128) << 20;

// The buffer is the library's, one for the process: so are the turn to use it and the knowledge that
// it is there.
std::mutex turn;
bool reserved = false;

bool roomFor(std::size_t bytes) {
  void* probe = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  munmap(probe, bytes);
  return true;
}
}  // namespace

BlasWorkspace::BlasWorkspace() {
  // Polled rather than timed: a timed lock cannot be checked by the ThreadSanitizer.
  while (!turn.try_lock()) {
    engine::checkInterrupt();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

BlasWorkspace::~BlasWorkspace() { turn.unlock(); }

bool BlasWorkspace::reserve(std::size_t besides) {
  if (!reserved && roomFor(kBufferBytes + besides)) {
    // A Cholesky factorisation of order 1 takes the buffer: nothing is mapped between the probe and it.
    double a = 1;
    const int n = 1;
    int info = 0;
    dpotrf_("L", &n, &a, &n, &info);
    reserved = true;
  }
  return reserved;
}
