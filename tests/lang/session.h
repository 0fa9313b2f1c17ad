#pragma once
// A fresh Analyser that compiles and runs program texts, with standard output captured.
#include <gtest/gtest.h>

#include <string>

#include "lang/analyser.h"
#include "lang/charsource.h"
#include "core/clerror.h"
#include "lang/compile_stmt.h"
#include "runtime/instr.h"

class Session {
public:
  Session() : source_(""), analyser_(&source_) {}

  // Compiles and executes text; returns what it wrote on standard output.
  std::string run(const std::string& text) {
    text_ = text;
    source_ = CharSource(text_);
    analyser_.input = &source_;
    testing::internal::CaptureStdout();
    try {
      compileProgram(analyser_)->execute();
    } catch (...) {
      output_ = testing::internal::GetCapturedStdout();
      throw;
    }
    return output_ = testing::internal::GetCapturedStdout();
  }

  // The message of the error that running text raises, or "" when it runs; hint() is its hint.
  std::string error(const std::string& text) {
    hint_.clear();
    try {
      run(text);
    } catch (const Error& e) {
      hint_ = e.hint.Text();
      return e.ErrorMessage.Text();
    }
    return "";
  }
  const std::string& hint() const { return hint_; }

  double value(const char* name) { return analyser_.table.enregistre(name)->value[0]; }
  Iden* iden(const char* name) { return analyser_.table.enregistre(name); }
  Analyser& analyser() { return analyser_; }
  const std::string& output() const { return output_; }

private:
  std::string text_;
  std::string output_;
  std::string hint_;
  CharSource source_;
  Analyser analyser_;
};
