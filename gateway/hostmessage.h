#pragma once
#include <string>

// The engine's text as rows of a Scilab error message: no "\r", no trailing line break, and a closing
// period unless it ends in one already or in the caret that marks where a compile error is.
std::string hostRows(const char* engineText);
