#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/clerror.h"
#include "core/interrupt.h"
#include "fem/BlasWorkspace.h"

namespace {

// What a thread asking for the work space comes to: "turn" when it got it, or the error that ended
// its wait.
std::string AskInAnotherThread() {
  std::string outcome;
  std::thread asker([&] {
    try {
      const BlasWorkspace mine;
      outcome = "turn";
    } catch (const ErrorExec& e) {
      outcome = e.ErrorMessage.Text();
    }
  });
  asker.join();
  return outcome;
}

TEST(BlasWorkspace, OneThreadAtATimeAndAnInterruptEndsTheWait) {
  {
    const BlasWorkspace held;
    // The other thread cannot have it before this one lets it go: only the request ends its wait.
    engine::requestInterrupt();
    EXPECT_EQ(AskInAnotherThread(), " Interrupted");
  }
  EXPECT_EQ(AskInAnotherThread(), "turn");
}

}  // namespace
