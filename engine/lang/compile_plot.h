#pragma once

class Analyser;
class Instr;

// plot(...) and plotp0(...), at their keyword.
const Instr* plotStatement(Analyser& a);
// plot3d(...), at its keyword.
const Instr* plot3dStatement(Analyser& a);
