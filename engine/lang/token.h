#pragma once

// Tokens delivered by the lexer; their numbers are fixed.
enum Token : int {
  tkLParen = 0, tkRParen, tkLBrace, tkRBrace, tkNumber, tkIdent, tkFunction, tkPlus, tkMinus, tkStar,
  tkSlash = 10, tkCaret, tkLess, tkLessEq, tkGreater, tkGreaterEq, tkEqual, tkDifferent, tkComma, tkSemicolon,
  tkColon = 20, tkAnd, tkOr, tkIf, tkThen, tkElse, tkFor, tkTo, tkDo, tkErreur,
  tkEnd = 30, tkAssign, tkMesh, tkBorder, tkFunction2, tkDerive, tkPlot, tkPlot3d, tkPrint, tkR2,
  tkString = 40, tkBuildmesh, tkSavemesh, tkReadmesh, tkMovemesh, tkSave, tkRead, tkExit, tkHelmholtz, tkAdaptmesh,
  tkInt = 50, tkId, tkOn, tkAssemble, tkVarsolve, tkConvect, tkDx, tkDy, tkArray, tkLaplace,
  tkDxx = 60, tkDxy, tkDyx, tkDyy, tkDnu, tkPde, tkSolve, tkWith, tkAppend, tkNumberKw,
  tkSubroutine = 70, tkTilde, tkFemp0, tkFemp1, tkPlotp0, tkElementWord,
  tkCount
};

// The token's text, as listed by the lexer and quoted in messages.
const char* tokenName(int token);
