// The product's backend: one SDL window whose picture is kept in a 32-bit
// surface of the game's own size. When the window is the picture's size,
// changed rectangles go straight to it; otherwise (full screen, a window the
// user resized, a window opened at a multiple of the picture on a dense
// display) the picture is scaled and letterboxed, and mouse positions are
// mapped back into picture coordinates. Both follow the size the window
// really has on the screen, read again after every change, never the size
// that was asked for: a desktop may grant another one, or none. Scaling
// keeps the art sharp: whole multiples repeat pixels exactly; any other
// factor first repeats pixels up to the next whole multiple and then
// filters down, so edges stay crisp without the unevenness of plain
// nearest-neighbour.
// SDL's events are translated here into the window messages the game knows:
// Windows virtual-key numbers, Alt combinations as system keys, character
// messages for text and for Backspace, Tab, Enter and Escape.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/sdl_x11.h"
#include "platform/system.h"
#include "platform/view.h"

namespace platform {
namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

struct Backend {
  bool videoReady = false;
  bool videoRefused = false;     // no display answered; asked once only
  SDL_Window* window = nullptr;
  std::unique_ptr<SDL_Surface, SurfaceFree> frame;  // the picture, XRGB8888
  std::vector<SDL_Rect> changed;
  bool wholeWindowStale = true;  // the window surface needs a full refresh
  bool fullScreen = false;
  std::deque<Event> pending;     // translated events not yet handed out
  int drawableWidth = 0;         // the window's size on the screen
  int drawableHeight = 0;
  int surfaceWidth = 0;          // the window surface's last size
  int surfaceHeight = 0;
  SDL_Rect view{0, 0, 0, 0};     // where the picture lands in the window
  int zoom = 1;                  // whole multiple the view is scaled from
  // The picture repeated `zoom` times, in the window surface's format, when
  // the view's size is not itself a whole multiple.
  std::unique_ptr<SDL_Surface, SurfaceFree> zoomed;
};

Backend& B() {
  static Backend backend;
  return backend;
}

// When no display answers, SDL falls back to drivers that show nothing; a
// game started there would run on unseen for ever. Those are taken only
// when SDL_VIDEODRIVER names them (the tests and tools do).
bool ShowsNothing(const char* driver) {
  for (const char* name : {"offscreen", "dummy", "evdev"}) {
    if (driver && SDL_strcasecmp(driver, name) == 0) return true;
  }
  return false;
}

bool DriverAskedFor(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!driver || !asked) return false;
  // The variable may name several, separated by commas.
  const std::string list = asked;
  const std::string name = driver;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (end - start == name.size() && SDL_strncasecmp(list.c_str() + start, name.c_str(), name.size()) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

bool EnsureVideo() {
  Backend& b = B();
  if (!b.videoReady && !b.videoRefused) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The picture is drawn by the processor and sent as changed rectangles;
    // a GPU renderer behind the window surface would only add start-up
    // time and memory (and on machines without a GPU, a software rasteriser).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    constexpr Uint32 kSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    b.videoReady = SDL_InitSubSystem(kSystems) == 0;
    if (!b.videoReady) {
      std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
      b.videoRefused = true;
    } else if (const char* driver = SDL_GetCurrentVideoDriver(); ShowsNothing(driver) && !DriverAskedFor(driver)) {
      std::fprintf(stderr, "%s\n", NoDisplayText().c_str());
      SDL_QuitSubSystem(kSystems);
      b.videoReady = false;
      b.videoRefused = true;
    }
  }
  return b.videoReady;
}

// ---------------------------------------------------------------------------
// Keys

struct KeyMap {
  SDL_Keycode sdl;
  int vk;
};

constexpr KeyMap kKeys[] = {
    {SDLK_BACKSPACE, kKeyBackspace},
    {SDLK_TAB, kKeyTab},
    {SDLK_RETURN, kKeyEnter},
    {SDLK_KP_ENTER, kKeyEnter},
    {SDLK_LSHIFT, kKeyShift},
    {SDLK_RSHIFT, kKeyShift},
    {SDLK_LCTRL, kKeyCtrl},
    {SDLK_RCTRL, kKeyCtrl},
    {SDLK_LALT, kKeyAlt},
    {SDLK_RALT, kKeyAlt},
    {SDLK_PAUSE, kKeyPause},
    {SDLK_CAPSLOCK, kKeyCapsLock},
    {SDLK_ESCAPE, kKeyEscape},
    {SDLK_SPACE, kKeySpace},
    {SDLK_PAGEUP, kKeyPageUp},
    {SDLK_PAGEDOWN, kKeyPageDown},
    {SDLK_END, kKeyEnd},
    {SDLK_HOME, kKeyHome},
    {SDLK_LEFT, kKeyLeft},
    {SDLK_UP, kKeyUp},
    {SDLK_RIGHT, kKeyRight},
    {SDLK_DOWN, kKeyDown},
    {SDLK_INSERT, kKeyInsert},
    {SDLK_DELETE, kKeyDelete},
    {SDLK_KP_0, kKeyNumPad0},
    {SDLK_KP_1, kKeyNumPad0 + 1},
    {SDLK_KP_2, kKeyNumPad0 + 2},
    {SDLK_KP_3, kKeyNumPad0 + 3},
    {SDLK_KP_4, kKeyNumPad0 + 4},
    {SDLK_KP_5, kKeyNumPad0 + 5},
    {SDLK_KP_6, kKeyNumPad0 + 6},
    {SDLK_KP_7, kKeyNumPad0 + 7},
    {SDLK_KP_8, kKeyNumPad0 + 8},
    {SDLK_KP_9, kKeyNumPad9},
    {SDLK_KP_MULTIPLY, kKeyMultiply},
    {SDLK_KP_PLUS, kKeyAdd},
    {SDLK_KP_MINUS, kKeySubtract},
    {SDLK_KP_PERIOD, kKeyDecimal},
    {SDLK_KP_DIVIDE, kKeyDivide},
    {SDLK_SEMICOLON, kKeySemicolon},
    {SDLK_EQUALS, kKeyEquals},
    {SDLK_COMMA, kKeyComma},
    {SDLK_MINUS, kKeyMinus},
    {SDLK_PERIOD, kKeyPeriod},
    {SDLK_SLASH, kKeySlash},
    {SDLK_BACKQUOTE, kKeyBackquote},
    {SDLK_LEFTBRACKET, kKeyLeftBracket},
    {SDLK_BACKSLASH, kKeyBackslash},
    {SDLK_RIGHTBRACKET, kKeyRightBracket},
    {SDLK_QUOTE, kKeyQuote},
};

// Letters, digits and function keys come in runs in both numberings.
int VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return kKeyA + static_cast<int>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return kKey0 + static_cast<int>(key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return kKeyF1 + static_cast<int>(key - SDLK_F1);
  for (const KeyMap& k : kKeys) {
    if (k.sdl == key) return k.vk;
  }
  return 0;
}

// The character message Windows makes of these keys; text keys come as text.
int ControlCharacter(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    default: return 0;
  }
}

