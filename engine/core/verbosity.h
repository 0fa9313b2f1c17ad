#pragma once

// The engine's one trace level, bound to the language name verbosity (0 by default). It is the
// mesh generator's integer.
namespace zent {
extern int verbosity;
}
using zent::verbosity;
