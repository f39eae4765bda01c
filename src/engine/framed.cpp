// The framed dialog base: frame, content, OK and Cancel with their keys,
// the click sound and the drop shadow built from the panel underneath.
#include "engine/framed.h"

#include <algorithm>
#include <utility>

#include "engine/host.h"

namespace engine {

namespace {

constexpr double kFrameDepth = 10;
constexpr double kShadowDepth = 25;
constexpr uint32_t kInitialBackground = 0xE6E6E6;

// The box round the pixels of a control's current picture that are not
// its key, in the control's own coordinates; the whole control when the
// picture shows none.
graphics::Rect VisibleBounds(const OClipControl& control) {
  const graphics::OBitmap* image = control.currentImages.empty() ? nullptr : control.currentImages.front();
  graphics::Rect box{control.width, control.height, 0, 0};
  if (image) {
    for (int y = 0; y < image->Height(); ++y) {
      for (int x = 0; x < image->Width(); ++x) {
        if (image->PixelAt(x, y) == image->colorKey) continue;
        box.left = std::min(box.left, x + image->xOffset);
        box.top = std::min(box.top, y + image->yOffset);
        box.right = std::max(box.right, x + image->xOffset + 1);
        box.bottom = std::max(box.bottom, y + image->yOffset + 1);
      }
    }
  }
  if (box.left >= box.right || box.top >= box.bottom) return {0, 0, control.width, control.height};
  return box;
}

}  // namespace

AFramedWnd::AFramedWnd(OWindow* owner, int x, int y, int width, int height,
                       std::unique_ptr<graphics::OClip> content, std::unique_ptr<OClipControl> ok,
                       std::unique_ptr<OClipControl> cancel)
    : OEngine(owner, x, y, width, height),
      frameX(x),
      frameY(y),
      frameWidth(width),
      frameHeight(height),
      pendingContent_(std::move(content)),
      pendingFrame_(std::make_unique<graphics::OClip>()) {
  content_ = pendingContent_.get();
  frame_ = pendingFrame_.get();
  SetOkControl(std::move(ok));
  SetCancelControl(std::move(cancel));
}

void AFramedWnd::SetOkControl(std::unique_ptr<OClipControl> control) {
  pendingOk_ = std::move(control);
  ok_ = pendingOk_.get();
}

void AFramedWnd::SetCancelControl(std::unique_ptr<OClipControl> control) {
  pendingCancel_ = std::move(control);
  cancel_ = pendingCancel_.get();
}

bool AFramedWnd::Init() {
  backgroundColor = kInitialBackground;
  // A control or frame the panel refuses (nothing was copied into it) is
  // destroyed there; its pointer must not outlive it.
  if (pendingOk_) ok_ = AddControl(std::move(pendingOk_));
  if (pendingCancel_) cancel_ = AddControl(std::move(pendingCancel_));
  if (pendingFrame_) {
    pendingFrame_->x = 0;
    pendingFrame_->y = 0;
    pendingFrame_->z = kFrameDepth;
    frame_ = AddClip(std::move(pendingFrame_));
  }
  if (pendingContent_) SetContent(std::move(pendingContent_));
  return true;
}

void AFramedWnd::SetContent(std::unique_ptr<graphics::OClip> clip) {
  content_ = clip.get();
  if (!clip) return;
  clip->x = (width - clip->width) / 2;
  clip->y = 0;
  clip->z = 0;
  content_ = AddClip(std::move(clip));
}

OClipControl* AFramedWnd::OnLButtonUp(int px, int py) {
  OClipControl* hit = OEngine::OnLButtonUp(px, py);
  if (hit) PlayEffect(0);
  return hit;
}

int AFramedWnd::OnKeyDown(int key, int modifiers) {
  if (key == kKeyEnter) {
    OnOk();
  } else if (key == kKeyEscape) {
    OnCancel();
  } else if (key == kKeyTab && !EditFocused()) {
    MoveKeyFocus();
  } else if (key == kKeySpace && !EditFocused() && KeyFocus()) {
    ClickWithSpace(KeyFocus());
  } else {
    OEngine::OnKeyDown(key, modifiers);
  }
  return 0;
}

bool AFramedWnd::EditFocused() const {
  for (const OClipControl* control : controls) {
    if (control->focused) return true;
  }
  return false;
}

OClipControl* AFramedWnd::KeyFocus() const {
  if (keyFocus_ < 0 || keyFocus_ >= static_cast<int>(controls.size())) return nullptr;
  return controls[static_cast<size_t>(keyFocus_)];
}

void AFramedWnd::DropKeyFocus() {
  if (focusRing_) RemoveClip(focusRing_, true);
  focusRing_ = nullptr;
  keyFocus_ = -1;
}

void AFramedWnd::MoveKeyFocus() {
  const int count = static_cast<int>(controls.size());
  int next = keyFocus_;
  DropKeyFocus();
  for (int tries = 0; tries < count; ++tries) {
    next = (next + 1) % count;
    if (controls[static_cast<size_t>(next)]->visible) {
      keyFocus_ = next;
      break;
    }
  }
  const OClipControl* control = KeyFocus();
  if (!control) return;
  // A two-pixel ring just outside the control, keyed so that only the
  // ring itself is drawn. A control hit only on its visible pixels may
  // have a see-through margin in its picture: the ring goes round what
  // the player sees.
  constexpr int kRing = 2;
  constexpr graphics::Color kRingColor = 0xF2D66B;
  constexpr graphics::Color kKey = 0xFF00FF;
  graphics::Rect seen{0, 0, control->width, control->height};
  if (control->pixelExact) seen = VisibleBounds(*control);
  const int w = seen.right - seen.left + 2 * kRing;
  const int h = seen.bottom - seen.top + 2 * kRing;
  auto image = std::make_unique<graphics::OBitmap>();
  if (!image->Create(w, h, kKey)) return;
  image->fillColor = kRingColor;
  const graphics::Rect edges[] = {{0, 0, w, kRing}, {0, h - kRing, w, h}, {0, 0, kRing, h}, {w - kRing, 0, w, h}};
  for (const graphics::Rect& edge : edges) image->Fill(&edge);
  image->SetColorKey(kKey);
  auto ring = std::make_unique<graphics::OClip>();
  ring->AddFrame(std::move(image));
  ring->SetFrame(0);
  ring->stopped = true;
  ring->x = control->x + seen.left - kRing;
  ring->y = control->y + seen.top - kRing;
  ring->z = control->z - 1;
  focusRing_ = AddClip(std::move(ring));
  if (focusRing_) MarkClipArea(focusRing_);
}

void AFramedWnd::ClickWithSpace(OClipControl* control) {
  // Through the mouse's own road where the control's middle takes clicks,
  // so the dialog hears of it exactly as of a click (a radio group, a
  // switch that acts at once, a button some dialog answers on release).
  const int px = static_cast<int>(control->x) + control->width / 2;
  const int py = static_cast<int>(control->y) + control->height / 2;
  if (control->IsInside(px, py)) {
    OnLButtonDown(x + px, y + py);
    OnLButtonUp(x + px, y + py);
  } else if (!dynamic_cast<OClipCheckBox*>(control)) {
    PlayEffect(0);
    OnCommand(control);
  }
}

void AFramedWnd::OnCommand(OClipControl* control) {
  if (!control) return;
  if (control == ok_) {
    OnOk();
  } else if (control == cancel_) {
    OnCancel();
  }
}

std::unique_ptr<graphics::OClip> AFramedWnd::ShadowStrip(const OEngine* under, int left, int top,
                                                         int stripWidth, int stripHeight,
                                                         int darkX, int darkY) const {
  auto image = std::make_unique<graphics::OBitmap>();
  image->Create(stripWidth, stripHeight, 0x000000);
  // The pixels of the screen right under this strip of the dialog.
  if (under && under->bitmap) {
    image->Blit(under->bitmap.get(), under->x - (x + left), under->y - (y + top));
  }
  graphics::OBitmap overlay;
  overlay.Create(stripWidth, stripHeight, 0x000000);
  overlay.transparency = kShadowTransparency;
  image->Blit(&overlay, darkX, darkY);

  auto strip = std::make_unique<graphics::OClip>();
  strip->AddFrame(std::move(image));
  strip->SetFrame(0);
  strip->stopped = true;
  strip->x = left;
  strip->y = top;
  strip->z = kShadowDepth;
  return strip;
}

void AFramedWnd::Show(OEngine** currentSlot) {
  RemoveShadows();
  DropKeyFocus();
  const OEngine* under = currentSlot ? *currentSlot : nullptr;
  if (under == this) under = below;
  if (width > kShadow && height > kShadow) {
    bottomShadow_ = AddClip(ShadowStrip(under, 0, height - kShadow, width, kShadow, kShadow, 0));
    rightShadow_ = AddClip(ShadowStrip(under, width - kShadow, 0, kShadow, height, 0, kShadow));
  }
  OEngine::Show(currentSlot);
}

void AFramedWnd::RemoveShadows() {
  if (bottomShadow_) RemoveClip(bottomShadow_, true);
  if (rightShadow_) RemoveClip(rightShadow_, true);
  bottomShadow_ = nullptr;
  rightShadow_ = nullptr;
}

void AFramedWnd::Close(int result) {
  RemoveShadows();
  DropKeyFocus();
  OEngine::Close(result);
}

}  // namespace engine
