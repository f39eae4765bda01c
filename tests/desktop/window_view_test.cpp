// What the player sees of the whole game in its window, on the headless
// backend with the real data tree (skipped without one): the window opens
// with the intro already drawn in it; in full screen, and in a window of
// another size, the whole picture shows and clicks land where they are
// aimed; a refused full-screen switch leaves the window as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "engine/controls.h"
#include "game/battlefield.h"
#include "game/keyboard.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "platform/view.h"
#include "whole_game.h"

namespace {


using platform::kKeyF11;

class WindowView : public whole_game::Test<> {
 protected:
  WindowView() : Test({.homePrefix = "view_", .clearStopSignal = true, .removeHome = true, .present = true}) {}

  void Press(int key) { PressKey(key); }

  // Hands every due event to the window, as its loop would.
  void Deliver() {
    platform::Event event;
    while (platform::PollEvent(event)) window_->Dispatch(event);
    platform::Present();
  }

  // A click at a point of the window (not of the picture).
  void ClickWindow(int x, int y) {
    headless::PushWindowMouse(platform::EventType::MouseMove, x, y);
    headless::PushWindowMouse(platform::EventType::LButtonDown, x, y);
    headless::PushWindowMouse(platform::EventType::LButtonUp, x, y);
    Deliver();
  }

  void ToTheBoard() {
    Press(game::kKeySpace);
    ASSERT_EQ(window_->currentPanel, static_cast<engine::OEngine*>(&Screen()));
    Ticks(20);
  }

  // A point of the picture on the Options button's drawn pixels.
  bool OptionsPoint(int& x, int& y) {
    const engine::OClipButton* button = Screen().Button(game::kOptionsButton);
    if (!button) return false;
    const int cx = static_cast<int>(button->x) + button->width / 2;
    const int cy = static_cast<int>(button->y) + button->height / 2;
    for (int r = 0; r < 12; ++r) {
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          if (button->IsInside(cx + dx, cy + dy)) {
            x = cx + dx;
            y = cy + dy;
            return true;
          }
        }
      }
    }
    return false;
  }

  // The picture point's place in the window under the current view.
  static void ToWindow(int px, int py, int& wx, int& wy) {
    const platform::PictureView v = headless::WindowView();
    wx = v.x + (px * v.width + v.width / 2) / 800;
    wy = v.y + (py * v.height + v.height / 2) / 600;
  }

  // The window shows the whole picture: its four corners, its centre, and
  // black round it.
  void ExpectWholePictureShown(const char* when) {
    int dw = 0, dh = 0;
    headless::DrawableSize(dw, dh);
    const platform::PictureView v = headless::WindowView();
    ASSERT_GE(v.x, 0) << when;
    ASSERT_GE(v.y, 0) << when;
    ASSERT_LE(v.x + v.width, dw) << when;
    ASSERT_LE(v.y + v.height, dh) << when;
    for (const auto& [px, py] : {std::pair{0, 0}, std::pair{799, 0}, std::pair{0, 599}, std::pair{799, 599},
                                 std::pair{400, 300}}) {
      int wx = 0, wy = 0;
      ToWindow(px, py, wx, wy);
      EXPECT_EQ(headless::WindowPixelAt(wx, wy), headless::PixelAt(px, py)) << when << ": picture " << px << "," << py;
    }
    if (v.x > 0) {
      EXPECT_EQ(headless::WindowPixelAt(v.x - 1, v.y), 0u) << when << ": the border";
    }
    if (v.y > 0) {
      EXPECT_EQ(headless::WindowPixelAt(v.x, v.y - 1), 0u) << when << ": the border";
    }
  }
};

TEST_F(WindowView, TheWindowOpensWithTheIntroAlreadyDrawn) {
  const headless::Record& record = headless::Recorded();
  ASSERT_GE(record.presentsBeforeShown, 1) << "the window was shown before anything was presented";
  // The intro's frame is the whole picture when the window appears.
  ASSERT_EQ(record.firstShownPicture.size(), 400u * 400u);
  const platform::Picture now = headless::Picture();
  ASSERT_EQ(now.width, 400);
  int black = 0;
  int differing = 0;
  for (size_t i = 0; i < record.firstShownPicture.size(); ++i) {
    if (record.firstShownPicture[i] == 0) ++black;
    if (record.firstShownPicture[i] != now.pixels[i]) ++differing;
  }
  EXPECT_EQ(differing, 0) << "the first shown picture is not the intro's frame";
  EXPECT_LT(black, 400 * 400 / 10) << "the window opened mostly black";
}

TEST_F(WindowView, FullScreenShowsTheWholePictureAndClicksLandOnTheirButtons) {
  ToTheBoard();
  Press(kKeyF11);
  ASSERT_TRUE(window_->fullScreenActive);
  int dw = 0, dh = 0;
  headless::DrawableSize(dw, dh);
  ASSERT_EQ(dw, 1280);
  ASSERT_EQ(dh, 1024);
  ExpectWholePictureShown("full screen");

  int px = 0, py = 0;
  ASSERT_TRUE(OptionsPoint(px, py));
  int wx = 0, wy = 0;
  ToWindow(px, py, wx, wy);
  ClickWindow(wx, wy);
  Ticks(2);
  EXPECT_EQ(window_->currentPanel, window_->optionsDialog.get()) << "the click at " << wx << "," << wy
                                                                 << " missed the Options button";
  Press(game::kKeyEscape);
  Ticks(2);

  Press(kKeyF11);
  ASSERT_FALSE(window_->fullScreenActive);
  headless::DrawableSize(dw, dh);
  EXPECT_EQ(dw, 800);
  EXPECT_EQ(dh, 600);
  ExpectWholePictureShown("back in the window");
}

TEST_F(WindowView, AWindowSlightlyLargerShowsThePictureOffsetAndReadsThePointerOffset) {
  ToTheBoard();
  headless::ResizeWindow(850, 620);
  Deliver();
  const platform::PictureView v = headless::WindowView();
  EXPECT_EQ(v.x, 25);
  EXPECT_EQ(v.y, 10);
  EXPECT_EQ(v.zoom, 1);
  ExpectWholePictureShown("850 x 620");

  int px = 0, py = 0;
  ASSERT_TRUE(OptionsPoint(px, py));
  ClickWindow(px + 25, py + 10);
  Ticks(2);
  EXPECT_EQ(window_->currentPanel, window_->optionsDialog.get()) << "the pointer was read without the offset";
}

TEST_F(WindowView, ARefusedFullScreenLeavesTheWindowWholeAndWindowed) {
  ToTheBoard();
  headless::RefuseFullScreen(true);
  Press(kKeyF11);
  EXPECT_FALSE(window_->fullScreenActive);
  EXPECT_FALSE(Screen().fullScreen);
  int dw = 0, dh = 0;
  headless::DrawableSize(dw, dh);
  EXPECT_EQ(dw, 800);
  EXPECT_EQ(dh, 600);
  for (int y = 0; y < 600; y += 37) {
    for (int x = 0; x < 800; x += 41) {
      ASSERT_EQ(headless::WindowPixelAt(x, y), headless::PixelAt(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
