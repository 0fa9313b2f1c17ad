/*
 * Turns a token number into its display text by direct lookup in a table laid out in enum order,
 * with an empty string for numbers outside it.
 */
#include "lang/token.h"

namespace {
// A text's position is its token's number, so a change in Token needs the same change here: entry
// 29, sixth in the fourth row, is tkErreur's. A text missing at the end would leave a null pointer
// for tokenName to return.
const char* const kNames[tkCount] = {
    "(",          ")",           "{",          "}",           " constante ", " identifier ", "function ", "+",
    "-",          "*",           "/",          "^",           "<",           "<=",           ">",         ">=",
    "==",         "!=",          ",",          ";",           ":",           "&&",           "||",        " if ",
    " then ",     " else ",      " for ",      " to ",        " do ",        " erreur ",     " end ",     "=",
    " mesh ",     " border ",    " function2 ", " derive ",   " plot ",      " plot3d ",     " print ",   " R2 ",
    " string ",   "buildmesh ",  " savemesh ", " readmesh ",  " movemesh ",  " save ",       " read ",    " exit ",
    " helmholtz ", " adaptmesh ", " int ",     " Id ",        " on ",        " assemble ",   " varsolve ", " convect ",
    " dx ",       " dy ",        " array ",    " laplace ",   " dxx ",       " dxy ",        " dyx ",     " dyy ",
    " dnu ",      " pde ",       " solve ",    " with ",      " append",     " number ",     " subroutine ", "~",
    " femp0 ",    " femp1 ",     " plotp0 ",    " element ",
};
}  // namespace

const char* tokenName(int token) { return token >= 0 && token < tkCount ? kNames[token] : ""; }
