// OWindow: the program's one top-level window and the timed main loop that
// drives everything. Platform events become virtual operations; derived
// classes (the main window) override them to route time, input and painting.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/bitmap.h"

namespace platform {
struct Event;
}

// A command the window answers through OnCommandItem. The game registers
// none; the list stays so that a derived window can.
struct OCommandItem {
  virtual ~OCommandItem() = default;
  uint16_t id = 0;
};

class OWindow {
 public:
  OWindow() = default;
  OWindow(const OWindow&) = delete;
  OWindow& operator=(const OWindow&) = delete;

  // Virtual operations, in their fixed order.
  virtual ~OWindow();
  virtual bool OnCreate() { return false; }
  virtual void OnDestroy() {}
  // Asked when the player wants to close and closing is not yet confirmed.
  virtual void OnCloseRequest();
  virtual void OnActivate() {}
  virtual void OnTick(uint32_t /*elapsedMs*/) {}
  virtual void OnPaint() {}
  virtual void OnMouseMove(int /*x*/, int /*y*/) {}
  virtual void OnLButtonDown(int /*x*/, int /*y*/) {}
  virtual void OnRButtonDown(int /*x*/, int /*y*/) {}
  virtual void OnLButtonUp(int /*x*/, int /*y*/) {}
  virtual void OnRButtonUp(int /*x*/, int /*y*/) {}
  virtual void OnLButtonDblClk(int /*x*/, int /*y*/) {}
  virtual void OnKeyDown(int /*key*/, int /*modifiers*/) {}
  virtual void OnKeyUp(int /*key*/, int /*modifiers*/) {}
  // `ch` is the character byte read as a signed 8-bit value.
  virtual void OnChar(int /*ch*/, int /*modifiers*/) {}
  virtual void OnSize() {}
  virtual void OnCommandItem(OCommandItem* /*item*/) {}
  // Restores the window when true, minimises it when false.
  virtual void ShowRestored(bool restore);
  // The mouse wheel turned `notches` notches (positive: away from the
  // player) with the pointer at (x, y).
  virtual void OnMouseWheel(int /*x*/, int /*y*/, int /*notches*/) {}

  void SetTickPeriod(int ms) { tickPeriod = ms; }
  int GetTickPeriod() const { return tickPeriod; }

  bool Create(const char* title, const char* className, unsigned width, unsigned height, int showCommand);
  void Show();
  int Run();
  void Close();
  void MoveTo(int x, int y, unsigned width, unsigned height);
  void GetScreenSize(int& width, int& height) const;
  void GetCursorPos(int& x, int& y) const;
  // Copies at most `max` characters and a terminator (max + 1 bytes); the
  // buffer stays untouched when there is no text.
  void GetClipboardText(char* buffer, int max) const;
  bool EnterFullScreen();
  bool LeaveFullScreen();
  // Copies a bitmap, or the part of it `rect` selects (bitmap coordinates,
  // right and bottom exclusive), so that its origin lands on (x, y).
  void BlitBitmap(const graphics::OBitmap* bitmap, int x, int y, const graphics::Rect* rect = nullptr);
  static int GetModifiers();

  // Handles one platform event as the window's message procedure would.
  void Dispatch(const platform::Event& event);

  // Fields, in the order the window class keeps them.
  unsigned width = 0, height = 0;
  int x = 0, y = 0;
  char title[1024] = {};
  std::vector<std::unique_ptr<OCommandItem>> commandItems;
  uint32_t backgroundColor = 0xFFFFFF;
  bool windowExists = false;
  int tickPeriod = 100;
  bool closeConfirmed = false;
  int showCommand = 0;
  uint32_t lastTickTime = 0;
  bool ownDeviceContext = true;
  bool fullScreenObject = false;
  bool fullScreenActive = false;
  bool replacePending = false;

 private:
  void CloseOrAsk();
};
