// Small widgets built out of clips on a panel: a level bar (a row of check
// boxes), a radio group (check boxes of which one is selected) and a number
// display (one animated digit clip per decimal place). None draws itself:
// their clips live in the panel, which draws them and reports clicks back.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/engine.h"
#include "graphics/clip.h"

namespace text {

// A row of check boxes showing a level: boxes 0 to the level are checked.
class AProgressBar {
 public:
  // `boxCount` copies of `templateClip` side by side from (x + spacing, y),
  // `spacing` pixels apart, all unchecked, level 0.
  AProgressBar(engine::OEngine* panel, int boxCount, int x, int y, int z, int spacing,
               const graphics::OClip* templateClip);
  AProgressBar(const AProgressBar&) = delete;
  AProgressBar& operator=(const AProgressBar&) = delete;

  // The owning panel hands over every control it reports; true (and the
  // level set to the box's index) when it is one of the boxes.
  virtual bool OnClick(engine::OClipControl* control);
  // Takes the boxes off the panel and destroys them, last first.
  virtual ~AProgressBar();

  // Levels above the box count change nothing.
  void SetLevel(int level);
  int Level() const { return level_; }
  const std::vector<engine::OClipCheckBox*>& Boxes() const { return boxes_; }

 private:
  engine::OEngine* panel_;
  std::vector<engine::OClipCheckBox*> boxes_;
  int level_ = 0;
  int x_ = 0;
  int y_ = 0;
  int z_ = 0;
  int runningWidth_ = 0;  // spacing and box widths laid out so far
  // Boxes the panel would not take (an empty template) stay here, so the
  // pointers above never dangle.
  std::vector<std::unique_ptr<engine::OClipCheckBox>> unshown_;
};

// Check boxes of which exactly one is selected.
class ARadioGroup {
 public:
  // One box per template. Stacked: the boxes go down from (x, y), each one
  // box height plus `spacing` below the one before, the first already one
  // box height below y. Otherwise each box keeps its template's position
  // and depth. `hitWidths`, when given, set the boxes' clickable widths in
  // order. Nothing is selected on screen until Select.
  ARadioGroup(engine::OEngine* panel, std::span<const graphics::OClip* const> templates, int x,
              int y, int z, int spacing, std::span<const int> hitWidths = {}, bool stacked = false);
  ARadioGroup(const ARadioGroup&) = delete;
  ARadioGroup& operator=(const ARadioGroup&) = delete;

  // True (and that box selected) when the control is one of the boxes.
  virtual bool OnClick(engine::OClipControl* control);
  virtual ~ARadioGroup();

  // Out of range indices change nothing.
  void Select(int index);
  int Selected() const { return selected_; }
  const std::vector<engine::OClipCheckBox*>& Boxes() const { return boxes_; }

 private:
  engine::OEngine* panel_;
  int selected_ = 0;
  int x_ = 0;
  int y_ = 0;
  int z_ = 0;
  std::vector<engine::OClipCheckBox*> boxes_;
  std::vector<std::unique_ptr<engine::OClipCheckBox>> unshown_;
};

// A number shown with one digit clip per decimal place; sequence k of the
// digit clip shows the digit k, and its frames roll into it.
class AClipNum {
 public:
  // `digitClip` (or nothing) is copied as the template of `digitCount`
  // digits laid out from (x, y), `spacing` pixels apart (negative values
  // make them overlap), at depth z; then the value is shown.
  AClipNum(engine::OEngine* panel, const graphics::OClip* digitClip, int value, int digitCount,
           double x, double y, int spacing, double z);
  // The same with the template loaded from a clip file. When it cannot be
  // loaded the digits stay empty and are never shown.
  AClipNum(engine::OEngine* panel, const std::filesystem::path& digitFile, int value,
           int digitCount, double x, double y, int spacing, double z);
  AClipNum(const AClipNum&) = delete;
  AClipNum& operator=(const AClipNum&) = delete;
  // Takes the digits off the panel and destroys them, last first.
  virtual ~AClipNum();

  // Shows `value`, digits beyond the count cut off on the left; returns
  // what did not fit (0 when it all did). Animated, the significant digits
  // roll in from random frames while leading zeros rest.
  int SetValue(int value, bool animate);
  // On: every digit rolls from a random frame. Off: every digit rests on
  // the last frame of what it shows.
  void SetSpinning(bool on);
  void SetVisible(bool visible);

  const std::vector<graphics::OClip*>& Digits() const { return digits_; }
  double TotalWidth() const { return totalWidth_; }
  double Height() const { return height_; }
  bool Visible() const { return visible_; }

 private:
  void Build(int value);

  double x_ = 0;
  double y_ = 0;
  double totalWidth_ = 0;
  double height_ = 0;
  double z_ = 0;
  int digitCount_ = 0;
  bool visible_ = false;
  std::vector<graphics::OClip*> digits_;  // leftmost first
  engine::OEngine* panel_;
  std::unique_ptr<graphics::OClip> template_;
  int spacing_ = 0;
  std::vector<std::unique_ptr<graphics::OClip>> unshown_;
};

}  // namespace text
