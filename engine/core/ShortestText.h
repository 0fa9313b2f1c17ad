#pragma once
#include <string>

// The shortest decimal text that reads back as the same double: "0.1", "1e-05", "nan", "-inf".
std::string shortestText(double v);
// The same, added to the end of out.
void appendShortest(std::string& out, double v);
