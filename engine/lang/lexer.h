#pragma once
#include <string_view>

class Analyser;

// Reads the next token into the Analyser (symbol, isWord, curIden, numValue, strValue) and lists
// it on standard output.
void nextSymbol(Analyser& a);
// The same without the listing: for reading ahead (lang/lookahead.h).
void readSymbol(Analyser& a);

// Consumes the current token when it is t; otherwise "Unexpected symbol: " and the token found.
void expect(Analyser& a, int t);

// Whether text is a word the lexer reads whole: a letter, then letters, digits or _, at most 255.
bool isIdentifier(std::string_view text);

// A NUL byte would silently end the text for a host that passes C strings: refuse it, naming its line
// and column. The text ends at its first byte 0xFF, as the input does.
void refuseNul(std::string_view text);
