/*
 * Trades a session's grid count with the thread's; a second call undoes it.
 */
#include "fem/GridContext.h"

#include <utility>

thread_local int gridsMade = 0;

void GridContext::exchange() noexcept { std::swap(gridsMade, ::gridsMade); }
