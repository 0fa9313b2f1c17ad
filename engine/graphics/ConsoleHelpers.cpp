#include "graphics/ConsoleHelpers.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/clerror.h"

namespace {
// Internal calls do not go through the exported names, which a host library could also define.
void writeLine(const char* text) { std::puts(text ? text : ""); }
}  // namespace

extern "C" {

void* safecalloc(std::size_t count, std::size_t size) {
  // calloc would refuse the overflowing product too, but a sanitizer's allocator aborts on it.
  const bool overflows = size != 0 && count > std::numeric_limits<std::size_t>::max() / size;
  void* block = overflows ? nullptr : std::calloc(count, size);
  if (!block) std::puts("Run out of Memory!");
  return block;
}

void safefree(void** block) {
  if (!block) return;
  std::free(*block);
  *block = nullptr;
}

void message(const char* text) { writeLine(text); }

int execute(const char* command) {
  std::fprintf(stderr, " execute: commands are not run (%s)\n", command ? command : "");
  return -1;
}

int getprog(char* name, int argc, char** argv) {
  const char* program = argc > 1 && argv && argv[1] ? argv[1] : "";
  std::strcpy(name, program);
  std::printf(" file : %s\n", name);
  return argc;
}

// Computed by clearing the sign bit: the same bits as the C library's fabsf.
float vl_fabsf(float x) noexcept {
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) & 0x7fffffffu);
}
}

void vl_erreur(const char* text) {
  writeLine(text);
  std::fflush(stdout);
  throw ErrorExec(Chaine(text ? text : ""));
}
