/*
 * Asks an X11 window to close by sending it a WM_PROTOCOLS client message, over a display
 * connection of its own.
 */
#include "window_manager.hpp"

#include <X11/Xlib.h>

namespace window_manager {

bool PressCloseButton(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // With format 32, Xlib takes the data as longs, whatever their size.
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

}  // namespace window_manager