bool ScancodeHeld(const Uint8* state, int count, SDL_Scancode code) {
  return code >= 0 && code < count && state[code] != 0;
}

// ---------------------------------------------------------------------------
// Picture placement

void MarkAllChanged() {
  Backend& b = B();
  b.wholeWindowStale = true;
  b.changed.clear();
}

// The window's size on the screen: the X server's word where there is one
// (SDL believes the size it asked for there, granted or not), else SDL's,
// which on the other desktops follows what the compositor decided.
void ReadDrawableSize(int& width, int& height) {
  const Backend& b = B();
  width = 0;
  height = 0;
  if (!b.window) return;
  if (!X11WindowSize(b.window, width, height)) SDL_GetWindowSize(b.window, &width, &height);
}

// Reads the window's size again and places the picture in it; the whole
// window is drawn anew when the place changed.
void RefreshView() {
  Backend& b = B();
  if (!b.window || !b.frame) return;
  ReadDrawableSize(b.drawableWidth, b.drawableHeight);
  const PictureView fit = FitPicture(b.drawableWidth, b.drawableHeight, b.frame->w, b.frame->h);
  const SDL_Rect view{fit.x, fit.y, fit.width, fit.height};
  if (view.x != b.view.x || view.y != b.view.y || view.w != b.view.w || view.h != b.view.h || fit.zoom != b.zoom) {
    MarkAllChanged();
  }
  b.view = view;
  b.zoom = fit.zoom;
}

PictureView CurrentView() {
  const Backend& b = B();
  return {b.view.x, b.view.y, b.view.w, b.view.h, b.zoom};
}

