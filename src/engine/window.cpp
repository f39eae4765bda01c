// The window's message handling and the main loop.
//
// The loop keeps the game's timing rules: pending input always wins, a tick
// happens only when no event waits, at most once per pass, and it is handed
// the real time elapsed since the previous tick (at least one period). Where
// the original design spun on the queue, this loop sleeps in the platform's
// event wait until the next tick is due, so an idle game costs next to no
// processor time.
#include "engine/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/pixel_kernels.h"
#include "locale/catalogue.h"
#include "platform/keys.h"
#include "platform/platform.h"

OWindow::~OWindow() = default;

void OWindow::OnCloseRequest() {
  closeConfirmed = true;
  Close();
}

void OWindow::ShowRestored(bool restore) { platform::MinimizeWindow(!restore); }

bool OWindow::Create(const char* title, const char* /*className*/, unsigned w, unsigned h, int show) {
  if (w != 0) width = w;
  if (h != 0) height = h;
  showCommand = show;
  // The platform picks no size of its own for us: a window of no size gets
  // the game's screen.
  if (width == 0 || height == 0) {
    width = 800;
    height = 600;
  }
  if (!platform::CreateWindow(title, static_cast<int>(width), static_cast<int>(height))) {
    platform::ShowMessageBox(locale::TrUtf8("Error").c_str(), locale::TrUtf8("Can't create window").c_str());
    return false;
  }
  windowExists = true;
  std::snprintf(this->title, sizeof(this->title), "%s", title ? title : "");
  int cw = 0;
  int ch = 0;
  platform::GetClientSize(cw, ch);
  width = static_cast<unsigned>(cw);
  height = static_cast<unsigned>(ch);
  if (OnCreate()) return true;
  OnDestroy();
  platform::DestroyWindow();
  windowExists = false;
  return false;
}

void OWindow::Show() {
  // The first frame is drawn and handed over while the window is still
  // hidden, so the window opens with its picture instead of an empty frame.
  ownDeviceContext = false;
  OnPaint();
  ownDeviceContext = true;
  platform::Present();
  platform::ShowWindow();
}

int OWindow::Run() {
  lastTickTime = static_cast<uint32_t>(platform::NowMs());
  int exitCode = 0;
  for (;;) {
    platform::Event event;
    bool got = platform::PollEvent(event);
    if (!got) {
      const uint32_t now = static_cast<uint32_t>(platform::NowMs());
      const int32_t since = static_cast<int32_t>(now - lastTickTime);
      if (since >= tickPeriod) {
        const uint32_t previous = lastTickTime;
        lastTickTime = now;
        OnTick(now - previous);
        platform::Present();
        continue;
      }
      got = platform::WaitEvent(event, tickPeriod - since);
      if (!got) continue;
    }
    if (event.type == platform::EventType::Quit) {
      exitCode = event.code;
      break;
    }
    Dispatch(event);
    platform::Present();
  }
  OnDestroy();
  return exitCode;
}

void OWindow::Close() {
  if (!closeConfirmed) {
    OnCloseRequest();
    return;
  }
  if (!windowExists) return;
  // Destroying the window is what ends the loop, with exit code 0.
  windowExists = false;
  platform::DestroyWindow();
  platform::PostQuit(0);
}

// Alt+F4 and the window manager's close button take the same road.
void OWindow::CloseOrAsk() {
  if (closeConfirmed) {
    Close();
  } else {
    OnCloseRequest();
  }
}

void OWindow::MoveTo(int newX, int newY, unsigned w, unsigned h) {
  if (fullScreenActive) return;
  x = newX;
  y = newY;
  if (w != 0) width = w;
  if (h != 0) height = h;
  platform::PlaceWindow(x, y, static_cast<int>(width), static_cast<int>(height));
}

void OWindow::GetScreenSize(int& w, int& h) const { platform::GetScreenSize(w, h); }

void OWindow::GetCursorPos(int& cx, int& cy) const {
  int px = 0;
  int py = 0;
  if (platform::GetCursorPos(px, py)) {
    cx = px;
    cy = py;
  }
}

void OWindow::GetClipboardText(char* buffer, int max) const {
  std::string text;
  if (!buffer || max < 0 || !platform::GetClipboardText(text)) return;
  int n = 0;
  while (n < max && n < static_cast<int>(text.size()) && text[n] != '\0') {
    buffer[n] = text[n];
    ++n;
  }
  buffer[n] = '\0';
}

bool OWindow::EnterFullScreen() {
  if (fullScreenObject) return true;
  fullScreenActive = false;
  if (!platform::EnterFullScreen()) return false;
  fullScreenObject = true;
  fullScreenActive = true;
  return true;
}

