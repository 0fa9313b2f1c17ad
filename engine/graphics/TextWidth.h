#pragma once
#include <string_view>

namespace picture {

// Heights of Helvetica's letters above and below the baseline, per unit of size.
constexpr double textAscent = 0.75, textDescent = 0.22;

// The advance of text in Helvetica at the given size; a byte that is not printable ASCII counts as
// the widest letter.
double textWidth(std::string_view text, double size);

}  // namespace picture