// Window coordinates to picture coordinates, border points included.
void WindowToPicture(int wx, int wy, int& x, int& y) {
  const Backend& b = B();
  if (!b.frame) {
    x = wx;
    y = wy;
    return;
  }
  DrawableToPicture(CurrentView(), b.frame->w, b.frame->h, wx, wy, x, y);
}

void MapToPicture(int wx, int wy, int& x, int& y) {
  WindowToPicture(wx, wy, x, y);
  // Window messages carry unsigned coordinates; nothing negative reaches the game.
  x = std::max(0, x);
  y = std::max(0, y);
}

// ---------------------------------------------------------------------------
// Event translation

void Push(EventType type, int x = 0, int y = 0, int key = 0, int ch = 0) {
  Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.key = key;
  e.ch = ch;
  B().pending.push_back(e);
}

// Text input arrives composed (dead keys, AltGr, input methods); it becomes
// one character message per character of game text.
void PushText(const char* utf8) {
  const bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
  for (int ch : TextInputChars(utf8, alt)) Push(EventType::Char, 0, 0, 0, ch);
}

void Translate(const SDL_Event& e) {
  Backend& b = B();
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      int x = 0, y = 0;
      MapToPicture(e.motion.x, e.motion.y, x, y);
      Push(EventType::MouseMove, x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int x = 0, y = 0;
      MapToPicture(e.button.x, e.button.y, x, y);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        // Every second press of a run of clicks is a double click, as on
        // the desktop the game was designed for.
        const bool dbl = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
        Push(down ? (dbl ? EventType::LButtonDblClk : EventType::LButtonDown) : EventType::LButtonUp, x, y);
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        Push(down ? EventType::RButtonDown : EventType::RButtonUp, x, y);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      int notches = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) break;
      int wx = 0, wy = 0;
      SDL_GetMouseState(&wx, &wy);
      Event wheel;
      wheel.type = EventType::MouseWheel;
      MapToPicture(wx, wy, wheel.x, wheel.y);
      wheel.wheel = notches;
      B().pending.push_back(wheel);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int vk = VirtualKey(e.key.keysym.sym);
      if (vk == 0) break;
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 || vk == kKeyAlt;
      const bool down = e.type == SDL_KEYDOWN;
      if (alt) {
        Push(down ? EventType::SysKeyDown : EventType::SysKeyUp, 0, 0, vk);
      } else {
        Push(down ? EventType::KeyDown : EventType::KeyUp, 0, 0, vk);
        const int ch = down ? ControlCharacter(e.key.keysym.sym) : 0;
        if (ch != 0) Push(EventType::Char, 0, 0, 0, ch);
      }
      break;
    }
    case SDL_TEXTINPUT:
      PushText(e.text.text);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Push(EventType::Activate);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          RefreshView();
          MarkAllChanged();
          Push(EventType::Size);
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
          MarkAllChanged();
          Push(EventType::Paint);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          Push(EventType::CloseButton);
          break;
        default:
          break;
      }
      break;
    case SDL_QUIT:
      // The last window's close is already reported by its own event;
      // a quit from outside (a signal) is treated as the close button.
      if (!b.window) Push(EventType::CloseButton);
      break;
    default:
      break;
  }
}

bool TakePending(Event& event) {
  Backend& b = B();
  if (b.pending.empty()) return false;
  event = b.pending.front();
  b.pending.pop_front();
  return true;
}

bool ResizeFrame(int width, int height) {
  Backend& b = B();
  if (b.frame && b.frame->w == width && b.frame->h == height) return true;
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (!frame) return false;
  SDL_FillRect(frame, nullptr, 0);
  b.frame.reset(frame);
  RefreshView();
  MarkAllChanged();
  return true;
}

// How many times the picture's size a new window opens at: the display's
// density in whole multiples of 96 dots per inch (VERNALIA_SCALE overrides
// it), never more than fits the usable part of the screen.
int ChooseWindowScale(int width, int height) {
  int scale = 1;
  if (const char* forced = std::getenv("VERNALIA_SCALE")) {
    scale = std::atoi(forced);
  } else {
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
      scale = static_cast<int>(std::floor(ddpi / 96.0f + 0.25f));
    }
  }
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && width > 0 && height > 0) {
    // Leave room for the window's frame and title bar.
    const int fit = std::min(usable.w / width, (usable.h - 48) / height);
    scale = std::min(scale, fit);
  }
  return std::clamp(scale, 1, 8);
}

}  // namespace