bool OWindow::LeaveFullScreen() {
  fullScreenActive = false;
  if (fullScreenObject) {
    platform::LeaveFullScreen();
    fullScreenObject = false;
  }
  platform::PlaceWindow(x, y, static_cast<int>(width), static_cast<int>(height));
  return true;
}

void OWindow::BlitBitmap(const graphics::OBitmap* bitmap, int dx, int dy, const graphics::Rect* rect) {
  if (!bitmap || !windowExists) return;
  if (!bitmap->HasPixels()) return;
  const int bw = bitmap->Width();
  const int bh = bitmap->Height();
  int left = 0;
  int top = 0;
  int w = bw;
  int h = bh;
  if (rect) {
    left = rect->left;
    top = rect->top;
    w = std::abs(rect->right - rect->left);
    h = std::abs(rect->bottom - rect->top);
  }
  // A straight copy clips to both the bitmap and the window picture.
  int srcX = std::max(left, 0);
  int srcY = std::max(top, 0);
  int srcX1 = std::min(left + w, bw);
  int srcY1 = std::min(top + h, bh);
  platform::Picture picture = platform::LockPicture();
  if (!picture.pixels) return;
  srcX = std::max(srcX, -dx);
  srcY = std::max(srcY, -dy);
  srcX1 = std::min(srcX1, picture.width - dx);
  srcY1 = std::min(srcY1, picture.height - dy);
  if (srcX >= srcX1 || srcY >= srcY1) return;

  // Bottom row first: the bitmap stores its rows upwards, and walking its
  // memory forwards keeps the copy at memory speed.
  for (int r = srcY1 - 1; r >= srcY; --r) {
    const uint8_t* src = bitmap->PixelRow(r) + static_cast<ptrdiff_t>(srcX) * 3;
    uint32_t* out = picture.pixels + static_cast<ptrdiff_t>(r + dy) * picture.pitch + (srcX + dx);
    graphics::BgrRowToXrgb(src, out, srcX1 - srcX);
  }
  platform::MarkChanged(srcX + dx, srcY + dy, srcX1 + dx, srcY1 + dy);
}

int OWindow::GetModifiers() {
  int bits = 0;
  if (platform::IsKeyDown(platform::kKeyShift)) bits |= platform::kModShift;
  if (platform::IsKeyDown(platform::kKeyCtrl)) bits |= platform::kModCtrl;
  if (platform::IsKeyDown(platform::kKeyAlt)) bits |= platform::kModAlt;
  return bits;
}

void OWindow::Dispatch(const platform::Event& e) {
  using platform::EventType;
  switch (e.type) {
    case EventType::MouseMove: OnMouseMove(e.x, e.y); break;
    case EventType::LButtonDown: OnLButtonDown(e.x, e.y); break;
    case EventType::LButtonUp: OnLButtonUp(e.x, e.y); break;
    case EventType::LButtonDblClk: OnLButtonDblClk(e.x, e.y); break;
    case EventType::RButtonDown: OnRButtonDown(e.x, e.y); break;
    case EventType::RButtonUp: OnRButtonUp(e.x, e.y); break;
    case EventType::MouseWheel: OnMouseWheel(e.x, e.y, e.wheel); break;
    case EventType::KeyDown: OnKeyDown(e.key, GetModifiers()); break;
    case EventType::KeyUp: OnKeyUp(e.key, GetModifiers()); break;
    case EventType::Char: OnChar(static_cast<int8_t>(e.ch & 0xFF), GetModifiers()); break;
    case EventType::SysKeyDown:
      if (e.key == platform::kKeyF4) CloseOrAsk();
      if (e.key == platform::kKeyAlt) OnKeyDown(platform::kKeyAlt, GetModifiers());
      // Alt+Enter, the desktop's full-screen switch, reaches the key
      // handler; a system key implies Alt even when its state was missed.
      if (e.key == platform::kKeyEnter) OnKeyDown(platform::kKeyEnter, GetModifiers() | platform::kModAlt);
      break;
    case EventType::SysKeyUp:
      if (e.key == platform::kKeyAlt) OnKeyUp(platform::kKeyAlt, GetModifiers());
      break;
    case EventType::CloseButton: CloseOrAsk(); break;
    case EventType::Activate:
      replacePending = true;
      OnActivate();
      break;
    case EventType::Size: {
      int cw = 0;
      int ch = 0;
      platform::GetClientSize(cw, ch);
      if (replacePending && cw != 0 && ch != 0) {
        if (!fullScreenActive) platform::PlaceWindow(x, y, static_cast<int>(width), static_cast<int>(height));
        replacePending = false;
      }
      OnSize();
      break;
    }
    case EventType::Paint:
      ownDeviceContext = false;
      OnPaint();
      ownDeviceContext = true;
      break;
    case EventType::None:
    case EventType::Quit:
      break;
  }
}
