#pragma once

// The engine's one trace level, bound to the language name verbosity (0 by default). It is the
// running session's (core/CoreContext.h): each thread has its own.
namespace zent {
extern thread_local int verbosity;
}
using zent::verbosity;
