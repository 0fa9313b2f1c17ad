#pragma once
#include <cstddef>
#include <string_view>

#include "core/gestchar.h"

class Analyser;
class Instr;

// Where offset lies in text, as three lines ending in "\n": "at line L, column C of the program text"
// (both from 1, columns in characters), the line itself, and a caret under column C.
Chaine errorLocation(std::string_view text, std::size_t offset);

// Compiles the program text that the Analyser reads (text); a compile error leaves carrying its
// place: the offset it names, or the start of the token being read when it arose.
const Instr* compileLocated(Analyser& a, std::string_view text);
