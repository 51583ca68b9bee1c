/*
 * Runs an SDL window and its OpenGL ES 3.0 context for the engine. Open builds them in dependent
 * steps and hooks the renderer into the engine's frame; PumpEvents then carries SDL's events into
 * the engine, and Present swaps the finished picture onto the screen. The drawable size in pixels,
 * refreshed by Resized, is shared by pointer scaling, drawing and screenshots. A flag set by the
 * hook and cleared by Present keeps a frame from being drawn twice.
 */
#include "desktop/window.hpp"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include <stb/stb_image_write.h>

#include "desktop/renderer.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/input/input.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/scene/engine.hpp"

namespace desktop {

/// Kept apart: the X11 headers it needs define names that clash with ours.
unsigned long X11WindowOf(SDL_Window* window);

namespace {

// Lower-case letters, digits and space are cast straight across, so KeyCode must give them their
// ASCII values: 'a' passes as 97. Keys without a case become None, which PumpEvents drops.
engine::KeyCode KeyOf(SDL_Keycode k) {
    if ((k >= 'a' && k <= 'z') || (k >= '0' && k <= '9') || k == ' ') return static_cast<engine::KeyCode>(k);
    switch (k) {
        case SDLK_LSHIFT:
            return engine::KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return engine::KeyCode::RightShift;
        case SDLK_LCTRL:
            return engine::KeyCode::LeftControl;
        case SDLK_RCTRL:
            return engine::KeyCode::RightControl;
        case SDLK_LALT:
            return engine::KeyCode::LeftAlt;
        case SDLK_RETURN:
            return engine::KeyCode::Return;
        case SDLK_ESCAPE:
            return engine::KeyCode::Escape;
        case SDLK_BACKSPACE:
            return engine::KeyCode::Backspace;
        case SDLK_TAB:
            return engine::KeyCode::Tab;
        case SDLK_UP:
            return engine::KeyCode::UpArrow;
        case SDLK_DOWN:
            return engine::KeyCode::DownArrow;
        case SDLK_LEFT:
            return engine::KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return engine::KeyCode::RightArrow;
        default:
            return engine::KeyCode::None;
    }
}

/// SDL counts left, middle, right, back, forward; the engine left, right, middle, back, forward.
int ButtonOf(Uint8 b) {
    // Subtracting one from SDL's number would swap two buttons: right is SDL's 3 but must give 1.
    // PumpEvents ignores the -1.
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

struct Window::Impl {
    engine::Engine& engine;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer> renderer;
    bool fullscreen = false;
    bool paused = false;
    // Present asks only for 0 or 1, so -1 makes its first call set the interval.
    int swapInterval = -1;
    bool screenSaver = true;
    int width = 1, height = 1;
    bool unthrottled = false;
    bool drawn = false;  // the frame's drawing step has drawn into the back buffer
    /// Lets the engine's drawing step reach this window for as long as it lives.
    std::shared_ptr<Impl*> self = std::make_shared<Impl*>(this);

    explicit Impl(engine::Engine& e) : engine(e) {}
    // The renderer goes first, while the context holding its GL objects still exists, then the
    // context, then its window. Open may give up halfway, hence the null checks.
    ~Impl() {
        renderer.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    /// Window points to drawable pixels, which differ on high-density displays.
    engine::Vector2 Pixels(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        // With a window 1280 points wide and a drawable of 2560 pixels, x = 100 becomes 200. The
        // max avoids dividing by zero when SDL reports an empty window.
        return {x * static_cast<float>(width) / static_cast<float>(std::max(1, ww)),
                y * static_cast<float>(height) / static_cast<float>(std::max(1, wh))};
    }

    // Asks SDL for the size instead of reading the event, whose numbers are in window points.
    void Resized() {
        SDL_GL_GetDrawableSize(window, &width, &height);
        engine.Get<engine::Graphics>().SetScreenSize(width, height);
    }

    // Only changes reach the engine, so being minimised and then sent to the background pauses it
    // once. Pauses are not counted: a single return resumes.
    void Pause(bool on) {
        if (on == paused) return;
        paused = on;
        engine.Pause(on);
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because deleting impl_ needs the complete Impl, which the header only declares.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(engine::Engine& engine, const WindowSettings& settings, std::string& error) {
    if (settings.offscreen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else if (std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");  // no other backend would find a display, only complain
    // Makes the X11 driver create its context through EGL instead of GLX.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Without these two hints SDL may also report a mouse press as a touch and a finger as the
    // left button, so one action would arrive twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Made only once SDL has started, because its destructor shuts SDL down. From here on an early
    // return cleans up whatever has been built.
    auto impl = std::make_unique<Impl>(engine);
    // SDL falls back to drawing unseen when it cannot reach a display; a window no one can see is no window.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!settings.offscreen && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        error = "the display cannot be reached";
        return nullptr;
    }
    // Set before the window is created: SDL picks the window's pixel format from these values, and
    // later changes would not alter it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, settings.width), std::max(1, settings.height), flags);
    if (!impl->window) {
        error = SDL_GetError();
        return nullptr;
    }
    // This also makes the context current on the calling thread, which the renderer's GL calls
    // depend on.
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    impl->fullscreen = settings.fullscreen;
    impl->unthrottled = settings.unthrottled;
    // PumpEvents compares this switch with the window's state; left out of step, it would flip the
    // mode on its first call.
    engine.Get<engine::TouchControls>().fullScreen = settings.fullscreen;
    impl->renderer = std::make_unique<Renderer>(engine);
    if (!impl->renderer->Init(error)) return nullptr;
    // Replaces the placeholder size of 1 by 1 before the first frame is drawn.
    impl->Resized();
    // Drawn in the frame's drawing step, before the routines that wait for the end of the frame.
    engine.AddHook(engine::Hook::Draw, 100, [weak = std::weak_ptr<Impl*>(impl->self)] {
        // The destructor does not remove this hook. Once the window is gone the lock fails, and
        // the hook does nothing rather than reach freed memory.
        if (auto self = weak.lock()) {
            (*self)->renderer->Draw((*self)->width, (*self)->height);
            (*self)->drawn = true;
        }
    });
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

unsigned long Window::NativeId() const { return X11WindowOf(impl_->window); }

bool Window::Paused() const { return impl_->paused; }

void Window::PumpEvents() {
    Impl& w = *impl_;
    engine::Input& input = w.engine.Get<engine::Input>();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                w.engine.Quit();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // The symbol follows the user's keyboard layout, not the key's position. SDL
                // repeats key-down while a key is held, and the repeats are passed on too.
                if (engine::KeyCode k = KeyOf(e.key.keysym.sym); k != engine::KeyCode::None)
                    input.SetKey(k, e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.SetPointer(w.Pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // The pointer moves before the button changes, so a press counts at its own place
                // even if no motion event came first.
                input.SetPointer(w.Pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                // Relies on the mouse buttons being consecutive key codes: right, 1, becomes
                // Mouse0 + 1.
                if (int b = ButtonOf(e.button.button); b >= 0)
                    input.SetKey(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Mouse0) + b),
                                 e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEWHEEL:
                input.AddWheel(e.wheel.preciseY);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                // SDL gives finger positions as fractions of the window, so they scale by the
                // drawable size without Pixels: 0.5 across 1920 pixels is 960. Lifting the finger
                // still passes its last position.
                input.SetTouch(static_cast<int>(e.tfinger.fingerId),
                               {e.tfinger.x * static_cast<float>(w.width), e.tfinger.y * static_cast<float>(w.height)},
                               e.type != SDL_FINGERUP);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // SDL can send both events for one change; handling it twice only reads the
                    // same size again.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        w.Resized();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        w.Pause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        w.Pause(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                w.Pause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                w.Pause(false);
                break;
            default:
                break;
        }
    }
    // Checked after the queue is empty. The new state is stored before SDL is asked, so a switch
    // is tried once per change rather than on every call, and the size is read at once for the
    // next drawing.
    const bool wanted = w.engine.Get<engine::TouchControls>().fullScreen;
    if (wanted != w.fullscreen) {
        w.fullscreen = wanted;
        SDL_SetWindowFullscreen(w.window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        w.Resized();
    }
}

void Window::Present() {
    Impl& w = *impl_;
    const engine::Graphics& g = w.engine.Get<engine::Graphics>();
    // Any positive count waits for one refresh: 2 gives the same interval as 1.
    const int interval = g.vSyncCount > 0 && !w.unthrottled ? 1 : 0;
    if (interval != w.swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        w.swapInterval = interval;
    }
    // The two flags have opposite senses, so being equal means they disagree: both true means
    // sleep is unwanted while the screen saver is still marked as on.
    if (g.screenNeverSleeps == w.screenSaver) {
        w.screenSaver = !g.screenNeverSleeps;
        if (w.screenSaver)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
    // The flag is cleared whether or not the hook drew, because the back buffer's contents cannot
    // be relied on after a swap.
    if (!w.drawn) w.renderer->Draw(w.width, w.height);
    w.drawn = false;
    SDL_GL_SwapWindow(w.window);
}

bool Window::Screenshot(const std::string& file, std::string& error) {
    Impl& w = *impl_;
    // Draws afresh and reads back before any swap, leaving the drawn flag as it was for Present.
    w.renderer->Draw(w.width, w.height);
    const std::vector<std::uint8_t> pixels = w.renderer->ReadPixels(w.width, w.height);
    // The PNG is built in memory first, so a failed encoding leaves an existing file untouched.
    std::string png;
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    // Rows are packed at four bytes a pixel: a width of 1280 gives a stride of 5120.
    if (!stbi_write_png_to_func(append, &png, w.width, w.height, 4, pixels.data(), w.width * 4)) {
        error = "cannot encode " + file;
        return false;
    }
    // Written only once every byte has reached the file and it closed cleanly: a full disk fails here.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        error = fmt::format("cannot write {}: {}", file, std::strerror(errno));
        return false;
    }
    // fwrite may only fill the stream's buffer; the flush brings a write failure out here.
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size() && std::fflush(out) == 0;
    // Saved now because fclose may overwrite errno. The message below uses this value if writing
    // failed, and the newer one if only closing did.
    const int writeError = errno;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        error = fmt::format("cannot write {}: {}", file, std::strerror(written ? errno : writeError));
        return false;
    }
    return true;
}

}  // namespace desktop
