// The game's whole view of the machine: clock, window events, the window's
// picture, text rasterising, clipboard, message box, web links and screen
// queries. Two backends implement it (SDL for the product, headless for the
// tests); an executable links exactly one. No SDL type crosses this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------
// Clock

// Milliseconds since an arbitrary start; monotonic.
uint64_t NowMs();

// ---------------------------------------------------------------------------
// Window events, already in the terms the window class uses: Windows
// virtual-key numbers, client coordinates of the 800x600 picture, character
// codes as single bytes of the game's text (Windows-1252, charset.h).

enum class EventType {
  None,
  MouseMove,
  LButtonDown,
  LButtonUp,
  LButtonDblClk,
  RButtonDown,
  RButtonUp,
  KeyDown,      // plain key press
  KeyUp,
  SysKeyDown,   // a key pressed while Alt is held, or Alt itself
  SysKeyUp,
  Char,         // one character byte: printable input, 8, 9, 13, 27, or 26
                // for a character the game's text cannot hold
  Activate,     // the window gained or lost the focus
  Size,         // the client area changed size
  Paint,        // the picture was lost and must be drawn again
  CloseButton,  // the window manager's close button
  Quit,         // the loop must end (posted by DestroyWindow)
  MouseWheel,   // the wheel turned by `wheel` notches at (x, y)
};

struct Event {
  EventType type = EventType::None;
  int x = 0, y = 0;    // mouse events: client coordinates, never negative
  int key = 0;         // key events: virtual-key number (keys.h)
  int ch = 0;          // Char: the byte, 0..255
  int code = 0;        // Quit: exit code
  int wheel = 0;       // MouseWheel: notches, positive away from the player
};

// Takes the next pending event; false when none is pending.
bool PollEvent(Event& event);

// Waits up to timeoutMs for an event; true and the event when one came.
// A timeout of 0 polls.
bool WaitEvent(Event& event, int timeoutMs);

// Posts the quit event that ends the main loop.
void PostQuit(int code);

// Virtual-key state at this moment (kKeyShift, kKeyCtrl, kKeyAlt or any
// other key keys.h names).
bool IsKeyDown(int virtualKey);

// ---------------------------------------------------------------------------
// The window

bool CreateWindow(const char* title, int width, int height);
void DestroyWindow();
bool HasWindow();
void ShowWindow();
// Places the window (screen coordinates) and gives its picture this size.
void PlaceWindow(int x, int y, int width, int height);
void MinimizeWindow(bool minimize);
// The window's icon: `pixels` are width x height words 0xAARRGGBB, top-down.
void SetWindowIcon(const uint32_t* pixels, int width, int height);
void GetClientSize(int& width, int& height);
bool IsForeground();

// Full screen on the desktop's own mode, the picture scaled and letterboxed.
bool EnterFullScreen();
void LeaveFullScreen();
bool IsFullScreen();

// The window's picture: 32-bit pixels 0x00RRGGBB, top-down rows.
struct Picture {
  uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int width = 0;
  int height = 0;
};
Picture LockPicture();
// Remembers that a rectangle of the picture changed (right, bottom exclusive).
void MarkChanged(int left, int top, int right, int bottom);
// Shows what changed since the last call; does nothing when nothing did.
void Present();

// ---------------------------------------------------------------------------
// Desktop services

void GetScreenSize(int& width, int& height);
// Mouse position in client coordinates of the picture; false when unknown.
bool GetCursorPos(int& x, int& y);
// Clipboard text as game text, each character it cannot hold replaced by
// kCharRefused (charset.h); false when the clipboard holds no text.
bool GetClipboardText(std::string& text);
// A blocking message box; the text is also written to standard error.
void ShowMessageBox(const char* caption, const char* text);
bool OpenUrl(const char* url);

// ---------------------------------------------------------------------------
// Text rasterising

struct FontRequest {
  std::string face;       // "Arial", "Times new roman", ...
  int pixelHeight = 13;   // character (em) height in pixels
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// Coverage of a single line of text, one byte a pixel (0 background, 255
// text), top-down rows of exactly `width` bytes. The height is the face's
// cell height, so a line drawn opaquely covers its whole cell.
struct TextCoverage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

// Text bytes are single-byte characters in Windows-1252 (charset.h).
bool RasterizeText(const FontRequest& font, const std::string& text, TextCoverage& out);
bool MeasureText(const FontRequest& font, const std::string& text, int& width, int& height);
// Whether the face draws this byte as a character: false for control
// characters, DEL, the bytes Windows-1252 leaves unassigned and characters
// the face has no glyph for. When no face can be opened at all nothing is
// drawn anyway; then every assigned printable byte counts as drawable, so
// that typing still works.
bool CanDrawChar(const FontRequest& font, unsigned char ch);

}  // namespace platform
