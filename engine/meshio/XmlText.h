#pragma once
#include <string>

// text with the characters XML gives a meaning to (& < > " ') written as entities, for an
// attribute's value.
std::string xmlEscaped(const std::string& text);
