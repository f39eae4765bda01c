// The sign of the block a click would turn, in the whole game on the
// headless backend with the real data tree (skipped without one), read from
// the window's picture: one outline around the block under the pointer or
// the keyboard's cursor, none while balls move or the game is paused, and
// the block's balls playing for as long as the pointer stays, with lively
// and with calm balls. VERNALIA_TEST_SHOTS names a folder for screenshots
// of what the test saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "board/ball.h"
#include "board/rules.h"
#include "board/xgrid_ex.h"
#include "game/battlefield.h"
#include "game/keyboard.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "whole_game.h"

namespace {

namespace fs = std::filesystem;
using game::BlockCursor;

using platform::kKeySpace;
using platform::kKeyRight;
using platform::kKeyDown;

// A warm gold: what the outline's line is drawn in, and nothing else on
// the board (the orbs' yellow is paler and lies inside their cells).
bool Gold(uint32_t c) {
  const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  return r >= 170 && g >= 120 && g <= r && b + 70 <= r;
}

struct BallMode {
  const char* name;
  bool lively;
};
void PrintTo(const BallMode& mode, std::ostream* out) { *out << mode.name; }

class BlockOutline : public whole_game::Test<testing::TestWithParam<BallMode>> {
 protected:
  BlockOutline() : Test({.homePrefix = "outline_", .removeHome = true}) {}

  void SetUp() override {
    Test::SetUp();
    if (!Started()) return;
    // A data tree without the outline's picture is a fault this test shows.
    std::error_code error;
    EXPECT_TRUE(fs::is_regular_file(data_ / game::kOutlineSpriteFile, error));
    MoveTo(700, 300);  // beside the board
    window_->OnKeyDown(kKeySpace, 0);
    Screen().visualEffect = GetParam().lively;
    Screen().OnSettingsChanged();
    TickUntilIdle();
    Ticks(30);  // every ball at rest
  }

  // Named after the case, whose test name holds a slash.
  std::string HomeName() const override { return GetParam().name; }

  board::CXGenericGridEx& Board() { return *Screen().Board(); }

  void TickUntilIdle() {
    for (int i = 0; i < 3000; ++i) {
      Ticks(1);
      const board::CXGenericGridEx* b = Screen().Board();
      if (b && !Screen().DemoRunning() && b->State() == board::BoardState::Idle) return;
    }
    ADD_FAILURE() << "the board never came to rest";
  }
  void MoveTo(int x, int y) {
    headless::SetCursorPos(x, y);
    window_->OnMouseMove(x, y);
  }
  void Shot(const std::string& name) {
    if (const char* folder = std::getenv("VERNALIA_TEST_SHOTS")) {
      headless::SavePng((fs::path(folder) / (std::string(GetParam().name) + "-" + name + ".png")).string());
    }
  }

  // The top-left corner of a block's cells on the window.
  void Corner(BlockCursor block, int& x, int& y) {
    const board::Geometry g = Board().GetGeometry();
    x = g.left + block.column * g.cellWidth;
    y = g.top + block.row * g.cellHeight;
  }
  // The points on the outline's four rounded corners, where no orb ever
  // comes (not even while a block turns); gold there means an outline.
  int GoldCorners(BlockCursor block) {
    const board::Geometry g = Board().GetGeometry();
    int x = 0, y = 0;
    Corner(block, x, y);
    const int far = 2 * g.cellWidth - 5;
    int gold = 0;
    for (const auto& [cx, cy] : {std::pair{x + 5, y + 5}, std::pair{x + far, y + 5},
                                 std::pair{x + 5, y + far}, std::pair{x + far, y + far}}) {
      bool found = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) found = found || Gold(headless::PixelAt(cx + dx, cy + dy));
      }
      gold += found ? 1 : 0;
    }
    return gold;
  }
  // Every block of the board that shows an outline: three corners or more
  // (a ball of warm colour turning past may cover one or two corner points
  // of the blocks beside it, never three).
  std::vector<BlockCursor> Outlined() {
    const board::Geometry g = Board().GetGeometry();
    std::vector<BlockCursor> found;
    for (int row = 0; row + 1 < g.height; ++row) {
      for (int column = 0; column + 1 < g.width; ++column) {
        if (GoldCorners({column, row}) >= 3) found.push_back({column, row});
      }
    }
    return found;
  }
  // Outlined() is exactly `block`, with all four corners.
  void ExpectOutlineAround(BlockCursor block, const char* when) {
    const std::vector<BlockCursor> found = Outlined();
    ASSERT_EQ(found.size(), 1u) << when << ": " << found.size() << " outlines";
    EXPECT_EQ(found[0].column, block.column) << when;
    EXPECT_EQ(found[0].row, block.row) << when;
    EXPECT_EQ(GoldCorners(block), 4) << when;
  }
  // The window's pixels over a block's cells.
  std::vector<uint32_t> BlockPixels(BlockCursor block) {
    const board::Geometry g = Board().GetGeometry();
    int x = 0, y = 0;
    Corner(block, x, y);
    std::vector<uint32_t> out;
    for (int py = y; py < y + 2 * g.cellHeight; ++py) {
      for (int px = x; px < x + 2 * g.cellWidth; ++px) out.push_back(headless::PixelAt(px, py));
    }
    return out;
  }
  void Point(BlockCursor block) {
    int x = 0, y = 0;
    game::BlockPoint(Board().GetGeometry(), block, x, y);
    MoveTo(x, y);
  }
};

