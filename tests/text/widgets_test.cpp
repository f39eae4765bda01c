// The small widgets on a panel: the level bar, the radio group and the
// number display, with sprites made by the clip writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/panel_fixtures.h"
#include "graphics/random.h"
#include "text/widgets.h"

namespace {

using engine::OClipCheckBox;
using engine::OEngine;
using graphics::ClipFrameRecord;
using graphics::ClipDescription;
using graphics::OClip;
using panel_test::LoadClip;
using panel_test::PanelTest;
using panel_test::SolidClip;
using text::AClipNum;
using text::AProgressBar;
using text::ARadioGroup;

// The states keep the order of the boxes, so entry i belongs to box i. Comparing the whole row at
// once catches a box wrongly left checked as well as one wrongly left clear.
std::vector<bool> CheckedStates(const std::vector<OClipCheckBox*>& boxes) {
  std::vector<bool> out;
  for (const OClipCheckBox* box : boxes) out.push_back(box->Checked());
  return out;
}

// ---------------------------------------------------------------------------
// Level bar

class Bar : public PanelTest {
 protected:
  // The bar gets ten boxes from x 20, y 30 at depth -1 with a gap of 2, cut from a 12 x 12
  // template of two sequences. The base set-up comes first because the panel is built on the
  // fixture's window.
  void SetUp() override {
    PanelTest::SetUp();
    panel = std::make_unique<OEngine>(&window, 100, 100, 400, 100);
    box = LoadClip(SolidClip(12, 12, {{0x202020}, {0x00FF00}}));
    bar = std::make_unique<AProgressBar>(panel.get(), 10, 20, 30, -1, 2, box.get());
  }

