#pragma once
// The program's window: it feeds the engine's input from the keyboard, mouse and touch screen, follows resizes,
// pauses and the full-screen switch, turns its close button into a quit, and draws each frame.
//
// Offscreen it draws just the same into a hidden surface, so that screenshots work without a display.

#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace desktop {

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// No display: draw into a hidden surface.
    bool offscreen = false;
    std::string title = "Velmora";
    /// Never wait for the display's refresh, whatever the vertical-sync count says (scripts run flat out).
    bool unthrottled = false;
};

class Window {
public:
    /// The window, or null with the reason.
    static std::unique_ptr<Window> Open(engine::Engine& engine, const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Hands what the user did since the last call to the engine.
    void PumpEvents();
    /// Shows the frame, drawn in the frame's drawing step (or now, if no frame has run since the last one).
    void Present();
    /// Minimised or sent to the background: nothing is seen, so frames may come slowly.
    bool Paused() const;
    /// Draws the engine's state and writes it as a PNG; false with the reason.
    bool Screenshot(const std::string& file, std::string& error);
    /// The native window's id on the X display, 0 elsewhere (for tests that drive it from outside).
    unsigned long NativeId() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
