// The X server's own word on the window's size. libX11 is opened by name
// rather than linked: SDL loads it itself only when it runs on X11, and the
// game must start on a desktop without it.
#include "platform/sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

bool X11WindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  using GetAttributes = Status (*)(Display*, ::Window, XWindowAttributes*);
  static const GetAttributes getAttributes = []() -> GetAttributes {
    void* library = SDL_LoadObject("libX11.so.6");
    if (!library) return nullptr;
    return reinterpret_cast<GetAttributes>(SDL_LoadFunction(library, "XGetWindowAttributes"));
  }();
  if (!getAttributes) return false;
  XWindowAttributes attributes{};
  if (!getAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
  if (attributes.width <= 0 || attributes.height <= 0) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
#else
  (void)window;
  (void)width;
  (void)height;
  return false;
#endif
}

}  // namespace platform
