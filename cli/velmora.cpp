// velmora: runs program texts through the same engine entry point as Scilab's vl_exec.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "link/scilink.h"

namespace {

constexpr int kUsage = 64;    // bad command line
constexpr int kNoInput = 66;  // a file that cannot be read

// The entry point cuts the error text to the program text's length; blanks at the end of the text
// change nothing in the program and give the message room.
constexpr std::size_t kMessageRoom = 4096;

void usage(std::FILE* to) {
  std::fputs(
      "usage: velmora [-e TEXT | FILE | -]...\n"
      "Runs each program text in the order given in one persistent session, so a later text sees the\n"
      "names an earlier one defined:\n"
      "  -e TEXT   the program text TEXT\n"
      "  FILE      the program text in FILE (program files end in .vl)\n"
      "  -         the program text read from standard input\n"
      "Traces and diagnostics of the engine go to standard output and standard error. On the first text\n"
      "that fails, the framed error message goes to standard error and velmora exits with the error's\n"
      "code: 1 compile, 2 execute, 3 memory. Otherwise it exits 0.\n",
      to);
}

bool readAll(std::istream& in, std::string& text) {
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int run(const std::string& text) {
  std::vector<char> buf(text.begin(), text.end());
  if (buf.size() < kMessageRoom) buf.resize(kMessageRoom, ' ');
  buf.push_back('\0');
  int status = 0;
  velmora_code_(buf.data(), &status);
  std::fflush(stdout);
  if (status != 0) {
    std::fputs(buf.data(), stderr);
    std::fflush(stderr);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage(stderr);
    return kUsage;
  }
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    std::string text;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      usage(stdout);
      return 0;
    } else if (std::strcmp(arg, "-e") == 0) {
      if (++i == argc) {
        std::fputs("velmora: -e needs a program text\n", stderr);
        return kUsage;
      }
      text = argv[i];
    } else if (std::strcmp(arg, "-") == 0) {
      if (!readAll(std::cin, text)) {
        std::fputs("velmora: cannot read standard input\n", stderr);
        return kNoInput;
      }
    } else if (arg[0] == '-') {
      std::fprintf(stderr, "velmora: unknown option %s\n", arg);
      usage(stderr);
      return kUsage;
    } else {
      std::ifstream in(arg, std::ios::binary);
      if (!in || !readAll(in, text)) {
        std::fprintf(stderr, "velmora: cannot read %s\n", arg);
        return kNoInput;
      }
    }
    if (int status = run(text)) return status;
  }
  return 0;
}
