#pragma once
#include <cstddef>
// Console helpers exported with the screen-graphics interface.

extern "C" {
// Zero-filled block of count·size bytes; on failure writes "Run out of Memory!" and returns null.
void* safecalloc(std::size_t count, std::size_t size);
// Frees *block, if any, and sets it to null.
void safefree(void** block);
// Writes text and a line feed on standard output.
void message(const char* text);
// Commands are never run: the text comes from programs, and it must not reach a shell. Returns -1.
int execute(const char* command);
// Copies argv[1] into name (the caller gives room for it; empty when there is none) and returns argc.
int getprog(char* name, int argc, char** argv);
// The absolute value of x; named so as not to replace the C library's fabsf in the host process.
float vl_fabsf(float x) noexcept;
}

// Writes text and a line feed on standard output and stops the request with an ErrorExec carrying text.
// A C++ function, not an entry point: an exception must not cross into C callers.
[[noreturn]] void vl_erreur(const char* text);
