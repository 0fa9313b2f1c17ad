#pragma once
// Host-side calls of the entry points, as the gateway makes them, with the engine's standard output
// captured; every test starts and ends without an Analyser. The test runs inside the default session,
// so that its state (captures, host requests) is the thread's to look at.
#include <gtest/gtest.h>

#include <string>

#include "lang/analyser.h"
#include "link/Session.h"
#include "link/scilink.h"

class HostSession : public testing::Test {
protected:
  const velmora::SessionScope session{velmora::Session::byDefault()};
  void SetUp() override { delete_scilabana_(nullptr); }
  void TearDown() override { delete_scilabana_(nullptr); }

  // Runs a program text, quietly or not; returns its status (the framed message, if any, in
  // lastMessage).
  int run(const std::string& text, int quiet = 0) {
    char message[4096] = "";
    const int length = static_cast<int>(text.size());
    const int room = sizeof message;
    int status = -1;
    testing::internal::CaptureStdout();
    velmora_run_(text.data(), &length, nullptr, &quiet, message, &room, &status);
    out = testing::internal::GetCapturedStdout();
    lastMessage = message;
    return status;
  }

  // The unit disc of n boundary points as the mesh th.
  void disc(int n = 20) {
    ASSERT_EQ(run("border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(" + std::to_string(n) + "));"),
              0)
        << lastMessage;
  }

  Analyser& analyser() { return *velmora::Session::byDefault().analyser; }

  std::string out;
  std::string lastMessage;
  char msg[4096] = " ";
};
