#pragma once

class Analyser;
class Instr;
class TextPart;

// The whole program text: reads the first token and compiles statements up to the end.
const Instr* compileProgram(Analyser& a);

// One statement, starting at the current token.
const Instr* compileStatement(Analyser& a);

// A file name written as a chain of strings and expressions joined by ~. Without a string at the
// current token: null when message is null, otherwise a compile error with message.
TextPart* compileFileName(Analyser& a, const char* message);
