#pragma once

// The grid numbering of a session. While the session runs on a thread its count is that thread's own
// (gridsMade, read by the Grid constructors); a session keeps a GridContext and exchanges it with the
// thread's when it starts and ends an entry point.
struct GridContext {
  int gridsMade = 0;

  // Swaps these values with the calling thread's.
  void exchange() noexcept;
};

// Grids made so far, numbering each one's serial.
extern thread_local int gridsMade;
