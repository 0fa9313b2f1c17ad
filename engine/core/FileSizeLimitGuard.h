#pragma once

// While any guard lives, a write past the file-size limit (ulimit -f) fails with EFBIG instead of
// raising SIGXFSZ, whose default action ends the process (and with it a host such as Scilab). The
// disposition is the process's: the first guard saves it and ignores the signal, the last one puts
// the saved disposition back, so writers of concurrent sessions can overlap.
class FileSizeLimitGuard {
public:
  FileSizeLimitGuard();
  ~FileSizeLimitGuard();
  FileSizeLimitGuard(const FileSizeLimitGuard&) = delete;
  FileSizeLimitGuard& operator=(const FileSizeLimitGuard&) = delete;
};
