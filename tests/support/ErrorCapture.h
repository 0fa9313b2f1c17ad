#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/clerror.h"

// Runs f, which must end with an ErrorExec, and returns its message and what went to standard error.
template <class F>
std::pair<std::string, std::string> failure(F f) {
  testing::internal::CaptureStderr();
  std::string message = "(no error)";
  try {
    f();
  } catch (const ErrorExec& e) {
    message = e.ErrorMessage.Text();
  }
  return {message, testing::internal::GetCapturedStderr()};
}
