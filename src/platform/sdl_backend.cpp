// The product's backend: one SDL window whose picture is kept in a 32-bit
// surface of the game's own size. When the window is the picture's size,
// changed rectangles go straight to it; otherwise (full screen, a window the
// user resized, a window opened at a multiple of the picture on a dense
// display) the picture is scaled and letterboxed, and mouse positions are
// mapped back into picture coordinates. Scaling keeps the art sharp: whole
// multiples repeat pixels exactly; any other factor first repeats pixels up
// to the next whole multiple and then filters down, so edges stay crisp
// without the unevenness of plain nearest-neighbour.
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

#include "platform/platform.h"

namespace platform {
namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

struct Backend {
  bool videoReady = false;
  SDL_Window* window = nullptr;
  std::unique_ptr<SDL_Surface, SurfaceFree> frame;  // the picture, XRGB8888
  std::vector<SDL_Rect> changed;
  bool wholeWindowStale = true;  // the window surface needs a full refresh
  bool fullScreen = false;
  std::deque<Event> pending;     // translated events not yet handed out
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

bool EnsureVideo() {
  Backend& b = B();
  if (!b.videoReady) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The picture is drawn by the processor and sent as changed rectangles;
    // a GPU renderer behind the window surface would only add start-up
    // time and memory (and on machines without a GPU, a software rasteriser).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    b.videoReady = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
    if (!b.videoReady) std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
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
    {SDLK_BACKSPACE, 8},  {SDLK_TAB, 9},         {SDLK_RETURN, 13},     {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},    {SDLK_RSHIFT, 16},     {SDLK_LCTRL, 17},      {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},      {SDLK_RALT, 18},       {SDLK_PAUSE, 19},      {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},    {SDLK_SPACE, 32},      {SDLK_PAGEUP, 33},     {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},       {SDLK_HOME, 36},       {SDLK_LEFT, 37},       {SDLK_UP, 38},
    {SDLK_RIGHT, 39},     {SDLK_DOWN, 40},       {SDLK_INSERT, 45},     {SDLK_DELETE, 46},
    {SDLK_KP_0, 96},      {SDLK_KP_1, 97},       {SDLK_KP_2, 98},       {SDLK_KP_3, 99},
    {SDLK_KP_4, 100},     {SDLK_KP_5, 101},      {SDLK_KP_6, 102},      {SDLK_KP_7, 103},
    {SDLK_KP_8, 104},     {SDLK_KP_9, 105},      {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109}, {SDLK_KP_PERIOD, 110}, {SDLK_KP_DIVIDE, 111}, {SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, 187},   {SDLK_COMMA, 188},     {SDLK_MINUS, 189},     {SDLK_PERIOD, 190},
    {SDLK_SLASH, 191},    {SDLK_BACKQUOTE, 192}, {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220},
    {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};

int VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<int>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<int>(key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + static_cast<int>(key - SDLK_F1);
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

// The view of the picture in a window of ww x wh, centred, and the whole
// multiple it is drawn from. A whole multiple that fills at least nine
// tenths of the largest fitting view is used as it is (pixel-exact, with a
// slightly wider black border); otherwise the largest fitting view is
// filtered down from the next whole multiple up.
constexpr double kWholeScaleShare = 0.9;

void UpdateView() {
  Backend& b = B();
  if (!b.window || !b.frame) return;
  int ww = 0;
  int wh = 0;
  SDL_GetWindowSize(b.window, &ww, &wh);
  const int fw = b.frame->w;
  const int fh = b.frame->h;
  b.zoom = 1;
  if (ww <= 0 || wh <= 0 || (ww == fw && wh == fh)) {
    b.view = {0, 0, fw, fh};
    return;
  }
  const int whole = std::min(ww / fw, wh / fh);
  const double fit = std::min(static_cast<double>(ww) / fw, static_cast<double>(wh) / fh);
  if (whole >= 1 && whole >= kWholeScaleShare * fit) {
    b.zoom = whole;
    b.view = {(ww - whole * fw) / 2, (wh - whole * fh) / 2, whole * fw, whole * fh};
    return;
  }
  // Scale to fit, keeping the shape; the rest of the window stays black.
  if (static_cast<int64_t>(ww) * fh <= static_cast<int64_t>(wh) * fw) {
    const int h = static_cast<int>(static_cast<int64_t>(ww) * fh / fw);
    b.view = {0, (wh - h) / 2, ww, h};
  } else {
    const int w = static_cast<int>(static_cast<int64_t>(wh) * fw / fh);
    b.view = {(ww - w) / 2, 0, w, wh};
  }
  b.zoom = std::max(1, (b.view.w + fw - 1) / fw);
}

void MapToPicture(int wx, int wy, int& x, int& y) {
  const Backend& b = B();
  if (b.frame && b.view.w > 0 && b.view.h > 0 &&
      (b.view.w != b.frame->w || b.view.h != b.frame->h || b.view.x != 0 || b.view.y != 0)) {
    wx = static_cast<int>(static_cast<int64_t>(wx - b.view.x) * b.frame->w / b.view.w);
    wy = static_cast<int>(static_cast<int64_t>(wy - b.view.y) * b.frame->h / b.view.h);
  }
  // Window messages carry unsigned coordinates; nothing negative reaches the game.
  x = std::max(0, wx);
  y = std::max(0, wy);
}

void MarkAllChanged() {
  Backend& b = B();
  b.wholeWindowStale = true;
  b.changed.clear();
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

// The game's text is single-byte: of UTF-8 text only code points up to 255
// survive, as Latin-1 bytes.
std::string Utf8ToLatin1(const char* utf8) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    unsigned code = *p;
    int extra = 0;
    if ((*p & 0xE0) == 0xC0) {
      code = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      code = *p & 0x0F;
      extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      code = *p & 0x07;
      extra = 3;
    } else if (*p >= 0x80) {
      code = 0x100;  // a stray continuation byte: dropped
    }
    ++p;
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) code = (code << 6) | (*p & 0x3F);
    if (code <= 255) out.push_back(static_cast<char>(code));
  }
  return out;
}

void PushText(const char* utf8) {
  for (unsigned char c : Utf8ToLatin1(utf8)) {
    if (c >= 32 && c != 127) Push(EventType::Char, 0, 0, 0, c);
  }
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
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 || vk == 18;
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
      if (!(SDL_GetModState() & KMOD_ALT)) PushText(e.text.text);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Push(EventType::Activate);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateView();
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
  UpdateView();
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
    case 16: return ScancodeHeld(state, count, SDL_SCANCODE_LSHIFT) || ScancodeHeld(state, count, SDL_SCANCODE_RSHIFT);
    case 17: return ScancodeHeld(state, count, SDL_SCANCODE_LCTRL) || ScancodeHeld(state, count, SDL_SCANCODE_RCTRL);
    case 18: return ScancodeHeld(state, count, SDL_SCANCODE_LALT) || ScancodeHeld(state, count, SDL_SCANCODE_RALT);
    default: break;
  }
  SDL_Keycode key = SDLK_UNKNOWN;
  if (virtualKey >= 'A' && virtualKey <= 'Z') key = SDLK_a + (virtualKey - 'A');
  else if (virtualKey >= '0' && virtualKey <= '9') key = SDLK_0 + (virtualKey - '0');
  else if (virtualKey >= 112 && virtualKey <= 123) key = SDLK_F1 + (virtualKey - 112);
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
}

bool HasWindow() { return B().window != nullptr; }

void ShowWindow() {
  if (B().window) SDL_ShowWindow(B().window);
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
  SDL_ShowWindow(b.window);
  UpdateView();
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

bool EnterFullScreen() {
  Backend& b = B();
  if (!b.window) return false;
  if (b.fullScreen) return true;
  if (SDL_SetWindowFullscreen(b.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  b.fullScreen = true;
  UpdateView();
  MarkAllChanged();
  return true;
}

void LeaveFullScreen() {
  Backend& b = B();
  if (!b.window || !b.fullScreen) return;
  SDL_SetWindowFullscreen(b.window, 0);
  b.fullScreen = false;
  UpdateView();
  MarkAllChanged();
}

bool IsFullScreen() { return B().fullScreen; }

namespace {

// Draws the picture's changed parts (or all of it) into a window surface of
// another size. Whole multiples repeat pixels, rectangle by rectangle; other
// factors refresh the repeated copy and filter the whole view from it.
void PresentScaled(SDL_Surface* target) {
  Backend& b = B();
  const SDL_Rect oldView = b.view;
  UpdateView();
  const bool whole = b.view.w == b.frame->w * b.zoom && b.view.h == b.frame->h * b.zoom;
  const bool all = b.wholeWindowStale || oldView.x != b.view.x || oldView.y != b.view.y ||
                   oldView.w != b.view.w || oldView.h != b.view.h;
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
  const bool direct = target->w == b.frame->w && target->h == b.frame->h;
  if (direct && !b.wholeWindowStale) {
    for (SDL_Rect r : b.changed) {
      SDL_Rect dst = r;
      SDL_BlitSurface(b.frame.get(), &r, target, &dst);
    }
    SDL_UpdateWindowSurfaceRects(b.window, b.changed.data(), static_cast<int>(b.changed.size()));
  } else if (direct) {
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
  int px = gx - wx;
  int py = gy - wy;
  if (b.frame && b.view.w > 0 && b.view.h > 0 && (b.view.w != b.frame->w || b.view.h != b.frame->h)) {
    px = static_cast<int>(static_cast<int64_t>(px - b.view.x) * b.frame->w / b.view.w);
    py = static_cast<int>(static_cast<int64_t>(py - b.view.y) * b.frame->h / b.view.h);
  }
  x = px;
  y = py;
  return true;
}

bool GetClipboardText(std::string& text) {
  if (!EnsureVideo() || !SDL_HasClipboardText()) return false;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return false;
  text = Utf8ToLatin1(utf8);
  SDL_free(utf8);
  return true;
}

void ShowMessageBox(const char* caption, const char* text) {
  std::fprintf(stderr, "%s\n", text ? text : "");
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "", B().window);
}

bool OpenUrl(const char* url) { return url && EnsureVideo() && SDL_OpenURL(url) == 0; }

}  // namespace platform
