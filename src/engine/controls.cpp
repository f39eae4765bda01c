// The clip controls: hit testing, the image states of buttons and check
// boxes, and the one-line text edit with its cursor, scrolling and caret.
#include "engine/controls.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/host.h"
#include "platform/charset.h"

namespace engine {

using graphics::OBitmap;

namespace {
constexpr int kClickEffect = 0;
}  // namespace

// ---------------------------------------------------------------------------
// Control base

bool OClipControl::OnMouseMove(int, int, bool) { return false; }
bool OClipControl::OnLButtonDown(int, int) { return false; }
bool OClipControl::OnLButtonUp(int, int) { return false; }
void OClipControl::OnKeyDown(int, int) {}
void OClipControl::OnChar(int, int) {}
void OClipControl::SetFocus(bool) {}

bool OClipControl::IsInside(int px, int py) const {
  if (px < x || px > x + width || py < y || py > y + height) return false;
  if (!pixelExact) return true;
  const OBitmap* image = currentImages.empty() ? nullptr : currentImages.front();
  if (!image) return false;
  // Positions of controls are whole numbers; a fraction would only move
  // the test by less than a pixel.
  const int ix = px - static_cast<int>(x) - image->xOffset;
  const int iy = py - static_cast<int>(y) - image->yOffset;
  if (ix < 0 || ix >= image->Width() || iy < 0 || iy >= image->Height()) return false;
  return image->PixelAt(ix, iy) != image->colorKey;
}

// ---------------------------------------------------------------------------
// Push button

bool OClipButton::OnMouseMove(int px, int py, bool buttonHeld) {
  if (IsInside(px, py) && visible) {
    const int wanted = armed && buttonHeld ? kPressed : kHover;
    if (currentSequence != wanted) SelectState(wanted);
    return true;
  }
  SetFocus(false);
  return false;
}

bool OClipButton::OnLButtonDown(int px, int py) {
  if (IsInside(px, py) && visible) {
    if (sequences.size() < 2) {
      Restart();
    } else {
      SelectState(kPressed);
    }
    armed = true;
    return true;
  }
  // The panel disarms it at the release.
  Restart();
  return false;
}

bool OClipButton::OnLButtonUp(int px, int py) { return OnMouseMove(px, py, false); }

void OClipButton::SetFocus(bool focus) {
  if (focus) {
    if (focused) return;
    if (currentSequence != kHover) SelectState(kHover);
    highlighted = true;
    return;
  }
  if (currentSequence != kNormal) SelectState(kNormal);
  highlighted = false;
}

// ---------------------------------------------------------------------------
// Check box

OClipCheckBox::OClipCheckBox() { AddFrame(std::make_unique<OBitmap>()); }

void OClipCheckBox::SetChecked(bool checked) {
  checked_ = checked;
  SelectState(CheckedState());
}

bool OClipCheckBox::OnMouseMove(int px, int py, bool buttonHeld) {
  if (IsInside(px, py)) {
    if (!HasSixStates()) {
      SelectState(CheckedState());
    } else if (!buttonHeld) {
      SelectState(checked_ ? kHoverChecked : kHoverUnchecked);
    }
    return true;
  }
  SelectState(CheckedState());
  return false;
}

bool OClipCheckBox::OnLButtonDown(int px, int py) {
  if (IsInside(px, py)) {
    if (!HasSixStates()) {
      SelectState(CheckedState());
    } else {
      SelectState(checked_ ? kPressedChecked : kPressedUnchecked);
    }
    return true;
  }
  SelectState(CheckedState());
  return false;
}

bool OClipCheckBox::OnLButtonUp(int px, int py) {
  if (IsInside(px, py)) {
    const bool wasChecked = checked_;
    checked_ = !checked_;
    if (!HasSixStates()) {
      SelectState(CheckedState());
    } else {
      // Still pressed, now showing the state it toggled to.
      SelectState(wasChecked ? kPressedUnchecked : kPressedChecked);
    }
    return true;
  }
  SelectState(CheckedState());
  return false;
}

void OClipCheckBox::OnKeyDown(int, int) { SetChecked(!checked_); }

// ---------------------------------------------------------------------------
// Text edit

namespace {

// One blink for all edits: every edit's tick feeds the same accumulator,
// and when it runs over, every edit's caret swaps at once, so the carets on
// one screen always show and hide together.
struct CaretBlink {
  uint32_t accumulated = 0;
  std::vector<OClipEdit*> edits;  // every edit that exists
};

CaretBlink& Blink() {
  static CaretBlink blink;
  return blink;
}

// Text is measured on a bitmap of its own, since an edit's text image may
// not exist yet when the first character is typed.
OBitmap& Ruler() {
  static OBitmap ruler(1, 1);
  return ruler;
}

}  // namespace

void OClipEdit::RestartCaretBlink() { Blink().accumulated = 0; }

OClipEdit::OClipEdit()
    : style(graphics::CurrentTextStyle()),
      textImage_(std::make_unique<OBitmap>()),
      caretImage_(std::make_unique<OBitmap>()) {
  Blink().edits.push_back(this);
}

OClipEdit::~OClipEdit() {
  std::vector<OClipEdit*>& edits = Blink().edits;
  edits.erase(std::remove(edits.begin(), edits.end(), this), edits.end());
}

void OClipEdit::AttachImages() {
  currentImages.push_back(textImage_.get());
  // Reloading a focused edit keeps its caret on screen.
  if (caretShown_) currentImages.push_back(caretImage_.get());
  areaWidth = width;
  areaHeight = height;
}

bool OClipEdit::Load(const std::filesystem::path& path) {
  const bool loaded = OClip::Load(path);
  AttachImages();
  return loaded;
}

void OClipEdit::CopyFrom(const graphics::OClip* other, int extra) {
  OClip::CopyFrom(other, extra);
  // A refused copy leaves the clip as it was, images included.
  if (std::find(currentImages.begin(), currentImages.end(), textImage_.get()) == currentImages.end()) {
    AttachImages();
  }
}

void OClipEdit::SetText(const std::string& text) {
  text_ = text;
  const int length = static_cast<int>(text_.size());
  cursor_ = std::clamp(cursor_, 0, length);
  firstVisible_ = std::clamp(firstVisible_, 0, cursor_);
  RedrawText();
  if (caretShown_) PlaceCaret();
}

void OClipEdit::SetCursor(int cursor) {
  cursor_ = std::clamp(cursor, 0, static_cast<int>(text_.size()));
  firstVisible_ = std::min(firstVisible_, cursor_);
}

int OClipEdit::TextWidth() const {
  if (firstVisible_ >= cursor_) return 0;
  graphics::CurrentTextStyle() = style;
  int w = 0;
  int h = 0;
  const std::string part = text_.substr(static_cast<size_t>(firstVisible_),
                                        static_cast<size_t>(cursor_ - firstVisible_));
  if (!Ruler().MeasureText(part, w, h)) return 0;
  return w;
}

void OClipEdit::RedrawText() {
  const int w = std::max(1, areaWidth - leftMargin);
  const int h = std::max(1, areaHeight - topMargin);
  graphics::TextStyle drawn = style;
  if (flashMs_ > 0) std::swap(drawn.textColor, drawn.backColor);
  // Filled with the background colour, which then becomes the key: only
  // the glyphs show over the clip image. A refusal's flash is opaque.
  textImage_->Create(w, h, drawn.backColor & 0xFFFFFF);
  textImage_->xOffset = leftMargin;
  textImage_->yOffset = topMargin;
  graphics::CurrentTextStyle() = drawn;
  const size_t from = std::min(static_cast<size_t>(firstVisible_), text_.size());
  textImage_->DrawText(text_.substr(from), 0, 0);
  if (flashMs_ > 0) {
    textImage_->colorKey = -1;
  } else {
    textImage_->SetColorKey(-1);
  }
  redraw.lastVisible = false;
}

void OClipEdit::FillCaret(graphics::Color color) {
  caretColor_ = color;
  caretImage_->fillColor = color;
  caretImage_->Fill();
  caretImage_->colorKey = style.backColor & 0xFFFFFF;
}

void OClipEdit::PlaceCaret() {
  caretImage_->Create(2, std::max(1, style.pointSize), style.textColor & 0xFFFFFF);
  FillCaret(style.textColor & 0xFFFFFF);
  caretImage_->xOffset = leftMargin + (text_.empty() ? 0 : TextWidth());
  caretImage_->yOffset = topMargin + 3;
  redraw.lastVisible = false;
}

void OClipEdit::FitToEnd() {
  firstVisible_ = 0;
  // Bounded by the cursor: an area narrower than its margin would
  // otherwise never stop scrolling.
  while (firstVisible_ < cursor_ && TextWidth() > AvailableWidth()) ++firstVisible_;
  if (firstVisible_ > 0) --firstVisible_;
}

void OClipEdit::SetFocus(bool focus) {
  if (focus) {
    focused = true;
    if (!caretShown_) currentImages.push_back(caretImage_.get());
    cursor_ = 0;
    firstVisible_ = 0;
    caretShown_ = true;
    PlaceCaret();
    return;
  }
  focused = false;
  if (caretShown_) {
    auto it = std::find(currentImages.begin(), currentImages.end(), caretImage_.get());
    if (it != currentImages.end()) currentImages.erase(it);
  }
  caretShown_ = false;
}

bool OClipEdit::OnMouseMove(int px, int py, bool buttonHeld) {
  if (!buttonHeld && IsInside(px, py) && visible) {
    if (sequences.size() > 2 && currentSequence != kHover) SelectState(kHover);
    return true;
  }
  if (currentSequence != kNormal) SelectState(kNormal);
  return false;
}

bool OClipEdit::OnLButtonDown(int px, int py) {
  if (IsInside(px, py) && visible) {
    SetFocus(true);
    if (sequences.size() < 2) {
      Restart();
    } else {
      SelectState(kPressed);
    }
    return true;
  }
  SetFocus(false);
  Restart();
  return false;
}

void OClipEdit::OnKeyDown(int key, int) {
  const int length = static_cast<int>(text_.size());
  switch (key) {
    case kKeyLeft:
      if (cursor_ > 0) {
        if (cursor_ == firstVisible_) {
          --firstVisible_;
          RedrawText();
        }
        --cursor_;
      }
      break;
    case kKeyRight:
      if (cursor_ < length) {
        if (TextWidth() > AvailableWidth()) {
          ++firstVisible_;
          RedrawText();
        }
        ++cursor_;
      }
      break;
    case kKeyDelete:
      if (cursor_ < length) {
        text_.erase(static_cast<size_t>(cursor_), 1);
        RedrawText();
      }
      return;  // the caret stays where it is
    case kKeyHome:
      cursor_ = 0;
      firstVisible_ = 0;
      RedrawText();
      break;
    case kKeyEnd:
      cursor_ = length;
      FitToEnd();
      RedrawText();
      break;
    default:
      break;
  }
  PlaceCaret();
}

bool OClipEdit::Accepts(int ch) const {
  return ch >= 32 && ch <= 255 &&
         platform::CanDrawChar(graphics::FontRequestFor(style), static_cast<unsigned char>(ch));
}

void OClipEdit::OnChar(int ch, int) {
  if (ch == kKeyBackspace) {
    if (!text_.empty() && cursor_ > 0) {
      text_.erase(static_cast<size_t>(cursor_ - 1), 1);
      --cursor_;
      FitToEnd();
    }
  } else if (ch >= 32 || ch == platform::kCharRefused) {
    if (Accepts(ch) && static_cast<int>(text_.size()) < maxLength_) {
      text_.insert(text_.begin() + cursor_, static_cast<char>(ch));
      ++cursor_;
      if (TextWidth() > AvailableWidth()) ++firstVisible_;
    } else {
      // Dropping it unseen would leave the player wondering where the
      // letter went; typing makes no sound, so the click stands out too.
      ++refusals_;
      flashMs_ = kRefusedFlashMs;
      PlayEffect(kClickEffect);
    }
  }
  // Other control characters (Tab, Enter, Escape) are keys the panel
  // handles; they only redraw.
  RedrawText();
  PlaceCaret();
}

void OClipEdit::Tick(uint32_t elapsedMs) {
  if (flashMs_ > 0) {
    flashMs_ -= static_cast<int>(std::min<uint32_t>(elapsedMs, kRefusedFlashMs));
    if (flashMs_ <= 0) {
      flashMs_ = 0;
      RedrawText();
    }
  }
  if (!caretImage_->HasPixels()) return;
  CaretBlink& blink = Blink();
  blink.accumulated += elapsedMs;
  if (blink.accumulated <= static_cast<uint32_t>(kBlinkMs)) return;
  blink.accumulated = 0;
  for (OClipEdit* edit : blink.edits) edit->SwapCaret();
}

void OClipEdit::SwapCaret() {
  if (!caretImage_->HasPixels()) return;
  const graphics::Color text = style.textColor & 0xFFFFFF;
  const graphics::Color back = style.backColor & 0xFFFFFF;
  FillCaret(caretColor_ == text ? back : text);
  redraw.lastVisible = false;
}

}  // namespace engine
