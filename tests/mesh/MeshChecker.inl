#include <cstdio>

#include "core/clerror.h"

template <class F>
int FatalCode(F&& f, std::string* message) {
  try {
    f();
  } catch (const Error& e) {
    const std::string text = e.ErrorMessage.Text();
    if (message) *message = text;
    int code = -1;
    if (std::sscanf(text.c_str(), "Fatal error in the meshgenerator (%d)", &code) == 1) return code;
    return -2;
  }
  return -1;
}
