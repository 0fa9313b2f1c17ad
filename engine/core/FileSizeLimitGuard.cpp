/*
 * Counts the live guards under a mutex, so that only the first and the last of them touch the
 * signal's disposition.
 */
#include "core/FileSizeLimitGuard.h"

#include <signal.h>

#include <mutex>

namespace {

// Signal plumbing: one disposition per process, so one count per process.
std::mutex guardMutex;
int guardCount = 0;
struct sigaction savedDisposition;

}  // namespace

FileSizeLimitGuard::FileSizeLimitGuard() {
  const std::lock_guard<std::mutex> lock(guardMutex);
  // A later guard must not save: it would overwrite the original disposition with SIG_IGN.
  if (guardCount++ > 0) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &savedDisposition);
}

FileSizeLimitGuard::~FileSizeLimitGuard() {
  const std::lock_guard<std::mutex> lock(guardMutex);
  if (--guardCount > 0) return;
  sigaction(SIGXFSZ, &savedDisposition, nullptr);
}
