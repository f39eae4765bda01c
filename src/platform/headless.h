// Test controls of the headless backend: a manual clock, a scripted event
// queue, the window's picture as plain memory and a record of the desktop
// services the program asked for. Only tests and tools that link the
// headless backend include this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/view.h"

namespace headless {

// Forgets every event, record and window, and sets the clock to `startMs`.
void Reset(uint64_t startMs = 1000);

// The clock only moves when told to, or when the program waits for events
// (then it jumps to the next scripted event or to the end of the wait).
void SetTime(uint64_t ms);
void AdvanceTime(uint64_t ms);

// Queues an event that becomes pending once the clock reaches `atMs`
// (0: at once). Events keep their order.
void PushEvent(const platform::Event& event, uint64_t atMs = 0);
void PushMouse(platform::EventType type, int x, int y, uint64_t atMs = 0);
void PushKey(platform::EventType type, int key, uint64_t atMs = 0);
// A key press as the SDL backend reports it: key down, the character
// message when the key makes one, key up.
void PushKeyStroke(int key, int ch = 0, uint64_t atMs = 0);
// Text input from the desktop's keyboard or input method, in UTF-8: the
// character messages the SDL backend makes of it, by the same rule (Alt
// counts as held when SetKeyDown says so at the time of the push).
void PushText(const std::string& utf8, uint64_t atMs = 0);
size_t PendingEvents();

// The virtual-key state IsKeyDown reports; key events do not change it.
void SetKeyDown(int virtualKey, bool down);

// Ends a program's main loop once the clock passes `atMs`, by pushing a Quit
// event then: a guard so that a test of a loop can never hang.
void QuitAt(uint64_t atMs);

// What the program asked of the desktop; the waits let tests see that the
// loop sleeps instead of spinning.
struct Record {
  std::vector<std::string> messageBoxes;  // "caption|text"
  std::vector<std::string> urls;
  int fullScreenRequests = 0;
  int leaveFullScreenRequests = 0;
  int iconWidth = 0;              // the last icon given to the window
  int iconHeight = 0;
  int presents = 0;               // calls of Present that showed something
  int waits = 0;                  // calls of WaitEvent with a time-out
  std::vector<int> waitTimeouts;  // the time-outs asked for, in order
  std::vector<std::vector<int>> changedRects;  // left, top, right, bottom per MarkChanged
  // The picture as it stood when the window was first shown, and how many
  // presents had happened by then (-1: never shown).
  std::vector<uint32_t> firstShownPicture;
  int presentsBeforeShown = -1;
};
Record& Recorded();

void SetClipboardText(const std::string& text);
void SetScreenSize(int width, int height);
void SetCursorPos(int x, int y);
void SetForeground(bool foreground);
// Makes EnterFullScreen fail, as a platform that refuses would.
void RefuseFullScreen(bool refuse);

// The window on the screen: its drawable size follows the picture while
// windowed and becomes the screen's in full screen. ResizeWindow stands for
// the player (or the desktop) giving the window another size: it reports a
// Size event as SDL would. The view and the window's pixels are those the
// SDL backend shows; PushWindowMouse takes a point of the window and hands
// it to the program mapped through the view in force when it is taken.
void ResizeWindow(int width, int height);
void DrawableSize(int& width, int& height);
platform::PictureView WindowView();
uint32_t WindowPixelAt(int x, int y);  // black on the border and outside
void PushWindowMouse(platform::EventType type, int x, int y, uint64_t atMs = 0);

// The window's picture as it stands (presented or not).
uint32_t PixelAt(int x, int y);  // 0x00RRGGBB; 0 outside the picture
platform::Picture Picture();
bool WindowCreated();
std::string WindowTitle();
void WindowPlacement(int& x, int& y, int& width, int& height);
bool SavePng(const std::string& path);

}  // namespace headless
