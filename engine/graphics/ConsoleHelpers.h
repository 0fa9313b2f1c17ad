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
// Writes text and a line feed on standard output and stops the request with an ErrorExec carrying text.
[[noreturn]] void erreur(const char* text);
// Commands are never run: the text comes from programs, and it must not reach a shell. Returns -1.
int execute(const char* command);
// Copies argv[1] into name (the caller gives room for it; empty when there is none) and returns argc.
int getprog(char* name, int argc, char** argv);
}