  // The order of these members matters: they are destroyed from the last to the first, so the bar
  // takes its boxes off a panel that still exists.
  std::unique_ptr<OEngine> panel;
  std::unique_ptr<OClip> box;
  std::unique_ptr<AProgressBar> bar;
};

TEST_F(Bar, LaysOutItsBoxesInARow) {
  ASSERT_EQ(bar->Boxes().size(), 10u);
  EXPECT_EQ(panel->controls.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const OClipCheckBox* b = bar->Boxes()[i];
    // Each box takes its width of 12 plus the gap of 2, and one gap comes before the first: box 0
    // is at 22, box 1 at 36 and box 9 at 148.
    EXPECT_EQ(b->x, 20 + i * 14 + 2) << i;
    EXPECT_EQ(b->y, 30);
    EXPECT_EQ(b->z, -1);
    EXPECT_FALSE(b->Checked());
  }
  // A new bar reports level 0 with no box checked, whereas setting level 0 checks box 0.
  EXPECT_EQ(bar->Level(), 0);
}

// Level n checks boxes 0 to n, so level 3 means four boxes. The highest level accepted equals the
// number of boxes, here 10, although the last box has index 9.
TEST_F(Bar, LevelsChecksTheBoxesUpToIt) {
  bar->SetLevel(3);
  EXPECT_EQ(CheckedStates(bar->Boxes()),
            (std::vector<bool>{true, true, true, true, false, false, false, false, false, false}));
  // A click on a box sets the level to its index, and the boxes above it are cleared again.
  EXPECT_TRUE(bar->OnClick(bar->Boxes()[0]));
  EXPECT_EQ(bar->Level(), 0);
  EXPECT_EQ(CheckedStates(bar->Boxes()),
            (std::vector<bool>{true, false, false, false, false, false, false, false, false, false}));
  bar->SetLevel(10);
  EXPECT_EQ(CheckedStates(bar->Boxes()), std::vector<bool>(10, true));
  bar->SetLevel(11);
  EXPECT_EQ(bar->Level(), 10) << "too high: nothing changes";
  EXPECT_EQ(CheckedStates(bar->Boxes()), std::vector<bool>(10, true));
}

TEST_F(Bar, AClickThroughThePanelSetsTheLevel) {
  // Box 5 covers panel x 92..104; the panel sits at (100, 100).
  panel->OnLButtonDown(100 + 95, 100 + 35);
  // The release returns the control that was hit, and the test hands it on to the bar. Panel point
  // (95, 35) lies in box 5, whose rows run from 30 to 42. A null control, as after a click beside
  // all controls, is refused with false.
  engine::OClipControl* hit = panel->OnLButtonUp(100 + 95, 100 + 35);
  EXPECT_TRUE(bar->OnClick(hit));
  EXPECT_EQ(bar->Level(), 5);
  EXPECT_EQ(CheckedStates(bar->Boxes()),
            (std::vector<bool>{true, true, true, true, true, true, false, false, false, false}));
  EXPECT_FALSE(bar->OnClick(nullptr));
}

// The extra clip does not belong to the bar. It must still be there afterwards, which shows that
// the bar removes its own boxes and not everything on the panel.
TEST_F(Bar, LeavesThePanelWithItsBoxes) {
  panel->AddClip(panel_test::SolidClip(4, 4, 1));
  bar.reset();
  EXPECT_TRUE(panel->controls.empty());
  EXPECT_EQ(panel->clips.size(), 1u);
}

// A template without sequences still gives the bar its three boxes, and they keep their checked
// state, but none of them is added to the panel.
TEST_F(PanelTest, BarOfAnEmptyTemplateStaysOffThePanel) {
  OEngine panel(&window, 0, 0, 100, 100);
  OClip empty;
  AProgressBar bar(&panel, 3, 0, 0, 0, 0, &empty);
  EXPECT_TRUE(panel.clips.empty());
  bar.SetLevel(2);
  EXPECT_EQ(CheckedStates(bar.Boxes()), (std::vector<bool>{true, true, true}));
}

// ---------------------------------------------------------------------------
// Radio group

TEST_F(PanelTest, StackedRadioBoxesGoDownFromOneBoxBelowY) {
  OEngine panel(&window, 0, 0, 400, 300);
  auto box = LoadClip(SolidClip(20, 20, {{1}, {2}}));
  const OClip* templates[] = {box.get(), box.get(), box.get()};
  const int widths[] = {140, 90};
  // The boxes are 20 high with a gap of 4, so they step by 24, and the first starts one box height
  // below the given y of 100: 120, 144, 168. Only two widths are given for three boxes.
  ARadioGroup group(&panel, templates, 50, 100, -10, 4, widths, true);
  ASSERT_EQ(group.Boxes().size(), 3u);
  std::vector<double> ys;
  for (const OClipCheckBox* b : group.Boxes()) {
    ys.push_back(b->y);
    EXPECT_EQ(b->x, 50);
    EXPECT_EQ(b->z, -10);
  }
  EXPECT_EQ(ys, (std::vector<double>{120, 144, 168}));
  EXPECT_EQ(group.Boxes()[0]->width, 140);
  EXPECT_EQ(group.Boxes()[1]->width, 90);
  EXPECT_EQ(group.Boxes()[2]->width, 20) << "no width given: its own";
  EXPECT_EQ(CheckedStates(group.Boxes()), (std::vector<bool>{false, false, false}));
  // Index 0 is reported though no box is checked yet, so Selected() alone does not tell whether a
  // choice was made.
  EXPECT_EQ(group.Selected(), 0);
}

TEST_F(PanelTest, RadioSelectionIsExclusive) {
  OEngine panel(&window, 0, 0, 400, 300);
  auto a = LoadClip(SolidClip(20, 20, {{1}, {2}}));
  a->x = 30;
  a->y = 7;
  a->z = 3;
  auto b = LoadClip(SolidClip(20, 20, {{1}, {2}}));
  b->x = 30;
  b->y = 40;
  const OClip* templates[] = {a.get(), b.get()};
  // Without the stacking flag the position arguments, all 0 here, are not used.
  ARadioGroup group(&panel, templates, 0, 0, 0, 0);
  EXPECT_EQ(group.Boxes()[0]->x, 30) << "not stacked: the template's own place";
  EXPECT_EQ(group.Boxes()[0]->y, 7);
  EXPECT_EQ(group.Boxes()[0]->z, 3);
  EXPECT_EQ(group.Boxes()[1]->y, 40);

  group.Select(1);
  EXPECT_EQ(CheckedStates(group.Boxes()), (std::vector<bool>{false, true}));
  // With two boxes only 0 and 1 are valid. An index past either end leaves both the selection and
  // the checks as they were.
  group.Select(2);
  group.Select(-1);
  EXPECT_EQ(group.Selected(), 1);
  EXPECT_EQ(CheckedStates(group.Boxes()), (std::vector<bool>{false, true}));
  EXPECT_TRUE(group.OnClick(group.Boxes()[0]));
  EXPECT_EQ(group.Selected(), 0);
  EXPECT_EQ(CheckedStates(group.Boxes()), (std::vector<bool>{true, false}));
}

TEST_F(PanelTest, RadioGroupLeavesThePanel) {
  OEngine panel(&window, 0, 0, 400, 300);
  auto a = LoadClip(SolidClip(20, 20, {{1}, {2}}));
  // One template may serve several boxes: each entry becomes a control of its own.
  const OClip* templates[] = {a.get(), a.get()};
  {
    ARadioGroup group(&panel, templates, 0, 0, 0, 0);
    EXPECT_EQ(panel.controls.size(), 2u);
  }
  EXPECT_TRUE(panel.controls.empty());
  EXPECT_TRUE(panel.clips.empty());
}

// ---------------------------------------------------------------------------
// Number display

constexpr int kFrames = 4;

// Sequence k shows the digit k: frame 0 jumps to the resting last frame and
// stops, the frames between roll on, the last one stops.
ClipDescription DigitClip() {
  ClipDescription description;
  for (int digit = 0; digit < 10; ++digit) {
    std::vector<ClipFrameRecord> frames;
    for (int f = 0; f < kFrames; ++f) {
      // Taken before the image is appended, so it is the index that image will get: digit 2, frame
      // 1 uses image 2 * 4 + 1 = 9.
      const int image = static_cast<int>(description.images.size());
      // The colour differs for every digit and frame: digit 3, frame 2 gives 3 * 16 + 2 + 1 = 51.
      description.images.push_back(panel_test::Solid(6, 8, digit * 16 + f + 1));
      const int action = f == 0 ? 4 : f == kFrames - 1 ? 1 : 0;
      frames.push_back({0, 0, image, -2, action, kFrames - 1, 1000});
    }
    description.sequences.push_back(frames);
  }
  return description;
}

// Reads the digits from left to right. The sequence index can stand for the digit because
// DigitClip() puts digit k in sequence k.
std::vector<int> Shown(const AClipNum& number) {
  std::vector<int> out;
  for (const OClip* d : number.Digits()) out.push_back(d->currentSequence);
  return out;
}

class Number : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    panel = std::make_unique<OEngine>(&window, 0, 0, 400, 100);
    digit = LoadClip(DigitClip());
  }

  std::unique_ptr<OEngine> panel;
  std::unique_ptr<OClip> digit;
};

