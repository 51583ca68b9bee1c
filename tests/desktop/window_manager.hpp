#pragma once
// What a window manager does, for tests that have none: kept apart, as the X11 headers define `None`.

namespace window_manager {

/// Asks the window to close, as its close button would; false when the display cannot be reached.
bool PressCloseButton(unsigned long window);

}  // namespace window_manager
