#pragma once
#include <memory>

// The page being written (graphics/PostScript.cpp).
struct PicturePage;

// The screen window that cadre sets and the drawing calls clip to.
struct ScreenWindow {
  bool set = false;
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// The drawing state of a session. While the session runs on a thread it is that thread's own (the
// current page and window, read where they are used); a session keeps a GraphicsContext and
// exchanges it with the thread's when it starts and ends an entry point.
struct GraphicsContext {
  std::shared_ptr<PicturePage> page;
  ScreenWindow window;

  // Swaps this state with the calling thread's.
  void exchange() noexcept;
};

namespace graphics_state {
extern thread_local std::shared_ptr<PicturePage> page;
extern thread_local ScreenWindow window;
}  // namespace graphics_state
