// The panel engine: clip lists, motion along paths, the two repaints, the
// panel stack and the routing of input to controls.
#include "engine/engine.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/host.h"
#include "engine/window.h"
#include "platform/keys.h"

namespace engine {

using graphics::OBitmap;
using graphics::OClip;
using graphics::PointSpeed;
using graphics::Rect;

namespace {

// A coordinate difference below this counts as "already there"; the step
// along that axis is then this small amount instead of 0.
constexpr double kPathEpsilon = 0.00001;

// Truncation toward zero that stays defined for positions far off screen.
int Trunc(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

int Sign(double v) { return (v > 0) - (v < 0); }

bool IsEmpty(const Rect& r) { return !(r.left < r.right && r.top < r.bottom); }

// The two share an area: rectangles that only touch do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Where a clip's first current image lands: what its redraw records.
struct ImageSpot {
  const OBitmap* image = nullptr;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  Rect Area() const { return {left, top, left + width, top + height}; }
};

ImageSpot FirstImage(const OClip& clip) {
  ImageSpot spot;
  spot.image = clip.currentImages.empty() ? nullptr : clip.currentImages.front();
  spot.left = Trunc(clip.x);
  spot.top = Trunc(clip.y);
  if (spot.image) {
    spot.left += spot.image->xOffset;
    spot.top += spot.image->yOffset;
    spot.width = spot.image->Width();
    spot.height = spot.image->Height();
  }
  return spot;
}

// Which picture a clip shows: sequence * 1000 + frame of that sequence, or
// its own frame when it has no sequences.
int FrameIdentity(const OClip& clip) {
  if (clip.sequences.empty()) return clip.currentFrame;
  const int sequence = clip.currentSequence;
  if (sequence < 0 || sequence >= static_cast<int>(clip.sequences.size())) return sequence * 1000;
  return sequence * 1000 + clip.sequences[sequence]->currentFrame;
}

// What the clip's current pictures look like: their revisions added up. A
// clip whose picture was drawn anew (a text rendered into its frame) counts
// as changed though it shows the same frame at the same place.
uint32_t PictureRevision(const OClip& clip) {
  uint32_t sum = 0;
  for (const OBitmap* image : clip.currentImages) {
    if (image) sum += image->Revision();
  }
  return sum;
}

struct Step {
  double dx = 0;
  double dy = 0;
};

// One tick's step toward `point`: `speed` pixels along the straight line,
// scaled by the tick factor. Near an axis the step along it is a token
// 0.00001, so such motion drifts by at most that much per tick until the
// clip snaps onto the point.
Step PathStep(const OClip& clip, const PointSpeed& point, double factor) {
  const double ex = point.x - clip.x;
  const double ey = point.y - clip.y;
  const bool onX = std::fabs(ex) < kPathEpsilon;
  const bool onY = std::fabs(ey) < kPathEpsilon;
  Step step;
  if (onX) {
    step.dx = kPathEpsilon;
    step.dy = Sign(ey) * point.speed;
  }
  if (onY) {
    step.dy = kPathEpsilon;
    step.dx = Sign(ex) * point.speed;
  }
  if (!onX && !onY) {
    const double k = std::fabs(ey / ex);
    const double a = std::sqrt(point.speed * point.speed / (k * k + 1));
    step.dx = Sign(ex) * a;
    step.dy = Sign(ey) * std::fabs(step.dx) * k;
  }
  step.dx *= factor;
  step.dy *= factor;
  return step;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and the clip lists

OEngine::OEngine(OWindow* ownerWindow, int px, int py, int w, int h) : owner(ownerWindow) {
  SetBounds(px, py, w, h);
}

OEngine::~OEngine() {
  bitmap.reset();
  ClearClips(true);
}

bool OEngine::Accepts(const OClip& clip) { return !clip.frames.empty() || !clip.sequences.empty(); }

bool OEngine::Contains(const OClip* clip) const {
  size_t index = 0;
  return Locate(clip, index);
}

bool OEngine::Locate(const OClip* clip, size_t& hint) const {
  if (hint < clips.size() && clips[hint].get() == clip) return true;
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].get() == clip) {
      hint = i;
      return true;
    }
  }
  return false;
}

OEngine::ClipPtr OEngine::TakeOut(size_t index) {
  ClipPtr clip = std::move(clips[index]);
  clips.erase(clips.begin() + static_cast<ptrdiff_t>(index));
  // A control that left the clip list must not keep getting input: once
  // destroyed it would be a dangling pointer.
  auto control = std::find(controls.begin(), controls.end(), clip.get());
  if (control != controls.end()) controls.erase(control);
  return clip;
}

std::vector<OEngine::ClipPtr> OEngine::ClearClips(bool destroy) {
  controls.clear();
  std::vector<ClipPtr> released;
  if (!destroy) released = std::move(clips);
  clips.clear();
  return released;
}

OEngine::ClipPtr OEngine::RemoveClip(OClip* clip, bool destroy) {
  size_t index = 0;
  if (!clip || !Locate(clip, index)) return nullptr;
  MarkClipArea(clip);
  ClipPtr taken = TakeOut(index);
  if (destroy) return nullptr;
  return taken;
}

OEngine::ClipPtr OEngine::RemoveControl(OClipControl* control, bool destroy) {
  ClipPtr taken = RemoveClip(control, destroy);
  auto it = std::find(controls.begin(), controls.end(), control);
  if (it != controls.end()) controls.erase(it);
  return taken;
}

std::vector<OEngine::ClipPtr> OEngine::RemoveExpiredClips(bool destroy) {
  std::vector<ClipPtr> released;
  for (size_t i = 0; i < clips.size();) {
    OClip* clip = clips[i].get();
    if (clip->life != 0) {
      ++i;
      continue;
    }
    clip->life = -1;
    MarkClipArea(clip);
    ClipPtr taken = TakeOut(i);
    if (!destroy) released.push_back(std::move(taken));
  }
  return released;
}

OClip* OEngine::AddClip(ClipPtr clip) {
  if (!clip || !Accepts(*clip)) return nullptr;
  clip->redraw.lastVisible = false;
  clips.push_back(std::move(clip));
  return clips.back().get();
}

OClipControl* OEngine::AddControl(std::unique_ptr<OClipControl> control) {
  if (!control || !Accepts(*control)) return nullptr;
  OClipControl* raw = control.get();
  raw->redraw.lastVisible = false;
  clips.push_back(std::move(control));
  controls.push_back(raw);
  return raw;
}

void OEngine::SetBounds(int px, int py, int w, int h) {
  x = px;
  y = py;
  width = w;
  height = h;
  if (bitmap) NewBitmap();
}

void OEngine::SortClips() {
  std::stable_sort(clips.begin(), clips.end(),
                   [](const ClipPtr& a, const ClipPtr& b) { return a->z > b->z; });
}

void OEngine::SetClipVisible(OClip* clip, bool visible) {
  if (clip) clip->visible = visible;
}

OWindow* OEngine::Window() const { return owner ? owner : MainWindow(); }

// ---------------------------------------------------------------------------
// Time

void OEngine::Tick(uint32_t elapsedMs) {
  const OWindow* window = Window();
  const int period = window ? window->GetTickPeriod() : 0;
  // Without a period to divide by, any elapsed time is "many periods".
  double factor = kMaxTickFactor;
  if (period > 0) {
    factor = std::min(kMaxTickFactor, static_cast<double>(elapsedMs / static_cast<uint32_t>(period)));
  }

  // Callbacks may add or remove clips, this one included: after each of
  // them the clip is looked up again, and a clip that is gone is not
  // touched any more (the one after it has taken its index).
  for (size_t i = 0; i < clips.size();) {
    OClip* clip = clips[i].get();
    if (clip->movable && !clip->path.empty()) {
      const PointSpeed point = clip->path.front();
      const Step step = PathStep(*clip, point, factor);
      const double ex = clip->x - point.x;
      const double ey = clip->y - point.y;
      if (ex * ex + ey * ey > step.dx * step.dx + step.dy * step.dy) {
        clip->x += step.dx;
        clip->y += step.dy;
      } else {
        clip->x = point.x;
        clip->y = point.y;
        clip->path.pop_front();
        if (!clip->path.empty()) {
          clip->OnWaypoint(point);
          OnClipWaypoint(clip, point);
        } else {
          clip->OnPathEnd(point);
          OnClipPathEnd(clip, point);
          if (Locate(clip, i)) {
            clip->vx = 0;
            clip->vy = 0;
          }
        }
        if (!Locate(clip, i)) continue;
      }
    }
    if (clip->movable && clip->path.empty()) {
      clip->x += clip->vx * factor;
      clip->y += clip->vy * factor;
      clip->z += clip->vz * factor;
    }
    clip->Tick(elapsedMs);
    if (clip->life != 0) {
      ++i;
      continue;
    }
    OnClipExpired(clip);
    if (!Locate(clip, i)) continue;
    clip->OnExpire();
    if (!Locate(clip, i)) continue;
    RemoveClip(clip, true);
    // An override that kept the clip must not make this loop spin on it.
    if (i < clips.size() && clips[i].get() == clip) ++i;
  }

  if (skipNextDraw) {
    skipNextDraw = false;
    return;
  }
  if (drawingMode == kDrawAll) {
    RedrawAll();
  } else if (drawingMode == kDrawDirty) {
    RedrawDirty();
  }
}

// ---------------------------------------------------------------------------
// Drawing

void OEngine::NewBitmap() {
  bitmap = std::make_unique<OBitmap>();
  bitmap->Create(width, height, static_cast<graphics::Color>(backgroundColor & 0xFFFFFF));
}

void OEngine::DrawImage(const OClip& clip, const OBitmap& image, const Rect* part) {
  if (clip.subPixel) {
    bitmap->BlitSubpixel(&image, clip.x + image.xOffset, clip.y + image.yOffset, part);
  } else {
    bitmap->Blit(&image, Trunc(image.xOffset + clip.x), Trunc(image.yOffset + clip.y), part);
  }
}

void OEngine::CopyToWindow(const Rect* rect) {
  if (OWindow* window = Window()) window->BlitBitmap(bitmap.get(), x, y, rect);
}

void OEngine::RedrawAll() {
  if (!bitmap) return;
  bitmap->fillColor = static_cast<graphics::Color>(backgroundColor & 0xFFFFFF);
  bitmap->Fill();
  for (const ClipPtr& owned : clips) {
    OClip& clip = *owned;
    const ImageSpot spot = FirstImage(clip);
    graphics::ClipRedraw& r = clip.redraw;
    r.lastLeft = r.left = spot.left;
    r.lastTop = r.top = spot.top;
    r.lastWidth = r.width = spot.width;
    r.lastHeight = r.height = spot.height;
    r.lastTransparency = clip.transparency;
    // What is drawn now is what the next RedrawDirty compares with: a
    // button that changed its picture while a dialog covered the panel,
    // drawn here, and changed back before the next tick, must still be
    // repainted.
    r.lastVisible = clip.visible;
    r.lastFrame = FrameIdentity(clip);
    r.depth = Trunc(clip.z);
    r.lastRevision = PictureRevision(clip);
    if (!clip.visible) continue;
    for (const OBitmap* image : clip.currentImages) {
      if (image) DrawImage(clip, *image, nullptr);
    }
  }
  CopyToWindow(nullptr);
  // Everything is on screen now: what was waiting to be repainted is done,
  // and a panel that always draws in full never lets the list grow.
  dirtyRects.clear();
}

void OEngine::MergeDirtyRect(Rect rect) {
  // One pass: an entry already passed is not looked at again, even when
  // the rectangle has since grown over it.
  for (size_t i = 0; i < dirtyRects.size();) {
    if (Overlaps(dirtyRects[i], rect)) {
      rect = Union(rect, dirtyRects[i]);
      dirtyRects.erase(dirtyRects.begin() + static_cast<ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  if (!IsEmpty(rect)) dirtyRects.push_back(rect);
}

void OEngine::MarkClipArea(const OClip* clip) {
  if (!clip) return;
  const graphics::ClipRedraw& r = clip->redraw;
  const int ix = Trunc(clip->x);
  const int iy = Trunc(clip->y);
  dirtyRects.push_back({std::min(r.lastLeft, ix), std::min(r.lastTop, iy),
                        std::max(r.lastLeft, ix) + clip->width, std::max(r.lastTop, iy) + clip->height});
}

void OEngine::RedrawDirty() {
  if (!bitmap) return;

  // Collect what changed since the last drawing.
  for (const ClipPtr& owned : clips) {
    OClip& clip = *owned;
    const ImageSpot now = FirstImage(clip);
    const int frame = FrameIdentity(clip);
    const uint32_t revision = PictureRevision(clip);
    graphics::ClipRedraw& r = clip.redraw;
    const bool changed = now.left != r.lastLeft || now.top != r.lastTop || now.width != r.lastWidth ||
                         now.height != r.lastHeight || frame != r.lastFrame || clip.subPixel ||
                         clip.visible != r.lastVisible || clip.transparency != r.lastTransparency ||
                         revision != r.lastRevision;
    if (changed) {
      if (r.lastVisible) {
        MergeDirtyRect({r.lastLeft, r.lastTop, r.lastLeft + r.lastWidth, r.lastTop + r.lastHeight});
      }
      MergeDirtyRect(now.Area());
    }
    r.lastLeft = r.left = now.left;
    r.lastTop = r.top = now.top;
    r.lastWidth = r.width = now.width;
    r.lastHeight = r.height = now.height;
    r.lastVisible = clip.visible;
    r.lastTransparency = clip.transparency;
    r.lastFrame = frame;
    r.lastRevision = revision;
    r.depth = Trunc(clip.z);
  }

  // Paint each rectangle afresh, back to front.
  bitmap->fillColor = static_cast<graphics::Color>(backgroundColor & 0xFFFFFF);
  for (const Rect& dirty : dirtyRects) {
    bitmap->Fill(&dirty);
    for (const ClipPtr& owned : clips) {
      const OClip& clip = *owned;
      if (!clip.visible) continue;
      const Rect area{clip.redraw.left, clip.redraw.top, clip.redraw.left + clip.width,
                      clip.redraw.top + clip.height};
      if (!Overlaps(area, dirty)) continue;
      const ImageSpot spot = FirstImage(clip);
      if (!spot.image) continue;
      const Rect part = Intersect(Intersect(area, dirty), spot.Area());
      if (IsEmpty(part)) continue;
      if (clip.currentImages.size() < 2) {
        const Rect source{part.left - spot.left, part.top - spot.top, part.right - spot.left,
                          part.bottom - spot.top};
        DrawImage(clip, *spot.image, &source);
      } else {
        // Layered clips (an edit's text and caret) are drawn whole.
        for (const OBitmap* image : clip.currentImages) {
          if (image) DrawImage(clip, *image, nullptr);
        }
      }
    }
  }

  for (const Rect& dirty : dirtyRects) CopyToWindow(&dirty);
  dirtyRects.clear();
}

// ---------------------------------------------------------------------------
// The panel stack

bool OEngine::CursorPos(int& cx, int& cy) const {
  const OWindow* window = Window();
  if (!window) return false;
  cx = INT_MIN;
  cy = INT_MIN;
  window->GetCursorPos(cx, cy);
  return cx != INT_MIN && cy != INT_MIN;
}

bool OEngine::InStackOf(const OEngine* top) const {
  // The stack is short; the bound only guards against a damaged chain.
  for (int depth = 0; top && depth < 1000; ++depth, top = top->below) {
    if (top == this) return true;
  }
  return false;
}

void OEngine::Show(OEngine** slot) {
  NewBitmap();
  if (!slot) return;
  // Showing a panel that is already in this stack again must not make it
  // lie below itself; it only gets its fresh picture.
  if (!InStackOf(*slot)) {
    currentSlot = slot;
    below = *slot;
    *slot = this;
    if (below) below->skipNextDraw = true;
  }
  SortClips();
  RedrawAll();
  int cx = 0;
  int cy = 0;
  if (CursorPos(cx, cy)) OnMouseMove(cx, cy);
}

void OEngine::Close(int result) {
  bitmap.reset();
  if (!below || !currentSlot) return;
  // Forgotten before the panel below hears of it, so that its handlers may
  // show this panel again.
  OEngine* under = below;
  OEngine** slot = currentSlot;
  below = nullptr;
  currentSlot = nullptr;
  skipNextDraw = true;
  *slot = under;
  under->RedrawAll();
  int cx = 0;
  int cy = 0;
  if (CursorPos(cx, cy)) under->OnMouseMove(cx, cy);
  under->OnChildClosed(this, result);
}

void OEngine::RepaintBelow() {
  if (!below) return;
  below->RepaintBelow();
  below->RedrawAll();
}

// ---------------------------------------------------------------------------
// Input

OClipControl* OEngine::OnMouseMove(int px, int py) {
  OClipControl* hit = nullptr;
  for (size_t i = 0; i < controls.size(); ++i) {
    OClipControl* control = controls[i];
    if (control->visible && control->OnMouseMove(px - x, py - y, buttonHeld)) hit = control;
  }
  return hit;
}

OClipControl* OEngine::OnRButtonDown(int, int) { return nullptr; }
OClipControl* OEngine::OnRButtonUp(int, int) { return nullptr; }

OClipControl* OEngine::OnLButtonDown(int px, int py) {
  buttonHeld = true;
  OClipControl* hit = nullptr;
  for (size_t i = 0; i < controls.size(); ++i) {
    OClipControl* control = controls[i];
    if (control->visible && control->OnLButtonDown(px - x, py - y)) hit = control;
  }
  return hit;
}

OClipControl* OEngine::OnLButtonUp(int px, int py) {
  buttonHeld = false;
  OClipControl* hit = nullptr;
  for (size_t i = 0; i < controls.size(); ++i) {
    OClipControl* control = controls[i];
    const bool answered = control->visible && control->OnLButtonUp(px - x, py - y);
    if (answered) hit = control;
    // The click disarms the control too: left armed, it would turn a later
    // press elsewhere and a release over it into a click.
    const bool click = answered && control->armed;
    control->armed = false;
    if (click) {
      OnCommand(control);
      return control;
    }
  }
  return hit;
}

int OEngine::OnKeyDown(int key, int modifiers) {
  if (key == kKeyTab) {
    for (size_t i = 0; i < controls.size(); ++i) {
      if (!controls[i]->focused) continue;
      controls[i]->SetFocus(false);
      controls[(i + 1) % controls.size()]->SetFocus(true);
      break;
    }
    return 0;
  }
  const bool paste = (key == kKeyV && (modifiers & platform::kModCtrl)) ||
                     ((key == kKeyInsert || key == kKeyNumPad0) && (modifiers & platform::kModShift));
  if (paste) {
    char buffer[100] = {};
    if (const OWindow* window = Window()) window->GetClipboardText(buffer, 99);
    for (const char* c = buffer; *c; ++c) {
      for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i]->focused) controls[i]->OnChar(static_cast<uint8_t>(*c), 0);
      }
    }
    return 0;
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    if (controls[i]->focused) controls[i]->OnKeyDown(key, modifiers);
  }
  return 0;
}

int OEngine::OnKeyUp(int, int) { return 0; }

void OEngine::OnChar(int ch, int modifiers) {
  for (size_t i = 0; i < controls.size(); ++i) {
    if (controls[i]->focused) controls[i]->OnChar(ch & 0xFF, modifiers);
  }
}

void OEngine::OnCommand(OClipControl*) {}
void OEngine::OnMouseWheel(int, int, int) {}
void OEngine::OnChildClosed(OEngine*, int) {}
void OEngine::OnClipExpired(OClip*) {}
void OEngine::OnClipWaypoint(OClip*, PointSpeed) {}
void OEngine::OnClipPathEnd(OClip*, PointSpeed) {}

}  // namespace engine
