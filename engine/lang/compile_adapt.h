#pragma once

class Analyser;
struct Iden;
class MeshExpr;
class TextPart;

// The rest of adaptmesh(…) after the optional mesh: the solutions up to the closing parenthesis,
// then the named arguments.
MeshExpr* compileAdaptmesh(Analyser& a, const TextPart* picture, Iden* mesh);
