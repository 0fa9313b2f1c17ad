#pragma once
#include <cstddef>

// The optimised BLAS (the serial OpenBLAS) maps a work buffer of 128 MiB for each call in progress
// that needs one and keeps it until the process ends; where the address space cannot hold it, that
// call retries for ever. Held around every use of the BLAS, a BlasWorkspace lets one use run at a
// time in the process, so that the library needs one buffer only, and has the library take that
// buffer where it fits.
class BlasWorkspace {
public:
  // Waits until no other thread holds one; an interrupt request (engine::checkInterrupt) stops the wait.
  BlasWorkspace();
  ~BlasWorkspace();
  BlasWorkspace(const BlasWorkspace&) = delete;
  BlasWorkspace& operator=(const BlasWorkspace&) = delete;

  // Whether the library's buffer is there: taken now when there is room for it and for besides bytes
  // more (what the caller allocates next), or by an earlier call. False when there is no room.
  bool reserve(std::size_t besides);
};
