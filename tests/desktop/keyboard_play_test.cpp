// Playing with the keyboard alone, on the headless backend with the real
// data tree (skipped without one): the block cursor on small boards, then
// the whole game from the intro through a finished game to the farewell
// screen, pause and resume, the turn directions and the full-screen keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "board/rules.h"
#include "board/xgrid_ex.h"
#include "engine/controls.h"
#include "engine/framed.h"
#include "game/battlefield.h"
#include "game/keyboard.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "screens/options.h"
#include "whole_game.h"

namespace {

using game::BlockCursor;

// ---------------------------------------------------------------------------
// The cursor on hand-made boards: 4 x 3 cells, so 3 x 2 blocks.

constexpr board::Geometry kSmall{10, 20, 4, 3, 30, 30};

struct StepCase {
  const char* name;
  std::vector<int> colors;  // 0 is an empty cell
  BlockCursor from;
  int dx, dy;
  BlockCursor to;
};

const std::vector<int> kFull(12, 1);
// Column 1 emptied in the top row: blocks (0,0) and (1,0) are broken.
const std::vector<int> kHoleTop{1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

class CursorSteps : public testing::TestWithParam<StepCase> {};

TEST_P(CursorSteps, LandsOnTheExpectedBlock) {
  const StepCase& c = GetParam();
  const BlockCursor to = game::NextBlock(kSmall, c.colors, c.from, c.dx, c.dy);
  EXPECT_EQ(to.column, c.to.column);
  EXPECT_EQ(to.row, c.to.row);
}

INSTANTIATE_TEST_SUITE_P(
    Board, CursorSteps,
    testing::Values(StepCase{"right", kFull, {0, 0}, 1, 0, {1, 0}},
                    StepCase{"down", kFull, {2, 0}, 0, 1, {2, 1}},
                    StepCase{"stops_at_the_right_edge", kFull, {2, 1}, 1, 0, {2, 1}},
                    StepCase{"stops_at_the_top", kFull, {1, 0}, 0, -1, {1, 0}},
                    StepCase{"steps_round_a_broken_block", kHoleTop, {2, 0}, -1, 0, {1, 1}},
                    StepCase{"unset_starts_at_the_centre", kFull, {}, 1, 0, {1, 0}},
                    StepCase{"off_board_starts_at_the_centre", kFull, {7, 7}, 0, 1, {1, 0}}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(Cursor, ThePointItHoversSelectsItsOwnBlock) {
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 3; ++column) {
      int x = 0, y = 0;
      game::BlockPoint(kSmall, {column, row}, x, y);
      board::Block block{};
      ASSERT_EQ(board::SelectBlock(kSmall, kFull, x, y, block), board::Selection::Valid);
      EXPECT_EQ(block, board::BlockAt(kSmall.width, row * kSmall.width + column)) << column << "," << row;
    }
  }
}

TEST(Cursor, ABrokenBlockGivesWayToTheNearestWholeOne) {
  const BlockCursor near = game::NearestBlock(kSmall, kHoleTop, {1, 0});
  EXPECT_TRUE(game::PlayableAt(kSmall, kHoleTop, near));
  EXPECT_EQ(near.column, 2);
  EXPECT_EQ(near.row, 0);
  const std::vector<int> empty(12, 0);
  EXPECT_FALSE(game::NearestBlock(kSmall, empty, {1, 0}).Set());
  EXPECT_FALSE(game::CentreBlock(kSmall, empty).Set());
}

// ---------------------------------------------------------------------------
// The whole game

using platform::kKeyShift;
using platform::kKeyAlt;
using platform::kKeyF11;
using platform::kKeyTab;

class KeyboardPlay : public whole_game::Test<> {
 protected:
  KeyboardPlay() : Test({.homePrefix = "keys_", .clearStopSignal = true}) {}

  // A key press as the window's message handling gets it.
  void Press(int key, bool shift = false) {
    headless::SetKeyDown(kKeyShift, shift);
    PressKey(key);
    headless::SetKeyDown(kKeyShift, false);
  }

  void PressAltEnter() {
    headless::SetKeyDown(kKeyAlt, true);
    platform::Event down;
    down.type = platform::EventType::SysKeyDown;
    down.key = game::kKeyEnter;
    window_->Dispatch(down);
    headless::SetKeyDown(kKeyAlt, false);
  }

  board::CXGenericGridEx* Board() { return Screen().Board(); }
  bool OnGameScreen() { return window_->currentPanel == static_cast<engine::OEngine*>(&Screen()); }
  bool Idle() { return Board() && !Screen().DemoRunning() && Board()->State() == board::BoardState::Idle; }

  // Past the intro (any key ends it) to a dealt board at rest.
  void ToTheBoard() {
    Press(game::kKeySpace);
    ASSERT_TRUE(OnGameScreen());
    TickUntilIdle();
  }

  void TickUntilIdle(int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      Ticks(1);
      if (Idle()) return;
    }
    FAIL() << "the board never came to rest";
  }

  // Arrow presses until the highlight is on `target`; false when the
  // cursor cannot get there in a reasonable number of presses.
  bool SteerTo(BlockCursor target) {
    for (int presses = 0; presses < 60; ++presses) {
      const BlockCursor at = Screen().KeyboardBlock();
      if (!at.Set()) {
        Press(game::kKeyRight);  // the first press only shows the highlight
        continue;
      }
      if (at.column == target.column && at.row == target.row) return true;
      if (at.row != target.row) {
        Press(at.row < target.row ? game::kKeyDown : game::kKeyUp);
      } else {
        Press(at.column < target.column ? game::kKeyRight : game::kKeyLeft);
      }
    }
    return false;
  }

  // The player's choice: a turn that scores, else one that sets a group
  // up for the next turn, else the next whole block in row order.
  std::optional<board::Move> Choose() {
    board::CXGenericGridEx* b = Board();
    const board::Geometry g = b->GetGeometry();
    std::vector<int> colors = b->CellColors();
    if (auto move = board::FindScoringMove(colors, g.width, g.height, b->groupSize)) return move;
    // Otherwise any whole block, a different one each time, so the board
    // keeps changing until something scores or nothing can any more.
    std::optional<board::Move> first;
    for (int tl = 0; tl + g.width < g.Cells(); ++tl) {
      if (tl % g.width == g.width - 1) continue;
      const board::Block block = board::BlockAt(g.width, tl);
      if (!board::IsPlayableBlock(colors, block)) continue;
      for (bool clockwise : {true, false}) {
        board::TurnBlock(colors, block, clockwise);
        const bool setsUp = board::FindScoringMove(colors, g.width, g.height, b->groupSize).has_value();
        board::TurnBlock(colors, block, !clockwise);
        if (setsUp) return board::Move{tl, clockwise};
      }
      if (!first) first = board::Move{tl, true};
    }
    for (int tl = nextFallback_ + 1; tl + g.width < g.Cells(); ++tl) {
      if (tl % g.width != g.width - 1 && board::IsPlayableBlock(colors, board::BlockAt(g.width, tl))) {
        nextFallback_ = tl;
        return board::Move{tl, true};
      }
    }
    if (first) nextFallback_ = first->topLeft;
    return first;
  }

  int nextFallback_ = -1;
};

TEST_F(KeyboardPlay, AWholeGameFromTheIntroToTheFarewellScreen) {
  ToTheBoard();
  int turns = 0;
  int ticks = 0;
  constexpr int kTickLimit = 60000;
  while (OnGameScreen() && ticks < kTickLimit) {
    // A finished board stays in view a moment before the dialog.
    if (!Idle() || Screen().ShowingFinishedBoard()) {
      Ticks(1);
      ++ticks;
      continue;
    }
    const std::optional<board::Move> move = Choose();
    ASSERT_TRUE(move.has_value()) << "an unfinished board always has a whole block";
    const int width = Board()->GetGeometry().width;
    const BlockCursor target{move->topLeft % width, move->topLeft / width};
    ASSERT_TRUE(SteerTo(target)) << "turn " << turns;
    // The highlight is the mouse's hover: the board stored the same block.
    ASSERT_TRUE(Board()->blockStored);
    EXPECT_EQ(Board()->block, board::BlockAt(width, move->topLeft));
    Press(game::kKeySpace, !move->clockwise);
    ASSERT_EQ(Board()->State(), move->clockwise ? board::BoardState::TurningClockwise
                                                : board::BoardState::TurningCounter);
    ++turns;
  }
  ASSERT_LT(ticks, kTickLimit) << "the game did not end after " << turns << " turns";
  RecordProperty("turns", turns);
  ASSERT_EQ(window_->currentPanel, window_->gameOverDialog.get());
  EXPECT_TRUE(Screen().gameOver);
  const int finalScore = Screen().score;
  EXPECT_GT(finalScore, 0);

  // Enter through the game's end (name entry, then the top ten when the
  // score earns a place) back to the game screen.
  for (int i = 0; i < 10 && !OnGameScreen(); ++i) {
    Press(game::kKeyEnter);
    Ticks(5);
  }
  ASSERT_TRUE(OnGameScreen());
  EXPECT_FALSE(Screen().scoreTable.WriteRows().empty()) << "the finished game entered the table";

  // Escape is the exit button: without autosave it asks, Enter agrees,
  // and the farewell screen follows.
  Press(game::kKeyEscape);
  ASSERT_EQ(window_->currentPanel, window_->exitDialog.get());
  Press(game::kKeyEnter);
  Ticks(2);
  EXPECT_EQ(window_->currentPanel, window_->advertisement.get());
}

TEST_F(KeyboardPlay, TheFirstArrowOnlyShowsTheHighlightAndTheMouseTakesItBack) {
  ToTheBoard();
  EXPECT_FALSE(Screen().KeyboardBlock().Set());
  Press(game::kKeySpace);
  EXPECT_EQ(Board()->State(), board::BoardState::Idle) << "a stray first key turns nothing";
  const BlockCursor first = Screen().KeyboardBlock();
  ASSERT_TRUE(first.Set());
  Press(game::kKeyLeft);
  Press(game::kKeyUp);
  const BlockCursor moved = Screen().KeyboardBlock();
  EXPECT_TRUE(moved.column < first.column || moved.row < first.row);
  window_->OnMouseMove(5, 300);
  EXPECT_FALSE(Screen().KeyboardBlock().Set());
}

TEST_F(KeyboardPlay, ShiftTurnsCounterClockwiseAndTheHighlightReturnsAfterTheTurn) {
  ToTheBoard();
  Press(game::kKeyDown);
  Press(game::kKeyEnter, true);
  EXPECT_EQ(Board()->State(), board::BoardState::TurningCounter);
  TickUntilIdle();
  const BlockCursor at = Screen().KeyboardBlock();
  ASSERT_TRUE(at.Set());
  EXPECT_EQ(Board()->block, board::BlockAt(Board()->GetGeometry().width,
                                           at.row * Board()->GetGeometry().width + at.column));
  Press(game::kKeyEnter);
  EXPECT_EQ(Board()->State(), board::BoardState::TurningClockwise);
}

TEST_F(KeyboardPlay, PPausesAndTheResumingPressDoesNothingElse) {
  ToTheBoard();
  Press(game::kKeyRight);
  const BlockCursor before = Screen().KeyboardBlock();
  Press(game::kKeyP);
  ASSERT_TRUE(Screen().paused);
  EXPECT_TRUE(Screen().DemoRunning());
  Ticks(3);
  Press(game::kKeyRight);
  EXPECT_FALSE(Screen().paused);
  EXPECT_EQ(Screen().KeyboardBlock().column, before.column) << "the resuming arrow moved the cursor";

  Press(game::kKeyP);
  ASSERT_TRUE(Screen().paused);
  Press(game::kKeySpace);
  EXPECT_FALSE(Screen().paused);
  ASSERT_NE(Board(), nullptr);
  EXPECT_NE(Board()->State(), board::BoardState::TurningClockwise) << "the resuming Space turned a block";
  Press(game::kKeyP);
  Press(game::kKeyP);
  EXPECT_FALSE(Screen().paused) << "P while paused resumes, as any key does";
}

TEST_F(KeyboardPlay, NIsTheNewGameButton) {
  ToTheBoard();
  // Nothing scored yet: the button deals at once.
  Press(game::kKeyN);
  EXPECT_TRUE(OnGameScreen());
  EXPECT_EQ(Board()->State(), board::BoardState::WakingUp) << "a fresh board opens";
  TickUntilIdle();

  // With points on the board it asks first.
  const std::optional<board::Move> move = Choose();
  ASSERT_TRUE(move.has_value());
  const int width = Board()->GetGeometry().width;
  ASSERT_TRUE(SteerTo({move->topLeft % width, move->topLeft / width}));
  Press(game::kKeySpace, !move->clockwise);
  TickUntilIdle();
  ASSERT_GT(Screen().score, 0);
  Press(game::kKeyN);
  EXPECT_EQ(window_->currentPanel, window_->restartDialog.get());
  Press(game::kKeyEscape);
  EXPECT_TRUE(OnGameScreen());
}

TEST_F(KeyboardPlay, F11AndAltEnterSwitchTheFullScreenAndTheSettingFollows) {
  ToTheBoard();
  ASSERT_FALSE(window_->fullScreenActive);
  Press(kKeyF11);
  EXPECT_TRUE(window_->fullScreenActive);
  EXPECT_TRUE(Screen().fullScreen);
  Press(kKeyF11);
  EXPECT_FALSE(window_->fullScreenActive);
  EXPECT_FALSE(Screen().fullScreen);
  PressAltEnter();
  EXPECT_TRUE(window_->fullScreenActive);
  EXPECT_TRUE(Screen().fullScreen);
  PressAltEnter();
  EXPECT_FALSE(Screen().fullScreen);
  EXPECT_EQ(headless::Recorded().fullScreenRequests, 2);
  EXPECT_EQ(Board()->State(), board::BoardState::Idle) << "Alt+Enter reached the board as Enter";

  headless::RefuseFullScreen(true);
  Press(kKeyF11);
  EXPECT_FALSE(Screen().fullScreen) << "a refused switch is not kept as the setting";
}

TEST_F(KeyboardPlay, InTheOptionsTabVisitsEveryControlAndSpaceClicksTheBoxes) {
  ToTheBoard();
  window_->ShowOptionsDialog();
  auto* options = dynamic_cast<screens::AOptionsWnd*>(window_->optionsDialog.get());
  ASSERT_NE(options, nullptr);
  ASSERT_EQ(window_->currentPanel, options);
  EXPECT_EQ(options->KeyFocus(), nullptr) << "no focus until Tab";

  const int startDifficulty = options->DifficultyChoice();
  const bool startSound = options->SoundChecked();
  const bool startAutosave = options->AutosaveChecked();
  std::vector<int> difficulties;
  bool soundToggled = false;
  bool autosaveToggled = false;
  const size_t count = options->controls.size();
  for (size_t i = 0; i < count; ++i) {
    Press(kKeyTab);
    engine::OClipControl* focus = options->KeyFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus, options->controls[i]) << "Tab goes in list order";
    if (!dynamic_cast<engine::OClipCheckBox*>(focus)) continue;
    const bool sound = options->SoundChecked();
    const bool autosave = options->AutosaveChecked();
    Press(game::kKeySpace);
    ASSERT_EQ(window_->currentPanel, options) << "Space on a box closed the dialog";
    soundToggled |= options->SoundChecked() != sound;
    autosaveToggled |= options->AutosaveChecked() != autosave;
    difficulties.push_back(options->DifficultyChoice());
  }
  Press(kKeyTab);
  EXPECT_EQ(options->KeyFocus(), options->controls.front()) << "Tab wraps round";
  EXPECT_TRUE(soundToggled);
  EXPECT_TRUE(autosaveToggled);
  // Each difficulty box chose itself, one at a time, as clicks would.
  std::vector<int> seen;
  for (int d : difficulties) {
    if (seen.empty() || seen.back() != d) seen.push_back(d);
  }
  EXPECT_GE(seen.size(), 3u);

  // Escape still cancels, and nothing chosen is kept.
  Press(game::kKeyEscape);
  Ticks(2);
  if (window_->currentPanel == window_->restartDialog.get()) Press(game::kKeyEscape);
  EXPECT_TRUE(OnGameScreen());
  EXPECT_EQ(Screen().difficulty, startDifficulty);
  EXPECT_EQ(Screen().sound, startSound);
  EXPECT_EQ(Screen().autosave, startAutosave);
}

TEST_F(KeyboardPlay, SpaceOnTheFocusedOkButtonPressesIt) {
  ToTheBoard();
  window_->ShowOptionsDialog();
  auto* options = dynamic_cast<screens::AOptionsWnd*>(window_->optionsDialog.get());
  ASSERT_NE(options, nullptr);
  for (size_t i = 0; i < options->controls.size() && options->KeyFocus() != options->OkControl(); ++i) {
    Press(kKeyTab);
  }
  ASSERT_EQ(options->KeyFocus(), options->OkControl());
  Press(game::kKeySpace);
  EXPECT_TRUE(OnGameScreen());
  window_->ShowOptionsDialog();
  EXPECT_EQ(options->KeyFocus(), nullptr) << "every opening starts without a focus";
}

}  // namespace