uint64_t NowMs() { return SDL_GetTicks64(); }

bool PollEvent(Event& event) {
  if (TakePending(event)) return true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    Translate(e);
    if (TakePending(event)) return true;
  }
  return false;
}

bool WaitEvent(Event& event, int timeoutMs) {
  if (PollEvent(event)) return true;
  if (timeoutMs <= 0) return false;
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, timeoutMs)) Translate(e);
  return TakePending(event);
}

void PostQuit(int code) {
  Event quit;
  quit.type = EventType::Quit;
  quit.code = code;
  B().pending.push_back(quit);
}

bool IsKeyDown(int virtualKey) {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  if (!state) return false;
  switch (virtualKey) {
    case kKeyShift:
      return ScancodeHeld(state, count, SDL_SCANCODE_LSHIFT) || ScancodeHeld(state, count, SDL_SCANCODE_RSHIFT);
    case kKeyCtrl:
      return ScancodeHeld(state, count, SDL_SCANCODE_LCTRL) || ScancodeHeld(state, count, SDL_SCANCODE_RCTRL);
    case kKeyAlt:
      return ScancodeHeld(state, count, SDL_SCANCODE_LALT) || ScancodeHeld(state, count, SDL_SCANCODE_RALT);
    default: break;
  }
  SDL_Keycode key = SDLK_UNKNOWN;
  if (virtualKey >= kKeyA && virtualKey <= kKeyZ) key = SDLK_a + (virtualKey - kKeyA);
  else if (virtualKey >= kKey0 && virtualKey <= kKey9) key = SDLK_0 + (virtualKey - kKey0);
  else if (virtualKey >= kKeyF1 && virtualKey <= kKeyF12) key = SDLK_F1 + (virtualKey - kKeyF1);
  else {
    for (const KeyMap& k : kKeys) {
      if (k.vk == virtualKey) {
        key = k.sdl;
        break;
      }
    }
  }
  return key != SDLK_UNKNOWN && ScancodeHeld(state, count, SDL_GetScancodeFromKey(key));
}

bool CreateWindow(const char* title, int width, int height) {
  Backend& b = B();
  if (b.window || !EnsureVideo()) return b.window != nullptr;
  const int scale = ChooseWindowScale(width, height);
  b.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                              height * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!b.window) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(b.window, std::max(1, width / 2), std::max(1, height / 2));
  if (!ResizeFrame(width, height)) {
    SDL_DestroyWindow(b.window);
    b.window = nullptr;
    return false;
  }
  return true;
}

void DestroyWindow() {
  Backend& b = B();
  if (!b.window) return;
  SDL_DestroyWindow(b.window);
  b.window = nullptr;
  b.frame.reset();
  b.fullScreen = false;
  b.surfaceWidth = 0;
  b.surfaceHeight = 0;
}

bool HasWindow() { return B().window != nullptr; }

void ShowWindow() {
  Backend& b = B();
  if (!b.window) return;
  // The picture is drawn before the window is shown; it goes out the moment
  // the window is mapped, so the window never opens on an empty frame.
  SDL_ShowWindow(b.window);
  RefreshView();
  MarkAllChanged();
  Present();
}

void PlaceWindow(int x, int y, int width, int height) {
  Backend& b = B();
  if (!b.window) return;
  if (width > 0 && height > 0) {
    ResizeFrame(width, height);
    if (!b.fullScreen) {
      // The game places a window of the picture's size; a window shown at a
      // multiple of it grows about the same centre.
      const int scale = ChooseWindowScale(width, height);
      SDL_SetWindowMinimumSize(b.window, std::max(1, width / 2), std::max(1, height / 2));
      SDL_SetWindowSize(b.window, width * scale, height * scale);
      x = std::max(0, x - (width * scale - width) / 2);
      y = std::max(0, y - (height * scale - height) / 2);
    }
  }
  if (!b.fullScreen) SDL_SetWindowPosition(b.window, x, y);
  // A hidden window stays hidden until ShowWindow, which has its picture.
  RefreshView();
  MarkAllChanged();
}

void MinimizeWindow(bool minimize) {
  if (!B().window) return;
  if (minimize) SDL_MinimizeWindow(B().window);
  else SDL_RestoreWindow(B().window);
}

