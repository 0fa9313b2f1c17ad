/*
 * Holds each thread's current page and window, and swaps them with a session's stored state.
 */
#include "graphics/GraphicsContext.h"

#include <utility>

namespace graphics_state {
thread_local std::shared_ptr<PicturePage> page;
thread_local ScreenWindow window;
}  // namespace graphics_state

void GraphicsContext::exchange() noexcept {
  page.swap(graphics_state::page);
  std::swap(window, graphics_state::window);
}