TEST_F(Number, LeadingZerosFillFourDigits) {
  AClipNum number(panel.get(), digit.get(), 0, 4, 10.7, 5, 3, -100);
  // The return value is the part that did not fit, 0 here. Without animation each digit starts at
  // frame 0 and is not stopped, so its frame script still has to bring it to rest.
  EXPECT_EQ(number.SetValue(12, false), 0);
  EXPECT_EQ(Shown(number), (std::vector<int>{0, 0, 1, 2}));
  for (int i = 0; i < 4; ++i) {
    const OClip* d = number.Digits()[i];
    EXPECT_EQ(d->currentFrame, 0);
    EXPECT_FALSE(d->stopped);
    // A digit is 6 wide and the gap is 3, hence steps of 9; the fraction of the start is kept, so
    // the last digit is at 37.7.
    EXPECT_DOUBLE_EQ(d->x, 10.7 + i * 9);
    EXPECT_EQ(d->y, 5);
    EXPECT_EQ(d->z, -100);
  }
  // The right edge is counted from the whole part of x: 10 + 36 = 46, less 10.7 and the last gap
  // of 3, gives 32.3. The digits and the gaps between them would make 33.
  EXPECT_DOUBLE_EQ(number.TotalWidth(), 10 + 4 * 9 - 10.7 - 3);
  EXPECT_EQ(number.Height(), 8);
  EXPECT_EQ(panel->clips.size(), 4u);
}

TEST_F(Number, TooLongAValueKeepsItsLowDigitsAndReturnsTheRest) {
  AClipNum number(panel.get(), digit.get(), 0, 2, 0, 0, 0, 0);
  // Digits are filled from the low end: 7, then 8, and the 9 left over is returned.
  EXPECT_EQ(number.SetValue(987, false), 9);
  EXPECT_EQ(Shown(number), (std::vector<int>{8, 7}));
}

