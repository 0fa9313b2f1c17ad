#pragma once
#include <string>

struct Iden;

// The significant digits of the numbers print, append and save write: the value of the predefined
// number digits, a whole number from 1 to 17 (6 at the start); any other value is an execution error
// of the statement that writes.
int significantDigits(const Iden* digits);

// v as "%.*g" writes it with that many digits; at 17, the shortest text that reads back as v.
std::string numberText(double v, int digits);
