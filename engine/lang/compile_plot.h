#pragma once
#include <string>

class Analyser;
class Instr;

// plot(...) and plotp0(...), at their keyword.
const Instr* plotStatement(Analyser& a);
// plot3d(...), at its keyword.
const Instr* plot3dStatement(Analyser& a);
// The whole input, text, as the inside of plot(...) without a picture name: mesh names and
// expressions only. Anything else is a compile error naming text.
const Instr* hostPlot(Analyser& a, const std::string& text);
