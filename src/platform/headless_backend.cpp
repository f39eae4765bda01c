// The headless backend: the whole program runs on it unchanged, with a clock
// that only moves when a test (or a wait) moves it, input read from a script,
// the window's picture kept in memory, and every desktop service recorded
// instead of performed.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <iterator>
#include <map>

#include "platform/charset.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace platform {
bool WritePng(const std::string& path, const uint32_t* pixels, int pitch, int width, int height);
}

namespace {

// One entry of the script. PushEvent inserts by `atMs`, and TakeDue hands entries out from the
// front.
struct ScriptedEvent {
  platform::Event event;
  uint64_t atMs = 0;
  bool windowPoint = false;  // x, y are window coordinates, mapped when taken
};

struct State {
  uint64_t now = 1000;
  std::deque<ScriptedEvent> script;
  std::map<int, bool> keys;
  headless::Record record;
  std::string clipboard;
  bool hasClipboard = false;
  int screenWidth = 1920;
  int screenHeight = 1080;
  // A negative x means there is no cursor position, and GetCursorPos then fails.
  int cursorX = -1;
  int cursorY = -1;
  bool foreground = true;
  bool refuseFullScreen = false;

  bool window = false;
  bool shown = false;
  bool minimized = false;
  bool fullScreen = false;
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
  int drawableWidth = 0;   // 0: the picture's size
  int drawableHeight = 0;
  std::vector<uint32_t> picture;
  bool changed = false;
  // 0 means no guard is set.
  uint64_t quitAt = 0;
  bool quitPushed = false;
};

State& S() {
  static State state;
  return state;
}

void ResizePicture(int width, int height) {
  State& s = S();
  s.width = width;
  s.height = height;
  // Every resize blackens the whole picture and may move its memory, so pixel pointers taken
  // earlier must not be used afterwards.
  s.picture.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

// Moves the quit guard into the script once its time has come.
void CheckQuitGuard() {
  State& s = S();
  if (s.quitAt != 0 && !s.quitPushed && s.now >= s.quitAt) {
    s.quitPushed = true;
    platform::Event quit;
    quit.type = platform::EventType::Quit;
    // Goes to the front so that the quit comes ahead of whatever is still queued; a loop swamped
    // with events ends all the same.
    s.script.push_front({quit, 0});
  }
}

// A drawable size of 0 follows the picture, so an ordinary window needs no update when the picture
// changes size.
void Drawable(int& width, int& height) {
  const State& s = S();
  width = s.drawableWidth > 0 ? s.drawableWidth : s.width;
  height = s.drawableHeight > 0 ? s.drawableHeight : s.height;
}

platform::PictureView View() {
  int w = 0;
  int h = 0;
  Drawable(w, h);
  return platform::FitPicture(w, h, S().width, S().height);
}

bool TakeDue(platform::Event& event) {
  State& s = S();
  CheckQuitGuard();
  // Only the front entry is looked at: an entry behind one that is not yet due waits with it,
  // whatever its own time.
  if (s.script.empty() || s.script.front().atMs > s.now) return false;
  // Copied, because pop_front destroys the entry.
  const ScriptedEvent taken = s.script.front();
  s.script.pop_front();
  event = taken.event;
  if (taken.windowPoint) {
    // As the SDL backend does: through the view, never negative.
    platform::DrawableToPicture(View(), s.width, s.height, taken.event.x, taken.event.y, event.x, event.y);
    event.x = std::max(0, event.x);
    event.y = std::max(0, event.y);
  }
  return true;
}

}  // namespace

namespace platform {

uint64_t NowMs() { return S().now; }

bool PollEvent(Event& event) { return TakeDue(event); }

bool WaitEvent(Event& event, int timeoutMs) {
  State& s = S();
  if (TakeDue(event)) return true;
  // A time-out of 0 or less is a plain poll: the clock stands still and no wait is recorded.
  if (timeoutMs <= 0) return false;
  s.record.waits++;
  s.record.waitTimeouts.push_back(timeoutMs);
  // Nothing is due: time passes until the next scripted event, the quit
  // guard or the end of the wait, whichever comes first.
  uint64_t until = s.now + static_cast<uint64_t>(timeoutMs);
  if (!s.script.empty()) until = std::min(until, std::max(s.now, s.script.front().atMs));
  // For example, at 1000 with a time-out of 500, the next event at 1200 and the guard at 1100,
  // `until` goes from 1500 to 1200 to 1100, and the TakeDue below returns the quit. The max with
  // `now` keeps the clock from running backwards.
  if (s.quitAt != 0 && !s.quitPushed) until = std::min(until, std::max(s.now, s.quitAt));
  s.now = until;
  // False here means the wait ran out with nothing due.
  return TakeDue(event);
}

void PostQuit(int code) {
  Event quit;
  quit.type = EventType::Quit;
  quit.code = code;
  S().script.push_back({quit, 0});
}

bool IsKeyDown(int virtualKey) {
  auto found = S().keys.find(virtualKey);
  // Looks the key up with find, so that asking about a key does not add it to the map.
  return found != S().keys.end() && found->second;
}

bool CreateWindow(const char* title, int width, int height) {
  State& s = S();
  s.window = true;
  s.title = title ? title : "";
  ResizePicture(width, height);
  return true;
}

void DestroyWindow() {
  State& s = S();
  if (!s.window) return;
  // The picture, title and placement are kept, so a test can still inspect them after the program
  // has closed its window.
  s.window = false;
  s.shown = false;
}

bool HasWindow() { return S().window; }

void ShowWindow() {
  State& s = S();
  // The -1 doubles as the "not shown yet" mark, so showing the window again does not overwrite the
  // first picture.
  if (s.record.presentsBeforeShown < 0) {
    s.record.presentsBeforeShown = s.record.presents;
    s.record.firstShownPicture = s.picture;
  }
  s.shown = true;
}

void PlaceWindow(int x, int y, int width, int height) {
  State& s = S();
  s.x = x;
  s.y = y;
  // A pure move must skip ResizePicture, which would wipe the pixels.
  if (width != s.width || height != s.height) ResizePicture(width, height);
  // A windowed window is given the picture's size again.
  if (!s.fullScreen) {
    s.drawableWidth = 0;
    s.drawableHeight = 0;
  }
}

void MinimizeWindow(bool minimize) { S().minimized = minimize; }

void SetWindowIcon(const uint32_t* pixels, int width, int height) {
  if (!pixels) return;
  S().record.iconWidth = width;
  S().record.iconHeight = height;
}

void GetClientSize(int& width, int& height) {
  width = S().width;
  height = S().height;
}

bool IsForeground() { return S().foreground; }

bool EnterFullScreen() {
  State& s = S();
  // Counted before the refusal, so a test also sees attempts that failed.
  s.record.fullScreenRequests++;
  if (s.refuseFullScreen) return false;
  s.fullScreen = true;
  // Only the drawable size becomes the screen's. The picture keeps its own size, and View fits it
  // in.
  s.drawableWidth = s.screenWidth;
  s.drawableHeight = s.screenHeight;
  return true;
}

void LeaveFullScreen() {
  State& s = S();
  s.record.leaveFullScreenRequests++;
  s.fullScreen = false;
  s.drawableWidth = 0;
  s.drawableHeight = 0;
}

bool IsFullScreen() { return S().fullScreen; }

Picture LockPicture() {
  State& s = S();
  Picture p;
  if (!s.window) return p;
  // Points straight into the stored picture: what is drawn shows in PixelAt without a Present, and
  // the pointer holds only until the next resize or Reset.
  p.pixels = s.picture.data();
  p.pitch = s.width;
  p.width = s.width;
  p.height = s.height;
  return p;
}

void MarkChanged(int left, int top, int right, int bottom) {
  State& s = S();
  s.changed = true;
  // Recorded exactly as passed, without clipping to the picture.
  s.record.changedRects.push_back({left, top, right, bottom});
}

void Present() {
  State& s = S();
  // A Present with nothing marked is not counted, and several marks before one Present count as a
  // single present.
  if (!s.changed) return;
  s.changed = false;
  s.record.presents++;
}

void GetScreenSize(int& width, int& height) {
  width = S().screenWidth;
  height = S().screenHeight;
}

bool GetCursorPos(int& x, int& y) {
  State& s = S();
  if (s.cursorX < 0) return false;
  x = s.cursorX;
  y = s.cursorY;
  return true;
}

bool GetClipboardText(std::string& text) {
  // A separate flag, so that a clipboard set to empty text differs from one that was never set.
  if (!S().hasClipboard) return false;
  text = S().clipboard;
  return true;
}

void ShowMessageBox(const char* caption, const char* text) {
  std::fprintf(stderr, "%s\n", text ? text : "");
  // Null strings count as empty: a caption "Error" with a null text is recorded as "Error|".
  S().record.messageBoxes.push_back(std::string(caption ? caption : "") + "|" + (text ? text : ""));
}

bool OpenUrl(const char* url) {
  S().record.urls.push_back(url ? url : "");
  return true;
}

}  // namespace platform

namespace headless {

void Reset(uint64_t startMs) {
  State& s = S();
  // Replaces everything at once, the quit guard and the key states included, so QuitAt and
  // SetKeyDown belong after Reset. A reference from Recorded stays valid, as the State object
  // itself remains, but then shows the emptied record.
  s = State{};
  s.now = startMs;
}

// Setting the clock delivers nothing by itself; events that have become due are taken by the next
// PollEvent or WaitEvent.
void SetTime(uint64_t ms) { S().now = ms; }
void AdvanceTime(uint64_t ms) { S().now += ms; }

void PushEvent(const platform::Event& event, uint64_t atMs) {
  State& s = S();
  // Keep the script ordered by time; equal times keep their order.
  auto pos = std::upper_bound(s.script.begin(), s.script.end(), atMs,
                              [](uint64_t t, const ScriptedEvent& e) { return t < e.atMs; });
  // With entries at 0, 100 and 200, a new one for 100 goes in just before the 200. PushKeyStroke
  // relies on this order for ties to keep key down, character and key up in sequence.
  s.script.insert(pos, {event, atMs});
}

void PushMouse(platform::EventType type, int x, int y, uint64_t atMs) {
  platform::Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  PushEvent(e, atMs);
}

void ResizeWindow(int width, int height) {
  State& s = S();
  s.drawableWidth = width;
  s.drawableHeight = height;
  platform::Event size;
  size.type = platform::EventType::Size;
  // Time 0 makes the event due at once, ahead of entries scheduled for later.
  PushEvent(size, 0);
}

void DrawableSize(int& width, int& height) { Drawable(width, height); }

platform::PictureView WindowView() { return View(); }

uint32_t WindowPixelAt(int x, int y) {
  int w = 0;
  int h = 0;
  Drawable(w, h);
  int px = 0;
  int py = 0;
  if (x < 0 || y < 0 || x >= w || y >= h) return 0;
  // Fails for a point on the border around the fitted picture, which reads as black.
  if (!platform::PictureSampleAt(View(), S().width, S().height, x, y, px, py)) return 0;
  return PixelAt(px, py);
}

void PushWindowMouse(platform::EventType type, int x, int y, uint64_t atMs) {
  PushMouse(type, x, y, atMs);
  State& s = S();
  // The event just queued is the last one of its time.
  auto it = std::upper_bound(s.script.begin(), s.script.end(), atMs,
                             [](uint64_t t, const ScriptedEvent& e) { return t < e.atMs; });
  // The same search that placed the event now lands just past it, so the entry before is the new
  // one. Its x and y stay window coordinates until TakeDue maps them.
  std::prev(it)->windowPoint = true;
}

void PushKey(platform::EventType type, int key, uint64_t atMs) {
  platform::Event e;
  e.type = type;
  e.key = key;
  PushEvent(e, atMs);
}

void PushKeyStroke(int key, int ch, uint64_t atMs) {
  PushKey(platform::EventType::KeyDown, key, atMs);
  if (ch != 0) {
    platform::Event c;
    c.type = platform::EventType::Char;
    // Keeps the character to one byte: "é" passed as a signed char is -23 and becomes 233, its
    // code in the game's character set.
    c.ch = ch & 0xFF;
    PushEvent(c, atMs);
  }
  PushKey(platform::EventType::KeyUp, key, atMs);
}

void PushText(const std::string& utf8, uint64_t atMs) {
  // Each character becomes a Char event of its own, with no key down or key up around it; one the
  // game's text cannot hold arrives as kCharRefused.
  for (int ch : platform::TextInputChars(utf8, platform::IsKeyDown(platform::kKeyAlt))) {
    platform::Event c;
    c.type = platform::EventType::Char;
    c.ch = ch;
    PushEvent(c, atMs);
  }
}

size_t PendingEvents() { return S().script.size(); }

void SetKeyDown(int virtualKey, bool down) { S().keys[virtualKey] = down; }

void QuitAt(uint64_t atMs) {
  S().quitAt = atMs;
  // Arms the guard again even if an earlier one has already fired.
  S().quitPushed = false;
}

Record& Recorded() { return S().record; }

void SetClipboardText(const std::string& text) {
  S().clipboard = text;
  S().hasClipboard = true;
}

void SetScreenSize(int width, int height) {
  S().screenWidth = width;
  S().screenHeight = height;
}

void SetCursorPos(int x, int y) {
  S().cursorX = x;
  S().cursorY = y;
}

void SetForeground(bool foreground) { S().foreground = foreground; }
void RefuseFullScreen(bool refuse) { S().refuseFullScreen = refuse; }

uint32_t PixelAt(int x, int y) {
  State& s = S();
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  // Rows are stored without padding: in a picture 640 wide, the pixel at x 3, y 2 is number 2 *
  // 640 + 3 = 1283.
  return s.picture[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)];
}

platform::Picture Picture() {
  State& s = S();
  // Shares the stored pixels instead of copying them and, unlike LockPicture, does not ask for a
  // window.
  return {s.picture.data(), s.width, s.width, s.height};
}

bool WindowCreated() { return S().window; }
std::string WindowTitle() { return S().title; }

void WindowPlacement(int& x, int& y, int& width, int& height) {
  x = S().x;
  y = S().y;
  // The size reported is the picture's, which ResizeWindow and full screen leave alone.
  width = S().width;
  height = S().height;
}

bool SavePng(const std::string& path) {
  State& s = S();
  return platform::WritePng(path, s.picture.data(), s.width, s.width, s.height);
}

}  // namespace headless