void SetWindowIcon(const uint32_t* pixels, int width, int height) {
  if (!B().window || !pixels || width <= 0 || height <= 0) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(B().window, icon);
  SDL_FreeSurface(icon);
}

void GetClientSize(int& width, int& height) {
  const Backend& b = B();
  width = b.frame ? b.frame->w : 0;
  height = b.frame ? b.frame->h : 0;
}

bool IsForeground() {
  return B().window && (SDL_GetWindowFlags(B().window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

namespace {

// How long a desktop may take to grant a full-screen request before the
// game takes it as refused (SDL has already waited a little on X11).
constexpr Uint64 kFullScreenGrantMs = 400;

// Whether the window really became full screen after the request: its size
// on the screen is the display's, or at least no longer the windowed one.
// Events are pumped meanwhile but stay queued for the game.
bool AwaitFullScreen(int windowedWidth, int windowedHeight) {
  Backend& b = B();
  SDL_Rect display{0, 0, 0, 0};
  const int index = SDL_GetWindowDisplayIndex(b.window);
  if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) display = {0, 0, 0, 0};
  const Uint64 until = SDL_GetTicks64() + kFullScreenGrantMs;
  for (;;) {
    int w = 0;
    int h = 0;
    ReadDrawableSize(w, h);
    if ((w == display.w && h == display.h) || w != windowedWidth || h != windowedHeight) return true;
    if (SDL_GetTicks64() >= until) return false;
    SDL_Delay(10);
    SDL_PumpEvents();
  }
}

}  // namespace

bool EnterFullScreen() {
  Backend& b = B();
  if (!b.window) return false;
  if (b.fullScreen) return true;
  int windowedWidth = 0;
  int windowedHeight = 0;
  ReadDrawableSize(windowedWidth, windowedHeight);
  int windowedX = 0;
  int windowedY = 0;
  SDL_GetWindowPosition(b.window, &windowedX, &windowedY);
  if (SDL_SetWindowFullscreen(b.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  if (!AwaitFullScreen(windowedWidth, windowedHeight)) {
    // Nobody granted it (a display without a window manager): the window is
    // as it was, so the game stays windowed and SDL is told the size and
    // place the window really has, or it would draw for the display's.
    SDL_SetWindowFullscreen(b.window, 0);
    SDL_SetWindowSize(b.window, windowedWidth, windowedHeight);
    SDL_SetWindowPosition(b.window, windowedX, windowedY);
    RefreshView();
    MarkAllChanged();
    return false;
  }
  b.fullScreen = true;
  RefreshView();
  MarkAllChanged();
  return true;
}

void LeaveFullScreen() {
  Backend& b = B();
  if (!b.window || !b.fullScreen) return;
  SDL_SetWindowFullscreen(b.window, 0);
  b.fullScreen = false;
  RefreshView();
  MarkAllChanged();
}

bool IsFullScreen() { return B().fullScreen; }

namespace {

// Draws the picture's changed parts (or all of it) into a window surface of
// another size. Whole multiples repeat pixels, rectangle by rectangle; other
// factors refresh the repeated copy and filter the whole view from it.
void PresentScaled(SDL_Surface* target) {
  Backend& b = B();
  const bool whole = b.view.w == b.frame->w * b.zoom && b.view.h == b.frame->h * b.zoom;
  const bool all = b.wholeWindowStale;
  std::vector<SDL_Rect> parts;
  if (all) {
    parts.push_back({0, 0, b.frame->w, b.frame->h});
  } else {
    parts = b.changed;
  }
  if (all) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  const int k = b.zoom;
  if (whole) {
    std::vector<SDL_Rect> sent;
    for (SDL_Rect r : parts) {
      SDL_Rect dst{b.view.x + r.x * k, b.view.y + r.y * k, r.w * k, r.h * k};
      SDL_BlitScaled(b.frame.get(), &r, target, &dst);
      sent.push_back(dst);
    }
    if (all) {
      SDL_UpdateWindowSurface(b.window);
    } else {
      SDL_UpdateWindowSurfaceRects(b.window, sent.data(), static_cast<int>(sent.size()));
    }
    return;
  }
  const int zw = b.frame->w * k;
  const int zh = b.frame->h * k;
  if (!b.zoomed || b.zoomed->w != zw || b.zoomed->h != zh || b.zoomed->format->format != target->format->format) {
    b.zoomed.reset(SDL_CreateRGBSurfaceWithFormat(0, zw, zh, 32, target->format->format));
    parts.assign(1, SDL_Rect{0, 0, b.frame->w, b.frame->h});
  }
  SDL_Rect dst = b.view;
  if (!b.zoomed) {
    SDL_BlitScaled(b.frame.get(), nullptr, target, &dst);
  } else {
    for (SDL_Rect r : parts) {
      SDL_Rect z{r.x * k, r.y * k, r.w * k, r.h * k};
      SDL_BlitScaled(b.frame.get(), &r, b.zoomed.get(), &z);
    }
    if (SDL_SoftStretchLinear(b.zoomed.get(), nullptr, target, &dst) != 0) {
      SDL_BlitScaled(b.zoomed.get(), nullptr, target, &dst);
    }
  }
  SDL_UpdateWindowSurface(b.window);
}

}  // namespace

Picture LockPicture() {
  Picture p;
  const Backend& b = B();
  if (!b.frame) return p;
  p.pixels = static_cast<uint32_t*>(b.frame->pixels);
  p.pitch = b.frame->pitch / 4;
  p.width = b.frame->w;
  p.height = b.frame->h;
  return p;
}

void MarkChanged(int left, int top, int right, int bottom) {
  Backend& b = B();
  if (!b.frame || b.wholeWindowStale) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, b.frame->w);
  bottom = std::min(bottom, b.frame->h);
  if (left >= right || top >= bottom) return;
  // Many small rectangles cost more to send one by one than their union.
  if (b.changed.size() >= 32) {
    b.wholeWindowStale = true;
    b.changed.clear();
    return;
  }
  b.changed.push_back({left, top, right - left, bottom - top});
}

void Present() {
  Backend& b = B();
  if (!b.window || !b.frame) return;
  if (!b.wholeWindowStale && b.changed.empty()) return;
  SDL_Surface* target = SDL_GetWindowSurface(b.window);
  if (!target) return;
  // A new window surface means SDL saw the window change, perhaps before
  // its event reached the game.
  if (target->w != b.surfaceWidth || target->h != b.surfaceHeight) {
    b.surfaceWidth = target->w;
    b.surfaceHeight = target->h;
    RefreshView();
    MarkAllChanged();
  }
  // The surface may be larger than what shows (SDL's idea of a size that was
  // not granted); only the view decides.
  const bool direct = b.view.x == 0 && b.view.y == 0 && b.view.w == b.frame->w && b.view.h == b.frame->h;
  if (direct && !b.wholeWindowStale) {
    for (SDL_Rect r : b.changed) {
      SDL_Rect dst = r;
      SDL_BlitSurface(b.frame.get(), &r, target, &dst);
    }
    SDL_UpdateWindowSurfaceRects(b.window, b.changed.data(), static_cast<int>(b.changed.size()));
  } else if (direct) {
    // A window a few pixels larger than the picture keeps it at the origin;
    // the strip beyond is black, not whatever the surface held.
    if (b.drawableWidth != b.frame->w || b.drawableHeight != b.frame->h) {
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    }
    SDL_BlitSurface(b.frame.get(), nullptr, target, nullptr);
    SDL_UpdateWindowSurface(b.window);
  } else {
    PresentScaled(target);
  }
  b.changed.clear();
  b.wholeWindowStale = false;
}

void GetScreenSize(int& width, int& height) {
  SDL_DisplayMode mode;
  if (EnsureVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  } else {
    width = 800;
    height = 600;
  }
}

bool GetCursorPos(int& x, int& y) {
  const Backend& b = B();
  if (!b.window) return false;
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(b.window, &wx, &wy);
  // A position left of or above the window is still reported, as the game's
  // hover tests expect, so it is mapped without the never-negative clamp.
  // The same view as the events', letterbox offset included.
  WindowToPicture(gx - wx, gy - wy, x, y);
  return true;
}

bool GetClipboardText(std::string& text) {
  if (!EnsureVideo() || !SDL_HasClipboardText()) return false;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return false;
  text = Utf8ToGameText(utf8);
  SDL_free(utf8);
  return true;
}

void ShowMessageBox(const char* caption, const char* text) {
  std::fprintf(stderr, "%s\n", text ? text : "");
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "", B().window);
}

bool OpenUrl(const char* url) { return url && EnsureVideo() && SDL_OpenURL(url) == 0; }

}  // namespace platform