TEST_F(Number, ConstructorShowsTheValue) {
  AClipNum number(panel.get(), digit.get(), 305, 3, 0, 0, 0, 0);
  EXPECT_EQ(Shown(number), (std::vector<int>{3, 0, 5}));
  EXPECT_TRUE(number.Visible());
  // The frame script then plays: frame 0 hands over to the resting digit.
  panel->Tick(100);
  for (const OClip* d : number.Digits()) {
    EXPECT_EQ(d->sequences[d->currentSequence]->currentFrame, kFrames - 1);
    EXPECT_TRUE(d->stopped);
  }
}

TEST_F(Number, AnimatedValueRollsSignificantDigitsAndRestsLeadingZeros) {
  AClipNum number(panel.get(), digit.get(), 0, 4, 0, 0, 0, 0);
  // A fixed seed makes the random numbers repeat from run to run, and the twenty rounds test the
  // frame limits over many draws.
  graphics::SeedRand(7);
  for (int round = 0; round < 20; ++round) {
    number.SetValue(12, true);
    EXPECT_EQ(Shown(number), (std::vector<int>{0, 0, 1, 2}));
    for (int i = 0; i < 2; ++i) {
      EXPECT_TRUE(number.Digits()[i]->stopped);
      EXPECT_EQ(number.Digits()[i]->currentFrame, kFrames - 1) << "rests on its last frame";
    }
    for (int i = 2; i < 4; ++i) {
      EXPECT_FALSE(number.Digits()[i]->stopped);
      EXPECT_LT(number.Digits()[i]->currentFrame, kFrames - 1) << "rolls from a frame before the last";
    }
  }
}

TEST_F(Number, SpinningRollsAndStopping) {
  // All four digits of 4711 are significant. Stopping puts each on its last frame, and spinning
  // sets each to an earlier one; neither may change the value shown.
  AClipNum number(panel.get(), digit.get(), 4711, 4, 0, 0, 0, 0);
  number.SetSpinning(false);
  for (const OClip* d : number.Digits()) {
    EXPECT_TRUE(d->stopped);
    EXPECT_EQ(d->currentFrame, kFrames - 1);
  }
  number.SetSpinning(true);
  for (const OClip* d : number.Digits()) {
    EXPECT_FALSE(d->stopped);
    EXPECT_LT(d->currentFrame, kFrames - 1);
  }
  EXPECT_EQ(Shown(number), (std::vector<int>{4, 7, 1, 1}));
}

TEST_F(Number, VisibilityGoesToEveryDigit) {
  AClipNum number(panel.get(), digit.get(), 1, 3, 0, 0, 0, 0);
  number.SetVisible(false);
  EXPECT_FALSE(number.Visible());
  for (const OClip* d : number.Digits()) EXPECT_FALSE(d->visible);
  number.SetVisible(true);
  for (const OClip* d : number.Digits()) EXPECT_TRUE(d->visible);
}

TEST_F(Number, LeavesThePanelWithItsDigits) {
  {
    // The inner scope ends the number while the panel lives on, so its clips can be counted
    // afterwards.
    AClipNum number(panel.get(), digit.get(), 1, 6, 0, 0, 0, 0);
    EXPECT_EQ(panel->clips.size(), 6u);
  }
  EXPECT_TRUE(panel->clips.empty());
}

TEST_F(Number, LoadsItsDigitsFromAFile) {
  const char* base = std::getenv("VERNALIA_TEST_TMP");
  // The folder is not emptied first or removed at the end; create_directories accepts one that is
  // already there.
  const std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "number_digits";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "num.clp";
  std::string error;
  ASSERT_TRUE(graphics::WriteClipFile(file, DigitClip(), &error)) << error;

  AClipNum number(panel.get(), file, 42, 3, 0, 0, 0, 0);
  EXPECT_EQ(Shown(number), (std::vector<int>{0, 4, 2}));
  EXPECT_EQ(panel->clips.size(), 3u);
}

TEST_F(Number, MissingDigitFileShowsNothingAndStaysSafe) {
  // All six digits exist but none is on the panel. The value is still split as usual: 1234567
  // keeps 234567 and returns 1.
  AClipNum number(panel.get(), std::filesystem::path("no/such/num.clp"), 42, 6, 0, 0, 0, 0);
  EXPECT_TRUE(panel->clips.empty());
  EXPECT_EQ(number.Digits().size(), 6u);
  EXPECT_EQ(number.SetValue(1234567, true), 1);
  // These calls have no expectations of their own; the test only requires that they run through
  // with digits that have no pictures.
  number.SetSpinning(true);
  number.SetSpinning(false);
  number.SetVisible(false);
  panel->Tick(30);
}

}  // namespace
