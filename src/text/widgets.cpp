// The level bar, the radio group and the number display.
#include "text/widgets.h"

#include <algorithm>

#include "graphics/random.h"
#include "store/notice.h"

namespace text {

using engine::OClipCheckBox;
using engine::OClipControl;
using graphics::OClip;

namespace {

// Hands a new box to the panel; one the panel refuses stays with the
// widget, so that the widget's pointer to it stays good.
void AddBox(engine::OEngine* panel, std::unique_ptr<OClipCheckBox> box,
            std::vector<std::unique_ptr<OClipCheckBox>>& unshown) {
  if (panel && engine::OEngine::Accepts(*box)) {
    panel->AddControl(std::move(box));
  } else {
    unshown.push_back(std::move(box));
  }
}

// Compares addresses only, and gives -1 for a control that is not in the list, which is how the
// OnClick methods recognise foreign controls.
int IndexOf(const std::vector<OClipCheckBox*>& boxes, const OClipControl* control) {
  auto it = std::find(boxes.begin(), boxes.end(), control);
  return it == boxes.end() ? -1 : static_cast<int>(it - boxes.begin());
}

// Without a panel the boxes all sit in the widget's unshown list and are freed with it, so there
// is nothing to take off.
void RemoveBoxes(engine::OEngine* panel, std::vector<OClipCheckBox*>& boxes) {
  if (!panel) return;
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) panel->RemoveControl(*it, true);
  boxes.clear();
}

// Frames of the sequence a digit shows now (of the digit itself when it
// has no sequences).
int FramesShown(const OClip& digit) {
  // A clip without sequences counts its own frames; a current sequence outside the list counts as
  // 0 frames.
  if (digit.sequences.empty()) return digit.frameCount;
  const int sequence = digit.currentSequence;
  if (sequence < 0 || sequence >= static_cast<int>(digit.sequences.size())) return 0;
  return digit.sequences[sequence]->frameCount;
}

int FramesOf(const OClip& digit, int sequence) {
  if (digit.sequences.empty()) return digit.frameCount;
  if (sequence < 0 || sequence >= static_cast<int>(digit.sequences.size())) return 0;
  return digit.sequences[sequence]->frameCount;
}

// A frame to roll from: any but the last of `frames`, which is the resting
// digit. A sequence of one frame (or none) starts at its only frame.
int RandomFrame(int frames) { return frames <= 1 ? 0 : graphics::Rand() % (frames - 1); }

}  // namespace

// ---------------------------------------------------------------------------
// Level bar

AProgressBar::AProgressBar(engine::OEngine* panel, int boxCount, int x, int y, int z, int spacing,
                           const OClip* templateClip)
    : panel_(panel), x_(x), y_(y), z_(z) {
  // The spacing comes before each box, the first included: with x = 100, spacing 4 and boxes 20
  // wide they stand at 104, 128 and 152, and runningWidth_ ends at 72.
  for (int i = 0; i < boxCount; ++i) {
    auto box = std::make_unique<OClipCheckBox>();
    box->CopyFrom(templateClip, 0);
    box->x = x_ + runningWidth_ + spacing;
    box->y = y_;
    box->z = z_;
    box->SetChecked(false);
    runningWidth_ += spacing + box->width;
    // The pointer must be stored before AddBox, which moves the box away to its owner.
    boxes_.push_back(box.get());
    AddBox(panel_, std::move(box), unshown_);
  }
}

AProgressBar::~AProgressBar() { RemoveBoxes(panel_, boxes_); }

