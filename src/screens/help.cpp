// The help dialog.
#include "screens/help.h"

#include <cstdio>

#include "graphics/scale.h"
#include "platform/keys.h"
#include "screens/parts.h"
#include "store/keys.h"
#include "text/scroll_text.h"
#include "text/text_box.h"

namespace screens {

namespace {

// Shows a scrolling text inside a framed dialog and divides the input between the two. The
// constructor builds the text view from the host's shared clips, and Init adds the frame and the
// OK picture. Mouse and key handlers pass events to the view as well as to a base class, while
// each Tick lets the view update after the dialog.
constexpr int kHelpFrame = 0;
constexpr int kOkButton = 22;
constexpr int kUpButton = 8;
constexpr int kDownButton = 9;
constexpr int kThumbButton = 15;
constexpr int kTrackButton = 19;
constexpr int kTrackHeight = 260;

constexpr int kViewX = 30;
constexpr int kViewY = 70;
constexpr int kViewDepth = -10;
constexpr int kViewWidthLess = 48;
constexpr int kViewMargin = 5;
constexpr int kScrollStep = 15;
constexpr int kOkFromBottom = 30;
constexpr double kOkDepth = -10;

graphics::TextStyle HelpStyle() {
  graphics::TextStyle style;
  style.textColor = 0x00FF00;
  style.backColor = 0x001400;
  style.flags = 0;
  style.charSet = 1;
  style.pointSize = 14;
  std::snprintf(style.faceName, sizeof style.faceName, "%s", "Times new roman");
  return style;
}

// The track: the first picture of the track button stretched to the
// track's height.
std::unique_ptr<graphics::OClip> TrackClip(const graphics::OClip* source) {
  // Returned without a frame if the source is null, has no picture or cannot be scaled.
  auto track = std::make_unique<graphics::OClip>();
  const graphics::OClip* holder = source;
  // The picture may sit several levels down, so this follows the first sequence of each clip until
  // one holds frames.
  while (holder && holder->frames.empty() && !holder->sequences.empty()) {
    holder = holder->sequences.front().get();
  }
  if (!holder || holder->frames.empty()) return track;
  auto scaled = graphics::ScaleBitmap(*holder->frames.front(), source->width, kTrackHeight);
  if (scaled) track->AddFrame(std::move(scaled));
  return track;
}

}  // namespace

AHelpDialog::AHelpDialog(OWindow* owner, ScreenHost& host, int x, int y, int width, int height)
    : AFramedWnd(owner, x, y, width, height), host_(host) {
  // Starts without a picture; Init copies one into it.
  SetOkControl(CopyButton(nullptr, true));
  // The track clip and the style are locals that die with the constructor, so the view must take
  // what it needs from them while it is being built.
  const auto track = TrackClip(host_.ButtonClip(kTrackButton));
  const graphics::TextStyle style = HelpStyle();
  // The scroll buttons sit above and below the track, which leaves the
  // thumb the longest travel.
  view_ = std::make_unique<text::AFileView>(
      this, kViewX, kViewY, kViewDepth, width - kViewWidthLess, host_.ButtonClip(kUpButton),
      host_.ButtonClip(kDownButton), host_.ButtonClip(kThumbButton), track.get(), nullptr, &style,
      text::kAlignJustify, true, 0x000000, kViewMargin, kViewMargin, kViewMargin, kViewMargin,
      true, kHelpFile, store::kHelpKey);
  view_->autoScrollStep = kScrollStep;
  view_->SetPixelMode(true);
}

// Defined here because the header only declares AFileView, and unique_ptr needs the complete type
// to delete it.
AHelpDialog::~AHelpDialog() = default;

bool AHelpDialog::Init() {
  FrameClip()->CopyFrom(host_.FrameClip(kHelpFrame), 0);
  engine::OClipControl* ok = OkControl();
  ok->CopyFrom(host_.ButtonClip(kOkButton), 0);
  // Follows the copy because it uses the button's size: in a dialog 400 high, a button 40 high
  // lands at 400 - 40 - 30 = 330.
  Place(ok, Centred(width, ok->width), height - ok->height - kOkFromBottom, kOkDepth);
  AFramedWnd::Init();
  SortClips();
  return true;
}

void AHelpDialog::Show(engine::OEngine** currentSlot) {
  view_->ScrollTo(0);
  AFramedWnd::Show(currentSlot);
}

void AHelpDialog::Tick(uint32_t elapsedMs) {
  AFramedWnd::Tick(elapsedMs);
  view_->Update();
}

int AHelpDialog::OnKeyDown(int key, int modifiers) {
  // Up and down scroll the text like the scroll bar's buttons; left and
  // right stay with the dialog.
  const bool dialogKey = key == platform::kKeyEnter || key == platform::kKeySpace ||
                         key == platform::kKeyLeft || key == platform::kKeyRight;
  if (dialogKey) return AFramedWnd::OnKeyDown(key, modifiers);
  view_->OnKeyDown(key);
  // Calls OEngine directly, passing over AFramedWnd's key handling, so Escape and the up and down
  // keys never reach it.
  OEngine::OnKeyDown(key, modifiers);
  return 0;
}

int AHelpDialog::OnKeyUp(int, int) {
  view_->OnKeyUp();
  return 0;
}

engine::OClipControl* AHelpDialog::OnLButtonDown(int x, int y) {
  engine::OClipControl* hit = OEngine::OnLButtonDown(x, y);
  // Passed on even when nothing was hit, so the view must accept a null control.
  view_->OnPress(hit);
  return hit;
}

engine::OClipControl* AHelpDialog::OnLButtonUp(int x, int y) {
  engine::OClipControl* hit = AFramedWnd::OnLButtonUp(x, y);
  // Sent wherever the pointer is, so a press ends even when the button is let go off the control.
  view_->OnRelease();
  return hit;
}

void AHelpDialog::OnMouseWheel(int, int, int notches) { view_->OnWheel(notches); }

void AHelpDialog::OnCommand(engine::OClipControl* control) {
  AFramedWnd::OnCommand(control);
  // Gives the view a complete press in one call; Update has to run before OnRelease ends the
  // press.
  view_->OnPress(control);
  view_->Update();
  view_->OnRelease();
}

}  // namespace screens
