#pragma once

class Analyser;
class Instr;
class MeshExpr;

// readmesh(file [, renumber]), after its opening parenthesis.
MeshExpr* compileReadmesh(Analyser& a);
// savemesh(file [, mesh]), save(file, [mesh,] expression) and read(file, [mesh,] name), at their
// keyword.
const Instr* savemeshStatement(Analyser& a);
const Instr* saveStatement(Analyser& a);
const Instr* readStatement(Analyser& a);
