#pragma once

class Analyser;

// Reads the next token into the Analyser (symbol, isWord, curIden, numValue, strValue) and lists
// it on standard output.
void nextSymbol(Analyser& a);

// Consumes the current token when it is t; otherwise "Unexpected symbol: " and the token found.
void expect(Analyser& a, int t);