TEST_P(BlockOutline, FollowsThePointerAndTheKeyboard) {
  EXPECT_TRUE(Outlined().empty()) << "no outline while the pointer is beside the board";
  Shot("no-pointer");
  // A board at rest costs nothing: no picture is drawn anew every tick.
  headless::Recorded().changedRects.clear();
  Ticks(3);
  EXPECT_TRUE(headless::Recorded().changedRects.empty()) << headless::Recorded().changedRects.size();

  const BlockCursor first{4, 3};
  Point(first);
  Ticks(2);
  ExpectOutlineAround(first, "pointer on a block");
  Shot("pointer");

  const BlockCursor second{7, 6};
  Point(second);
  Ticks(2);
  ExpectOutlineAround(second, "pointer moved on");

  MoveTo(700, 300);
  Ticks(2);
  EXPECT_TRUE(Outlined().empty()) << "pointer off the board";

  // The keyboard picks up where the pointer last chose, then moves on.
  Point(first);
  Ticks(1);
  window_->OnKeyDown(kKeyRight, 0);
  Ticks(2);
  ExpectOutlineAround(first, "first arrow key");
  window_->OnKeyDown(kKeyRight, 0);
  window_->OnKeyDown(kKeyDown, 0);
  Ticks(2);
  ExpectOutlineAround(BlockCursor{first.column + 1, first.row + 1}, "keyboard cursor moved");
  Shot("keyboard");
}

TEST_P(BlockOutline, HiddenWhileBallsMoveAndWhilePaused) {
  const BlockCursor block{5, 4};
  Point(block);
  Ticks(2);
  ExpectOutlineAround(block, "before the turn");

  int x = 0, y = 0;
  game::BlockPoint(Board().GetGeometry(), block, x, y);
  window_->OnLButtonDown(x, y);
  window_->OnLButtonUp(x, y);
  for (int tick = 0; tick < 12; ++tick) {
    Ticks(1);
    EXPECT_TRUE(Outlined().empty()) << "tick " << tick << " of the turn";
  }
  Shot("turning");
  TickUntilIdle();
  Ticks(2);
  // At rest again, the block under the pointer (which did not move) shows.
  if (board::IsPlayableBlock(Board().CellColors(), board::BlockAt(Board().width, block.row * Board().width + block.column))) {
    ExpectOutlineAround(block, "after the turn and its cascade");
  }

  window_->OnKeyDown(platform::kKeyP, 0);
  ASSERT_TRUE(Screen().paused);
  for (int tick = 0; tick < 60; ++tick) {
    Ticks(1);
    MoveTo(x + tick % 3, y);
    ASSERT_TRUE(Outlined().empty()) << "tick " << tick << " of the pause";
  }
  Shot("paused");
}

TEST_P(BlockOutline, TheBlocksBallsPlayForAsLongAsThePointerStays) {
  const BlockCursor block{3, 5};
  Point(block);
  Ticks(100);  // three seconds
  std::vector<board::CGenericBall*> balls;
  for (int cell : board::BlockAt(Board().width, block.row * Board().width + block.column)) {
    balls.push_back(Board().cells[cell].get());
  }
  bool changed = false;
  std::vector<uint32_t> previous = BlockPixels(block);
  for (int tick = 0; tick < 40; ++tick) {
    Ticks(1);
    for (const board::CGenericBall* ball : balls) {
      EXPECT_FALSE(ball->ballClip->stopped) << "tick " << tick << ": a ball of the block came to rest";
    }
    const std::vector<uint32_t> now = BlockPixels(block);
    changed = changed || now != previous;
    previous = now;
  }
  if (GetParam().lively) {
    EXPECT_TRUE(changed) << "lively balls under the pointer show no movement";
  }
  // Elsewhere everything rests.
  for (size_t cell = 0; cell < Board().cells.size(); ++cell) {
    const board::CGenericBall* ball = Board().cells[cell].get();
    if (!ball || std::find(balls.begin(), balls.end(), ball) != balls.end()) continue;
    EXPECT_TRUE(ball->ballClip->stopped) << "cell " << cell;
  }
  // Pointer gone: the block's balls finish their round and rest.
  MoveTo(700, 300);
  Ticks(60);
  for (const board::CGenericBall* ball : balls) EXPECT_TRUE(ball->ballClip->stopped);
}

INSTANTIATE_TEST_SUITE_P(BallModes, BlockOutline,
                         testing::Values(BallMode{"lively", true}, BallMode{"calm", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
