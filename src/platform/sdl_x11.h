// The one question the SDL backend must ask the X server itself: how big
// the window really is. Kept apart so that Xlib's names stay out of the
// backend.
#pragma once

struct SDL_Window;

namespace platform {

// The size of the window's drawable area as the X server has it; false on
// any other video driver or when the server cannot say. SDL reports the
// size it asked for, which a desktop without a window manager never grants
// (a full-screen request leaves the window as it was).
bool X11WindowSize(SDL_Window* window, int& width, int& height);

}  // namespace platform
