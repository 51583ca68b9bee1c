// What the windowing system calls the window; apart from the rest, as the X11 headers define `None` and `Below`.

#include <SDL.h>
#include <SDL_syswm.h>

namespace desktop {

unsigned long X11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return static_cast<unsigned long>(info.info.x11.window);
    return 0;
}

}  // namespace desktop
