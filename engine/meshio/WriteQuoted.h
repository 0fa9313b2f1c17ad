#pragma once
#include <iosfwd>

// Writes text between double quotes, each double quote doubled, so that MeshInput::readWord reads it
// back unchanged. Long texts stay on one line of the stream; every 70 characters " //" goes to standard
// output.
std::ostream& writeQuoted(std::ostream& out, const char* text);
