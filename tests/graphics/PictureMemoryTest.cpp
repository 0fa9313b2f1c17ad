// A picture that does not fit in memory: a memory error, and the old file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../link/HostSession.h"
#include "TempFolder.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
constexpr bool addressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool addressSanitizer = false;
#endif

// The process's address space now, in bytes.
rlim_t addressSpace() {
  unsigned long pages = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return rlim_t(pages) * ::sysconf(_SC_PAGESIZE);
}

class PictureMemory : public HostSession {
protected:
  // Runs setup, then statement with the address space held to what it is plus room bytes, in a child
  // process; the child's exit status is the statement's.
  int statusUnderLimit(const std::string& setup, const std::string& statement, rlim_t room) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (run(setup) != 0) ::_exit(100);
      const rlim_t limit = addressSpace() + room;
      const rlimit r{limit, limit};
      if (::setrlimit(RLIMIT_AS, &r) != 0) ::_exit(101);
      ::_exit(run(statement));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + status;
  }
  TempFolder folder;
};

TEST_F(PictureMemory, APictureTooLargeForMemoryIsAMemoryErrorAndTheOldFileStays) {
  if (addressSanitizer) GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space limit";
  // Sixty layers of a disc of 250 boundary points: a page of some 50 MB and more.
  const std::string setup = "border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(250)); femp1 u = x*y;";
  std::string layers;
  for (int i = 0; i < 60; ++i) layers += ", th, u";
  const struct {
    std::string statement;
    const char* file;
  } cases[] = {
      {"plot(\"p\"" + layers + ");", "p.ps"},
      {"plot(\"p.svg\"" + layers + ");", "p.svg"},
      {"plotp0(\"p.eps\"" + layers + ");", "p.eps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement.substr(0, 20));
    const std::string old = "the picture before\n";
    folder.write(c.file, old);
    // With room to spare the picture is written: the limit alone does not fail it.
    EXPECT_EQ(statusUnderLimit(setup, c.statement, rlim_t(2) << 30), 0);
    EXPECT_GT(folder.read(c.file).size(), std::size_t(50) << 20);
    folder.write(c.file, old);
    EXPECT_EQ(statusUnderLimit(setup, c.statement, rlim_t(32) << 20), 3) << "a memory error";
    EXPECT_EQ(folder.read(c.file), old);
    EXPECT_EQ(folder.names(), std::vector<std::string>{c.file}) << "no temporary file left";
    std::remove(c.file);
  }
}

}  // namespace
