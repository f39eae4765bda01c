// OEngine: the panel every screen and dialog is built on. A panel is a
// rectangle of the main window with an off-screen bitmap of its own, on
// which it draws an ordered list of sprites. Each tick it moves the sprites
// along their paths (or by their velocities), lets them animate, drops the
// expired ones and repaints, either everything or only the rectangles that
// changed, and copies the result to the window.
//
// Panels stack: showing one makes it the current panel of a slot the
// caller owns and remembers the panel that was current before; closing it
// gives the slot back to that panel. Only the current panel ticks and gets
// input, so a dialog freezes whatever lies under it.
//
// Ownership: the panel owns the clips in its list. A clip that is removed
// without being destroyed is handed back to the caller as a unique_ptr.
// Controls are clips that take input; they live in the clip list like any
// other and are also named in the control list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/controls.h"
#include "graphics/bitmap.h"
#include "graphics/clip.h"

class OWindow;

namespace engine {

// Drawing modes: repaint everything every tick, or only what changed.
inline constexpr int kDrawAll = 1;
inline constexpr int kDrawDirty = 3;

// Motion steps are scaled by whole tick periods, but never by more than
// this, so a long stall moves sprites at most five steps.
inline constexpr double kMaxTickFactor = 5.0;

class OEngine {
 public:
  using ClipPtr = std::unique_ptr<graphics::OClip>;

  // An empty, hidden panel at (x, y) of the window, `width` by `height`.
  // `owner` is the window it draws on; null means the main window (host.h).
  OEngine(OWindow* owner, int x, int y, int width, int height);
  OEngine(const OEngine&) = delete;
  OEngine& operator=(const OEngine&) = delete;

  // The operations panels override, in their fixed order.
  virtual ~OEngine();
  // Empties both lists. Without `destroy` the clips are handed back.
  virtual std::vector<ClipPtr> ClearClips(bool destroy);
  // Takes a clip out of the list (its area is repainted at the next dirty
  // repaint). Without `destroy` it is handed back; a clip that is not in
  // the list, or a destroyed one, gives null. The control list is left
  // alone: use RemoveControl for controls.
  virtual ClipPtr RemoveClip(graphics::OClip* clip, bool destroy);
  virtual ClipPtr RemoveControl(OClipControl* control, bool destroy);
  // Takes every clip whose life is 0 out of the list, setting its life to
  // -1; the others keep their order.
  virtual std::vector<ClipPtr> RemoveExpiredClips(bool destroy);
  // Appends a clip (no sorting) and returns it. A clip with neither frames
  // nor sequences (a sprite whose file failed to load) is refused: it is
  // destroyed and null comes back. Callers that must keep such a clip
  // check Accepts first.
  virtual graphics::OClip* AddClip(ClipPtr clip);
  // The same for a control, which also joins the control list.
  virtual OClipControl* AddControl(std::unique_ptr<OClipControl> control);
  // Moves, animates, drops expired clips and repaints.
  virtual void Tick(uint32_t elapsedMs);
  // Input in window coordinates; controls get them relative to the panel.
  // Each returns the control that answered, or null.
  virtual OClipControl* OnMouseMove(int x, int y);
  virtual OClipControl* OnRButtonDown(int x, int y);
  virtual OClipControl* OnRButtonUp(int x, int y);
  virtual OClipControl* OnLButtonDown(int x, int y);
  // A release over the control that the press armed is a click: OnCommand.
  virtual OClipControl* OnLButtonUp(int x, int y);
  // Tab moves the focus on, Ctrl+V (Shift+Insert, Shift+numeric-pad 0)
  // pastes into the focused controls, anything else goes to them. Always 0.
  virtual int OnKeyDown(int key, int modifiers);
  virtual int OnKeyUp(int key, int modifiers);
  // A control was clicked.
  virtual void OnCommand(OClipControl* control);
  virtual void OnChar(int ch, int modifiers);
  // A panel shown over this one closed with `result` (0 OK, 1 cancel).
  virtual void OnChildClosed(OEngine* panel, int result);
  // Hooks of Tick: a clip is about to be removed because its life ran out,
  // reached a point of its path with more to come, or reached its last.
  virtual void OnClipExpired(graphics::OClip* clip);
  virtual void OnClipWaypoint(graphics::OClip* clip, graphics::PointSpeed point);
  virtual void OnClipPathEnd(graphics::OClip* clip, graphics::PointSpeed point);
  // Gives the panel a fresh bitmap and, with a slot, makes it the slot's
  // current panel over the one the slot named, draws it and updates hover
  // states at the cursor.
  virtual void Show(OEngine** currentSlot);
  // Frees the bitmap and, when something lies below, gives the slot back
  // to it, repaints it and tells it the result.
  virtual void Close(int result);
  // The mouse wheel turned `notches` notches (positive: away from the
  // player) over (x, y), window coordinates. Nothing by default.
  virtual void OnMouseWheel(int x, int y, int notches);

  // Stores the rectangle; a shown panel gets a new blank bitmap of the size.
  void SetBounds(int x, int y, int width, int height);
  // Stable sort by depth, greatest first (drawn first, farthest back).
  void SortClips();
  void SetClipVisible(graphics::OClip* clip, bool visible);
  // Clears the bitmap, draws every clip and copies it all to the window.
  void RedrawAll();
  // Repaints and copies only the rectangles of clips that changed: moved,
  // resized, shown or hidden, another frame or transparency, or a picture
  // drawn anew (OBitmap::Revision), so a clip that redraws its own frame,
  // such as a text, needs no one to mark it.
  void RedrawDirty();
  // Marks the area between the clip's last drawing and where it is now.
  void MarkClipArea(const graphics::OClip* clip);
  // Repaints the stack under this panel, bottom panel first.
  void RepaintBelow();
  // Adds a rectangle to the dirty list, swallowing every entry it overlaps
  // (entries that only touch it stay apart). Empty rectangles are dropped.
  void MergeDirtyRect(graphics::Rect rect);

  // Whether AddClip would take the clip: it must have frames or sequences.
  static bool Accepts(const graphics::OClip& clip);
  bool Contains(const graphics::OClip* clip) const;
  // The window drawn on: the owner, or the main window without one.
  OWindow* Window() const;

  // Fields, in their fixed order.
  OWindow* owner = nullptr;
  std::vector<graphics::Rect> dirtyRects;
  std::vector<ClipPtr> clips;              // drawing order, farthest back first
  std::vector<OClipControl*> controls;     // the clips that take input
  int drawingMode = kDrawAll;
  uint32_t backgroundColor = 0;            // 0xRRGGBB the bitmap is cleared to
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool buttonHeld = false;                 // left button went down over this panel
  std::unique_ptr<graphics::OBitmap> bitmap;  // exists while shown
  OEngine* below = nullptr;                // the panel this one was shown over
  bool skipNextDraw = false;
  OEngine** currentSlot = nullptr;         // where this panel registered when shown

 private:
  // Index of `clip` in the list, trying `hint` first; false when gone.
  bool Locate(const graphics::OClip* clip, size_t& hint) const;
  // Takes the clip at `index` out of both lists.
  ClipPtr TakeOut(size_t index);
  // Where the mouse is, in window coordinates; false when unknown.
  bool CursorPos(int& cx, int& cy) const;
  void DrawImage(const graphics::OClip& clip, const graphics::OBitmap& image,
                 const graphics::Rect* part);
  void CopyToWindow(const graphics::Rect* rect);
  void NewBitmap();
  bool InStackOf(const OEngine* top) const;
};

}  // namespace engine
