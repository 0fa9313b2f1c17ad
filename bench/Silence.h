#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// Sends the engine's traces to /dev/null while alive; the benchmark's own report stays on stdout.
class Silence {
public:
  Silence() : null_(open("/dev/null", O_WRONLY)) {
    std::fflush(stdout);
    saved_ = dup(1);
    dup2(null_, 1);
  }
  ~Silence() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    close(null_);
  }
  Silence(const Silence&) = delete;
  Silence& operator=(const Silence&) = delete;

private:
  int null_;
  int saved_ = -1;
};
