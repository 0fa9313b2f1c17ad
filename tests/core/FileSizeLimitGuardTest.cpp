#include "core/FileSizeLimitGuard.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <memory>

namespace {

extern "C" void hostHandler(int) {}

void (*disposition())(int) {
  struct sigaction now;
  ::sigaction(SIGXFSZ, nullptr, &now);
  return now.sa_handler;
}

// Writers of concurrent sessions overlap: the signal stays ignored until the last guard ends, and then
// the host's own handler is back.
TEST(FileSizeLimitGuard, TheHostDispositionComesBackAfterTheLastOverlappingGuard) {
  struct sigaction host {}, before;
  host.sa_handler = hostHandler;
  sigemptyset(&host.sa_mask);
  ASSERT_EQ(::sigaction(SIGXFSZ, &host, &before), 0);
  auto first = std::make_unique<FileSizeLimitGuard>();
  EXPECT_EQ(disposition(), SIG_IGN);
  auto second = std::make_unique<FileSizeLimitGuard>();
  first.reset();
  EXPECT_EQ(disposition(), SIG_IGN);
  second.reset();
  EXPECT_EQ(disposition(), &hostHandler);
  ::sigaction(SIGXFSZ, &before, nullptr);
}

}  // namespace