// `level` is the index of the last checked box: 2 checks the first three, and -1 clears them all.
// A level above the box count is ignored and leaves level_ as it was.
void AProgressBar::SetLevel(int level) {
  if (level > static_cast<int>(boxes_.size())) return;
  for (size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->SetChecked(static_cast<int>(i) <= level);
  level_ = level;
}

// False means the control is not one of this bar's boxes, so the caller can offer the click
// elsewhere. A click gives at least level 0, with the first box checked.
bool AProgressBar::OnClick(OClipControl* control) {
  const int index = IndexOf(boxes_, control);
  if (index < 0) return false;
  SetLevel(index);
  return true;
}

// ---------------------------------------------------------------------------
// Radio group

ARadioGroup::ARadioGroup(engine::OEngine* panel, std::span<const OClip* const> templates, int x,
                         int y, int z, int spacing, std::span<const int> hitWidths, bool stacked)
    : panel_(panel), x_(x), y_(y), z_(z) {
  int heights = 0;
  for (size_t i = 0; i < templates.size(); ++i) {
    const OClip* source = templates[i];
    auto box = std::make_unique<OClipCheckBox>();
    box->CopyFrom(source, 0);
    if (stacked) {
      // The box's own height is added before it is placed, so boxes 20 high with spacing 5 stand
      // at y_ + 20, y_ + 45 and y_ + 70. Templates of different heights stack correctly because
      // the heights are summed.
      heights += box->height;
      box->x = x_;
      box->y = y_ + heights + static_cast<int>(i) * spacing;
      box->z = z_;
    } else if (source) {
      // Unstacked boxes keep the places of their templates, so x_, y_ and the spacing play no part
      // in this case.
      box->x = source->x;
      box->y = source->y;
      box->z = source->z;
    }
    // Kept because `box` is empty after the move into AddBox, while the hit width is still to be
    // set afterwards.
    OClipCheckBox* raw = box.get();
    boxes_.push_back(raw);
    AddBox(panel_, std::move(box), unshown_);
    // Fewer widths than boxes leave the rest their own widths.
    if (i < hitWidths.size()) raw->width = hitWidths[i];
  }
}

ARadioGroup::~ARadioGroup() { RemoveBoxes(panel_, boxes_); }

// An index out of range leaves the selection alone. Clearing every box first ensures that exactly
// one is checked, whatever state the boxes were in.
void ARadioGroup::Select(int index) {
  if (index < 0 || index >= static_cast<int>(boxes_.size())) return;
  for (OClipCheckBox* box : boxes_) box->SetChecked(false);
  boxes_[index]->SetChecked(true);
  selected_ = index;
}

bool ARadioGroup::OnClick(OClipControl* control) {
  const int index = IndexOf(boxes_, control);
  if (index < 0) return false;
  Select(index);
  return true;
}

// ---------------------------------------------------------------------------
// Number display

AClipNum::AClipNum(engine::OEngine* panel, const OClip* digitClip, int value, int digitCount,
                   double x, double y, int spacing, double z)
    : x_(x), y_(y), z_(z), digitCount_(digitCount), panel_(panel),
      template_(std::make_unique<OClip>()), spacing_(spacing) {
  // A null clip leaves the template default-constructed; Build still makes digitCount digits from
  // it.
  if (digitClip) template_->CopyFrom(digitClip, 0);
  Build(value);
}

AClipNum::AClipNum(engine::OEngine* panel, const std::filesystem::path& digitFile, int value,
                   int digitCount, double x, double y, int spacing, double z)
    : x_(x), y_(y), z_(z), digitCount_(digitCount), panel_(panel),
      template_(std::make_unique<OClip>()), spacing_(spacing) {
  // A failed load only warns. Build runs all the same, so the digit list has its full length for
  // SetValue.
  if (!template_->Load(digitFile)) {
    store::WarnDataFile(digitFile.generic_string(), "the score shows no digits");
  }
  Build(value);
}

// Called once, from the constructors, since it appends to digits_. SetValue comes after the loop
// because it works on the finished list.
void AClipNum::Build(int value) {
  double at = static_cast<int>(std::clamp(x_, -1e9, 1e9));
  for (int i = 0; i < digitCount_; ++i) {
    auto digit = std::make_unique<OClip>(*template_, 0);
    digit->x = at;
    digit->y = y_;
    digit->z = z_;
    digit->SetFrame(0, 0);
    at += digit->width + spacing_;
    digits_.push_back(digit.get());
    if (panel_ && engine::OEngine::Accepts(*digit)) {
      panel_->AddClip(std::move(digit));
    } else {
      unshown_.push_back(std::move(digit));
    }
  }
  // Takes off the spacing added after the last digit: three digits 10 wide with spacing 2 from x =
  // 50 end at 86, which gives a width of 34.
  totalWidth_ = at - x_ - spacing_;
  height_ = template_->height;
  SetValue(value, false);
  visible_ = true;
}

AClipNum::~AClipNum() {
  if (panel_) {
    for (auto it = digits_.rbegin(); it != digits_.rend(); ++it) panel_->RemoveClip(*it, true);
  }
  digits_.clear();
}

// Fills the digits from the right, taking v % 10 and then dividing. Without animation 42 in four
// digits shows 0042. The return value is what did not fit: 1234 in three digits shows 234 and
// returns 1.
int AClipNum::SetValue(int value, bool animate) {
  int v = value;
  for (int i = static_cast<int>(digits_.size()) - 1; i >= 0; --i) {
    OClip& digit = *digits_[i];
    // The place is worked out from x_ on each call: digit 2, 10 wide with spacing 2 and x_ = 50,
    // stands at 74.
    digit.x = x_ + i * (digit.width + spacing_);
    digit.y = y_;
    digit.z = z_;
    // Counted before the switch: the roll starts from a frame of what the
    // digit showed so far.
    const int frames = FramesShown(digit);
    if (!animate) {
      digit.stopped = false;
      digit.SetFrame(0, v % 10);
    } else if (v != 0) {
      // The test is on the value still left, not on the digit, so the 0 in 105 rolls like its
      // neighbours and only zeros in front of the number rest. An animated value of 0 rests every
      // digit.
      digit.stopped = false;
      digit.SetFrame(RandomFrame(frames), v % 10);
    } else {
      // A leading zero rests.
      digit.SetFrame(FramesOf(digit, 0) - 1, 0);
      digit.stopped = true;
    }
    v /= 10;
  }
  return v;
}

void AClipNum::SetSpinning(bool on) {
  for (OClip* digit : digits_) {
    // Counted per digit, as the digits may be showing sequences of different lengths.
    const int frames = FramesShown(*digit);
    if (on) {
      digit->stopped = false;
      digit->SetFrame(RandomFrame(frames), -1);
    } else {
      // The last frame is the resting digit, so stopping there leaves a readable number.
      digit->SetFrame(frames - 1, -1);
      digit->stopped = true;
    }
  }
}

void AClipNum::SetVisible(bool visible) {
  for (OClip* digit : digits_) {
    if (panel_) {
      // The panel is told about digits it holds; without one the flag is set directly.
      panel_->SetClipVisible(digit, visible);
    } else {
      digit->visible = visible;
    }
  }
  visible_ = visible;
}

}  // namespace text
