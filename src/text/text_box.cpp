// The scrolling text box and the file view: the scroll bar's layout, the
// thumb that follows the position (and the position that follows a dragged
// thumb), keys and buttons, and loading a file's text.
#include "text/text_box.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <type_traits>
#include <utility>

#include "engine/window.h"
#include "locale/catalogue.h"
#include "locale/data_file.h"
#include "store/enciphered.h"
#include "store/notice.h"

namespace text {

using graphics::Color;
using graphics::OClip;
using graphics::TextStyle;

namespace {

// Extra room right of the thumb where a press on the track still pages.
constexpr int kTrackHitSlack = 20;

// Always returns a part, so the constructor can set positions without null checks; a null source
// just leaves it default-constructed. T picks what the copy becomes: the same kind of source clip
// can end up as a plain clip or a button.
template <class T>
std::unique_ptr<T> CopyOf(const OClip* source) {
  auto part = std::make_unique<T>();
  if (source) part->CopyFrom(source, 0);
  return part;
}

// Centred on the track.
double CentredX(const OClip& track, const OClip& part) {
  return track.x + (track.width - part.width) / 2;
}

}  // namespace

// The raw pointer is taken before the move, because ownership goes either to the panel or to
// unshown_ and the box keeps using the part in both cases. Without a panel every part lands in
// unshown_.
template <class T>
T* ATextBox::Adopt(std::unique_ptr<T> part) {
  T* raw = part.get();
  if (panel_ && engine::OEngine::Accepts(*part)) {
    // Decided at compile time by the part's type: buttons are registered as controls, the track,
    // frame and text as plain clips. The destructor has to pair each part with the matching remove
    // call.
    if constexpr (std::is_base_of_v<engine::OClipControl, T>) {
      panel_->AddControl(std::move(part));
    } else {
      panel_->AddClip(std::move(part));
    }
  } else {
    unshown_.push_back(std::move(part));
  }
  return raw;
}

ATextBox::ATextBox(engine::OEngine* panel, int x, int y, int z, int width, const OClip* upClip,
                   const OClip* downClip, const OClip* thumbClip, const OClip* trackClip,
                   const OClip* frameClip, std::string_view text, const TextStyle* style,
                   int alignment, bool shadow, Color shadowColor, int topMargin, int leftMargin,
                   int bottomMargin, int rightMargin, bool buttonsOutside)
    : panel_(panel),
      x_(x),
      y_(y),
      z_(z),
      width_(width),
      topMargin_(topMargin),
      leftMargin_(leftMargin),
      bottomMargin_(bottomMargin),
      rightMargin_(rightMargin) {
  auto track = CopyOf<OClip>(trackClip);
  auto up = CopyOf<engine::OClipButton>(upClip);
  auto down = CopyOf<engine::OClipButton>(downClip);
  auto thumb = CopyOf<engine::OClipButton>(thumbClip);
  std::unique_ptr<OClip> frame;
  if (frameClip) frame = CopyOf<OClip>(frameClip);

  // The track is placed first because the other parts take their positions from it. With y = 100,
  // buttons 20 high and a track of 200, outside buttons give track 120, down button 320 and height
  // 240; inside buttons give track 100, down button 280 and height 200.
  track->x = x + width - track->width - 1;
  track->y = buttonsOutside ? y + up->height : y;
  track->z = z + 1;
  down->x = CentredX(*track, *down);
  down->y = buttonsOutside ? track->y + track->height : track->y + track->height - down->height;
  down->z = z - 1;
  height_ = buttonsOutside ? track->height + up->height + down->height : track->height;
  up->x = CentredX(*track, *up);
  up->y = y;
  up->z = z - 1;
  thumb->x = CentredX(*track, *thumb);
  thumb->y = up->y + up->height;
  thumb->z = z - 1;
  if (frame) {
    frame->x = x;
    frame->y = y;
    frame->z = z;
  }
  auto scrollText = std::make_unique<AScrollText>(
      style, x + leftMargin, y + topMargin, width - track->width - leftMargin - rightMargin,
      height_ - topMargin - bottomMargin, text, alignment, shadow, shadowColor);
  scrollText->z = z - 1;

  track_ = Adopt(std::move(track));
  up_ = Adopt(std::move(up));
  down_ = Adopt(std::move(down));
  text_ = Adopt(std::move(scrollText));
  thumb_ = Adopt(std::move(thumb));
  if (frame) frame_ = Adopt(std::move(frame));
  if (panel_) panel_->SortClips();
  autoScrollStep = kAutoScrollStep;
}

// Parts the panel refused are not in it, hence the Contains tests; those are freed with unshown_.
// Without a panel that holds for every part.
ATextBox::~ATextBox() {
  if (!panel_) return;
  auto removeClip = [this](OClip* clip) {
    if (clip && panel_->Contains(clip)) panel_->RemoveClip(clip, true);
  };
  auto removeControl = [this](engine::OClipControl* control) {
    if (control && panel_->Contains(control)) panel_->RemoveControl(control, true);
  };
  removeClip(track_);
  removeControl(up_);
  removeControl(down_);
  removeClip(text_);
  removeControl(thumb_);
  removeClip(frame_);
}

int ATextBox::ThumbTop() const { return static_cast<int>(up_->y + up_->height); }

// With the up button ending at 120, the down button at 280 and a thumb 30 high, the travel is 280
// - 120 - 30 = 130. It is zero or negative when the buttons leave no room, which callers must
// check before dividing by it.
int ATextBox::ThumbTravel() const {
  return static_cast<int>(down_->y - ThumbTop() - thumb_->height);
}

// In pixels, a text 500 high in a box of 200 gives 300, and a text that fits gives 0. In lines, 40
// lines of which 12 fit from the top give 28.
int ATextBox::MaxPosition() const {
  if (pixelMode_) return std::max(0, text_->TotalTextHeight() - text_->height);
  return text_->LineCount() - text_->VisibleLineCount(0);
}

// Used as a divisor, so a result of 0 is replaced by 1.
int ATextBox::Range(int visibleFrom) const {
  if (pixelMode_) {
    const int range = text_->TotalTextHeight() - text_->height;
    return range > 0 ? range : 1;
  }
  const int range = text_->LineCount() - text_->VisibleLineCount(visibleFrom);
  return range != 0 ? range : 1;
}

// The depth is one below that of the buttons and the text, which sit at z_ - 1, so the thumb does
// not share a depth with them.
void ATextBox::MoveThumbTo(double y) {
  thumb_->y = y;
  thumb_->z = z_ - 2;
}

// Scales the position to the travel: position 150 of a range of 300 with a travel of 130 puts the
// thumb 65 pixels below its top. The product is taken in 64 bits because two large ints could
// overflow before the division.
void ATextBox::PlaceThumb(int visibleFrom) {
  const int travel = ThumbTravel();
  // Clips that leave the thumb no room to travel keep it at the top.
  const int64_t offset =
      travel > 0 ? int64_t{travel} * position_ / Range(visibleFrom) : 0;
  MoveThumbTo(static_cast<double>(ThumbTop() + offset));
}

// The inverse of PlaceThumb: 65 pixels down a travel of 130 with a span of 300 gives 150. The span
// is not forced positive here, so a text shorter than its box can yield a negative result; callers
// clamp it.
int ATextBox::PositionFromThumb() const {
  const int travel = ThumbTravel();
  if (travel <= 0) return position_;
  const int64_t span = pixelMode_
                           ? int64_t{text_->TotalTextHeight()} - text_->height
                           : int64_t{text_->LineCount()} - text_->VisibleLineCount(position_);
  const int64_t moved = static_cast<int64_t>(thumb_->y) - ThumbTop();
  return static_cast<int>(span * moved / travel);
}

bool ATextBox::Cursor(int& cx, int& cy) const {
  const OWindow* window = panel_ ? panel_->Window() : nullptr;
  if (!window) return false;
  // INT_MIN marks the coordinates as not filled in, so a call that leaves them alone is noticed.
  // The test must come before the panel's origin is subtracted.
  cx = INT_MIN;
  cy = INT_MIN;
  window->GetCursorPos(cx, cy);
  if (cx == INT_MIN || cy == INT_MIN) return false;
  cx -= panel_->x;
  cy -= panel_->y;
  return true;
}

// Every change of position by wheel, page, button or drag goes through here, so callers may pass
// values past either end.
void ATextBox::ScrollTo(int position) {
  position = std::max(position, 0);
  position = std::min(position, MaxPosition());
  position_ = position;
  PlaceThumb(0);
  text_->RenderText(position_, pixelMode_);
}

// Positive notches scroll up: with a step of 5, one notch takes position 40 to 25, and -1 takes it
// to 55. The 64-bit clamp keeps the result within int before it is narrowed.
void ATextBox::OnWheel(int notches) {
  const int64_t step = int64_t{kWheelSteps} * autoScrollStep;
  const int64_t target = std::clamp<int64_t>(position_ - notches * step, 0, INT_MAX);
  ScrollTo(static_cast<int>(target));
}

void ATextBox::Page(bool down) {
  const int step = pixelMode_ ? text_->height : text_->VisibleLineCount(position_);
  ScrollTo(down ? position_ + step : position_ - step);
}

// The order matters: the layout measures with the style set first, and ScrollTo needs the new
// lines to find the largest position.
void ATextBox::SetText(std::string_view text, int alignment, const TextStyle& style, bool shadow,
                       Color shadowColor) {
  text_->SetTextStyle(style, shadowColor);
  text_->SetShadow(shadow);
  text_->ParseText(text, alignment, false);
  ScrollTo(0);
}

void ATextBox::Update() {
  if (dragging_) {
    int cx = 0, cy = 0;
    const int travel = ThumbTravel();
    // The drag follows the cursor only within a band around the bar. For a box 300 wide with a 16
    // pixel thumb at x = 280 that is 130 to 312; outside it the thumb stays put but the drag goes
    // on.
    if (travel > 0 && Cursor(cx, cy) && cx >= thumb_->x - width_ / 2 &&
        cx <= thumb_->x + 2 * thumb_->width) {
      const int top = ThumbTop();
      const int bottom = static_cast<int>(down_->y - thumb_->height);
      // The thumb's top goes to the cursor itself, not to the point where it was grabbed. The
      // inner max keeps the bounds ordered, as std::clamp requires.
      MoveThumbTo(std::clamp(cy, top, std::max(top, bottom)));
      const int position = PositionFromThumb();
      // ScrollTo places the thumb again from the rounded position, so it may settle a pixel or so
      // off the cursor. An unchanged position skips the redraw.
      if (position != position_) ScrollTo(position);
    }
  } else {
    PlaceThumb(position_);
  }
  if (autoScroll_ == kScrollUp) ScrollTo(position_ - autoScrollStep);
  if (autoScroll_ == kScrollDown) ScrollTo(position_ + autoScrollStep);
}

// The arrows only set a direction; Update does the moving, one step per call, until OnKeyUp or
// OnRelease clears it. Page keys act at once.
void ATextBox::OnKeyDown(int key) {
  switch (key) {
    case kKeyUp:
      autoScroll_ = kScrollUp;
      break;
    case kKeyDown:
      autoScroll_ = kScrollDown;
      break;
    case kKeyPageDown:
      Page(true);
      break;
    case kKeyPageUp:
      Page(false);
      break;
    default:
      break;
  }
}

void ATextBox::OnKeyUp() { autoScroll_ = kScrollNone; }

void ATextBox::OnPress(OClip* clip) {
  // No clip at all is a press on no control, such as one on the track
  // (which takes no input of its own): it pages like any other.
  if (clip == thumb_) {
    dragging_ = true;
  } else if (clip == down_) {
    autoScroll_ = kScrollDown;
  } else if (clip == up_) {
    autoScroll_ = kScrollUp;
  } else {
    int cx = 0, cy = 0;
    if (!Cursor(cx, cy)) return;
    // The hit area is the thumb's column plus the slack on its right, between the two buttons.
    // Presses elsewhere do nothing.
    if (cx >= thumb_->x && cx <= thumb_->x + thumb_->width + kTrackHitSlack &&
        cy >= ThumbTop() && cy < down_->y) {
      Page(cy > thumb_->y);
    }
  }
}

void ATextBox::OnRelease() {
  if (dragging_) {
    // A thumb let go where it cannot point (a text shorter than its box)
    // still leaves a position the scrolling could have reached.
    position_ = std::clamp(PositionFromThumb(), 0, std::max(0, MaxPosition()));
    // From here on Update places the thumb from position_ again.
    dragging_ = false;
    text_->RenderText(position_, pixelMode_);
    if (panel_) panel_->RedrawAll();
  }
  autoScroll_ = kScrollNone;
}

void ATextBox::OnIdle() {}

// ---------------------------------------------------------------------------
// File view

bool ReadPlainTextFile(const std::string& fileName, std::string& text) {
  // With an error code, a failing check returns false instead of throwing. `text` is written only
  // on success.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return false;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::string out;
  std::string word;
  while (in >> word) {
    // The first comparison is with a backslash followed by an n, typed as a word of its own. Real
    // newlines are whitespace to >> and vanish, so "one", newline, "two \n three" becomes "one two
    // <br> three ".
    out += word == "\\n" || word == "<br>" ? std::string("<br>") : word;
    out += ' ';
  }
  text = std::move(out);
  return true;
}

AFileView::AFileView(engine::OEngine* panel, int x, int y, int z, int width, const OClip* upClip,
                     const OClip* downClip, const OClip* thumbClip, const OClip* trackClip,
                     const OClip* frameClip, const TextStyle* style, int alignment, bool shadow,
                     Color shadowColor, int topMargin, int leftMargin, int bottomMargin,
                     int rightMargin, bool buttonsOutside, std::string fileName, std::string key)
    : ATextBox(panel, x, y, z, width, upClip, downClip, thumbClip, trackClip, frameClip, "", style,
               alignment, shadow, shadowColor, topMargin, leftMargin, bottomMargin, rightMargin,
               buttonsOutside),
      fileName_(std::move(fileName)),
      key_(std::move(key)) {
  // Loading still runs in line mode, which does no harm because it ends at position 0, the same
  // place in both modes.
  Load();
  SetPixelMode(true);
}

void AFileView::Load() {
  std::string content;
  if (!key_.empty()) {
    if (!store::ReadEncipheredFile(locale::DataFile(fileName_), content, key_)) {
      store::WarnDataFile(fileName_, "a notice shows in place of its text");
      content = locale::Tr(kInvalidFileText);
    }
    // Only "<br>" breaks lines in an enciphered text.
    std::replace(content.begin(), content.end(), '\n', ' ');
  } else if (fileName_.empty() || !ReadPlainTextFile(locale::DataFile(fileName_).string(), content)) {
    // An empty name shows the notice without a warning, since there is no file to name in it.
    if (!fileName_.empty()) store::WarnDataFile(fileName_, "a notice shows in place of its text");
    content = locale::Tr(kInvalidFileNameText);
  }
  AScrollText* text = Text();
  // A copy, because SetText assigns to the very style that PrimaryStyle refers to.
  const TextStyle style = text->PrimaryStyle();
  // SetText alone would keep the pictures defined by the earlier text; this drops them as well.
  text->ClearText();
  SetText(content, kAlignJustify, style, text->Shadow(), text->ShadowColor());
}

}  // namespace text
