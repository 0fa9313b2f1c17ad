// A host whose console goes into a file past the file-size limit: what the engine writes there is
// lost, but SIGXFSZ must not end the host, and the host's own disposition comes back after the call.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "TempFolder.h"
#include "link/Session.h"
#include "link/scilink.h"

namespace {

// The child's exit code says what failed: 0 all well, 1 the program failed, 2 the host's disposition
// was not given back.
int runWithConsoleInAFullFile() {
  if (!std::freopen("console.txt", "w", stdout)) return 3;
  const rlimit limit{4096, 4096};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, SIG_DFL);
  const std::string text = "for i = 1 to 20000 do print(i);";
  const int length = static_cast<int>(text.size());
  char message[512] = "";
  const int room = sizeof message;
  int status = -1;
  velmora_run_(text.data(), &length, nullptr, nullptr, message, &room, &status);
  struct sigaction now {};
  sigaction(SIGXFSZ, nullptr, &now);
  return status != 0 ? 1 : now.sa_handler != SIG_DFL ? 2 : 0;
}

TEST(ConsoleLimit, AConsolePastTheFileSizeLimitDoesNotEndTheHost) {
  TempFolder folder;
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(60);
    ::_exit(runWithConsoleInAFullFile());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by " << strsignal(WTERMSIG(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
