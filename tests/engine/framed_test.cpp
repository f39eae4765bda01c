// The framed dialog base on the headless backend: the drop shadow made from
// the panel underneath, Enter and Escape, the click sound, and the frame
// and controls that Init places.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/framed.h"
#include "engine/host.h"
#include "panel_fixtures.h"
#include "platform/keys.h"

namespace {

using engine::AFramedWnd;
using engine::OClipButton;
using engine::OClipEdit;
using engine::OEngine;
using panel_test::ClipDescription;
using panel_test::ControlFrom;
using panel_test::PanelTest;
using panel_test::SolidClip;

using platform::kKeyEnter;
using platform::kKeyEscape;

ClipDescription Button(graphics::Color color) {
  return SolidClip(40, 20, {{color}, {color}, {color}});
}

// A dialog that counts OK and Cancel.
class CountingDialog : public AFramedWnd {
 public:
  using AFramedWnd::AFramedWnd;
  void OnOk() override { ++oks; }
  void OnCancel() override { ++cancels; }
  void GiveControls(std::unique_ptr<engine::OClipControl> ok,
                    std::unique_ptr<engine::OClipControl> cancel) {
    SetOkControl(std::move(ok));
    SetCancelControl(std::move(cancel));
  }
  int oks = 0;
  int cancels = 0;
};

class FramedTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    engine::SetEffectPlayer([this](int effect) { effects.push_back(effect); });
    // The screen underneath: white left half, blue right half.
    screen = std::make_unique<OEngine>(&window, 0, 0, 800, 600);
    screen->AddClip(SolidClip(400, 600, 0xFFFFFF, 0, 0));
    screen->AddClip(SolidClip(400, 600, 0x0000FF, 400, 0));
    screen->Show(&current);
  }
  void TearDown() override {
    engine::SetEffectPlayer(nullptr);
    PanelTest::TearDown();
  }

  // A 205 x 105 dialog at (300, 200): a 200 x 100 grey frame and two buttons.
  std::unique_ptr<CountingDialog> MakeDialog() {
    auto dialog = std::make_unique<CountingDialog>(&window, 300, 200, 205, 105);
    auto frame = panel_test::LoadClip(SolidClip(200, 100, {{0x808080}}));
    dialog->FrameClip()->CopyFrom(frame.get(), 0);
    dialog->GiveControls(ControlFrom<OClipButton>(Button(0x00FF00), 10, 70, -4),
                         ControlFrom<OClipButton>(Button(0xFF0000), 150, 70, -4));
    EXPECT_TRUE(dialog->Init());
    return dialog;
  }

  void Click(OEngine& panel, int x, int y) {
    panel.OnLButtonDown(x, y);
    panel.OnLButtonUp(x, y);
  }

  OEngine* current = nullptr;
  std::unique_ptr<OEngine> screen;
  std::vector<int> effects;
};

TEST_F(FramedTest, InitPlacesFrameAndControls) {
  auto dialog = MakeDialog();
  ASSERT_NE(dialog->FrameClip(), nullptr);
  EXPECT_EQ(dialog->FrameClip()->z, 10);
  ASSERT_EQ(dialog->controls.size(), 2u);
  EXPECT_EQ(dialog->controls[0], dialog->OkControl());
  EXPECT_EQ(dialog->controls[1], dialog->CancelControl());
  EXPECT_EQ(dialog->backgroundColor, 0xE6E6E6u);
}

TEST_F(FramedTest, EmptyFrameAndControlsAreDroppedNotDangling) {
  CountingDialog dialog(&window, 0, 0, 100, 100);
  dialog.GiveControls(std::make_unique<OClipButton>(), nullptr);
  dialog.Init();
  EXPECT_EQ(dialog.FrameClip(), nullptr);
  EXPECT_EQ(dialog.OkControl(), nullptr);
  EXPECT_TRUE(dialog.clips.empty());
}

TEST_F(FramedTest, ShadowIsTheScreenUnderneathDarkenedExceptItsCorners) {
  auto dialog = MakeDialog();
  dialog->Show(&current);
  ASSERT_EQ(current, dialog.get());
  ASSERT_NE(dialog->BottomShadow(), nullptr);
  ASSERT_NE(dialog->RightShadow(), nullptr);
  // Dialog at (300, 200), 205 x 105: the bottom strip is window rows 300 to
  // 304, the right strip window columns 500 to 504. The screen is white
  // left of x 400 and blue from there.
  const uint32_t darkWhite = headless::PixelAt(350, 302);
  EXPECT_LT(darkWhite & 0xFF, 0xFFu);
  EXPECT_GT(darkWhite & 0xFF, 0x60u);
  EXPECT_EQ(darkWhite & 0xFF, (darkWhite >> 16) & 0xFF);  // still grey
  EXPECT_EQ(headless::PixelAt(302, 302), 0xFFFFFFu);      // bottom-left corner plain
  EXPECT_EQ(headless::PixelAt(502, 202), 0x0000FFu);      // top-right corner plain
  const uint32_t darkBlue = headless::PixelAt(502, 250);
  EXPECT_EQ(darkBlue & 0xFFFF00, 0u);
  EXPECT_LT(darkBlue & 0xFF, 0xFFu);
  // The frame itself.
  EXPECT_EQ(headless::PixelAt(320, 210), 0x808080u);

  dialog->Close(0);
  EXPECT_EQ(current, screen.get());
  EXPECT_EQ(dialog->BottomShadow(), nullptr);
  // Closed and shown again: one pair of shadows, rebuilt.
  const size_t clipsClosed = dialog->clips.size();
  dialog->Show(&current);
  EXPECT_EQ(dialog->clips.size(), clipsClosed + 2);
}

TEST_F(FramedTest, EnterAndEscapeActEvenWithAFocusedEdit) {
  auto dialog = MakeDialog();
  auto edit = ControlFrom<OClipEdit>(SolidClip(100, 30, {{0x002800}}), 20, 20, -2);
  OClipEdit* raw = edit.get();
  dialog->AddControl(std::move(edit));
  dialog->Show(&current);
  raw->SetFocus(true);
  dialog->OnKeyDown(kKeyEnter, 0);
  dialog->OnKeyDown(kKeyEscape, 0);
  dialog->OnKeyDown(platform::kKeyA, 0);  // any other key goes on to the focused edit
  EXPECT_EQ(dialog->oks, 1);
  EXPECT_EQ(dialog->cancels, 1);
}

TEST_F(FramedTest, BaseDialogIgnoresEnterAndEscape) {
  AFramedWnd dialog(&window, 0, 0, 100, 100);
  dialog.Init();
  dialog.Show(&current);
  dialog.OnKeyDown(kKeyEnter, 0);
  dialog.OnKeyDown(kKeyEscape, 0);
  EXPECT_EQ(current, &dialog);
  dialog.Close(0);
}

TEST_F(FramedTest, ClickOnAControlSoundsOnceAndRunsItsCommand) {
  auto dialog = MakeDialog();
  dialog->Show(&current);
  Click(*dialog, 300 + 30, 200 + 80);  // the OK button
  EXPECT_EQ(dialog->oks, 1);
  Click(*dialog, 300 + 170, 200 + 80);  // the Cancel button
  EXPECT_EQ(dialog->cancels, 1);
  EXPECT_EQ(effects, (std::vector<int>{0, 0}));
  Click(*dialog, 300 + 100, 200 + 20);  // on the frame only
  EXPECT_EQ(effects.size(), 2u);
}

}  // namespace
