// The player's tools on the game screen, in the whole game on the headless
// backend with the real data tree (skipped without one): garden numbers
// and today's garden, undo and redo of whole turns, and the hint.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/main_window.h"
#include "board/hint.h"
#include "board/rules.h"
#include "board/xgrid_ex.h"
#include "game/battlefield.h"
#include "game/garden.h"
#include "game/keyboard.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "screens/scores.h"
#include "text/scroll_text.h"
#include "whole_game.h"

namespace {

using board::BoardState;

// Plays gardens by number in the whole game and compares states before and after a tool is used.
// SetUp goes past the intro to a board at rest; the tests then request a garden, play turns with
// PlayTurn and wait with TickUntilIdle, since undo is ignored while balls move. Gardens are
// repeatable, so a test can try turns, undo them and come back to the same start. A game with a
// score asks before it is replaced, so tests request gardens at score 0 or answer the question.
class PlayerTools : public whole_game::Test<> {
 protected:
  PlayerTools() : Test({.homePrefix = "tools_", .removeHome = true}) {}

  void SetUp() override {
    Test::SetUp();
    // A skip in the base SetUp returns from that call alone, so this check comes before the window
    // is used.
    if (!Started()) return;
    window_->OnKeyDown(platform::kKeySpace, 0);  // past the intro
    TickUntilIdle();
  }

  board::CXGenericGridEx& Board() { return *Screen().Board(); }

  void TickUntilIdle() {
    for (int i = 0; i < 5000; ++i) {
      Ticks(1);
      const board::CXGenericGridEx* b = Screen().Board();
      // A requested game is dealt on a later tick; without the newGameRequested check the old
      // board, still idle, would pass for the new one.
      if (b && !Screen().DemoRunning() && b->State() == BoardState::Idle && !Screen().newGameRequested) return;
    }
    FAIL() << "the board never came to rest";
  }

  void Ctrl(int key, int more = 0) { window_->OnKeyDown(key, platform::kModCtrl | more); }

  // Starts garden `number` at once (the game has no score to lose).
  void Garden(uint32_t number) {
    Screen().RequestGarden(number);
    TickUntilIdle();
  }

  // What undo has to bring back: equality covers the cells, the score and both counts together.
  struct State {
    std::vector<int> cells;
    int score;
    int passes;
    int turns;
    bool operator==(const State&) const = default;
  };
  State Now() { return {Board().CellColors(), Screen().score, Board().passCount, Screen().turnsPlayed}; }
};

TEST_F(PlayerTools, AGardenNumberDealsTheSameBoardAgainAndItsCaptionShowsIt) {
  if (!Started()) return;
  Garden(4242);
  ASSERT_EQ(Screen().gardenNumber, 4242u);
  const std::vector<int> first = Board().CellColors();
  ASSERT_NE(Screen().GardenCaption(), nullptr);
  EXPECT_TRUE(Screen().GardenCaption()->visible);

  Garden(4243);
  EXPECT_NE(Board().CellColors(), first);

  Garden(4242);
  EXPECT_EQ(Board().CellColors(), first);
  // Ctrl+R plays the garden in view again from its start.
  Screen().score = 0;
  // With the score at 0 the restart goes ahead without the question.
  Ctrl(platform::kKeyR);
  TickUntilIdle();
  EXPECT_EQ(Screen().gardenNumber, 4242u);
  EXPECT_EQ(Board().CellColors(), first);

  // The game-over dialog names the garden too.
  window_->OnKeyDown(game::kKeyF7, 0);
  Ticks(3);
  auto* over = dynamic_cast<screens::AGameOverWnd*>(window_->gameOverDialog.get());
  ASSERT_NE(over, nullptr);
  ASSERT_EQ(window_->currentPanel, over);
  ASSERT_NE(over->GardenLine(), nullptr);
  EXPECT_TRUE(over->GardenLine()->visible);
}

TEST_F(PlayerTools, TodaysGardenAsksFirstWhenTheGameHasAScore) {
  if (!Started()) return;
  // Both are set because the screen's score and the board's are equal after a played turn.
  Board().SetScore(120);
  Screen().score = 120;
  Ctrl(platform::kKeyD);
  EXPECT_EQ(window_->currentPanel, window_->restartDialog.get());
  PressKey(platform::kKeyEscape);  // declined: the game goes on
  TickUntilIdle();
  EXPECT_NE(Screen().gardenNumber, game::TodaysGarden());
  EXPECT_EQ(Screen().score, 120);

  Ctrl(platform::kKeyD);
  PressKey(platform::kKeyEnter);  // confirmed
  TickUntilIdle();
  EXPECT_EQ(Screen().gardenNumber, game::TodaysGarden());
}

TEST_F(PlayerTools, UndoTakesBackAWholeTurnAndRedoPlaysItAgain) {
  if (!Started()) return;
  // A garden and a turn whose cascade runs at least two passes.
  std::optional<board::Move> chosen;
  for (uint32_t number = 1; number < 200 && !chosen; ++number) {
    Garden(number);
    // The list is made once per garden and stays valid, because each turn tried is undone before
    // the next.
    for (const board::Move& move : board::ScoringTurns(Board())) {
      const State before = Now();
      PlayTurn(move);
      TickUntilIdle();
      // Read before the undo, which puts passCount back: a rise from 0 to 2 or more counts as a
      // cascade, and a finished game is passed over.
      const bool cascade = Board().passCount - before.passes >= 2 && !Board().IsFinished();
      ASSERT_TRUE(Screen().Undo());
      ASSERT_EQ(Now(), before);
      if (cascade) {
        chosen = move;
        // Leaves the inner loop; the outer one ends on chosen, with the garden back at its start.
        break;
      }
    }
  }
  ASSERT_TRUE(chosen) << "no garden with a cascade";
  // The undone trials marked the game assisted, so the mark is cleared before the real check.
  Screen().assisted = false;

  const State before = Now();
  EXPECT_FALSE(Screen().History().CanUndo());
  PlayTurn(*chosen);
  // While the balls move, undo is ignored.
  ASSERT_NE(Board().State(), BoardState::Idle);
  Ctrl(platform::kKeyZ);
  EXPECT_NE(Board().State(), BoardState::Idle);
  TickUntilIdle();
  const State after = Now();
  ASSERT_NE(after, before);
  EXPECT_FALSE(Screen().assisted);

  Ctrl(platform::kKeyZ);
  EXPECT_EQ(Now(), before);
  EXPECT_TRUE(Screen().assisted) << "an undone turn marks the game assisted";
  EXPECT_EQ(Screen().ShownScore(), before.score);
  Ctrl(platform::kKeyZ);  // nothing before the start
  EXPECT_EQ(Now(), before);

  Ctrl(platform::kKeyY);
  EXPECT_EQ(Now(), after);
  Ctrl(platform::kKeyZ);
  // Ctrl+Shift+Z is a second key for redo, tried after another undo.
  Ctrl(platform::kKeyZ, platform::kModShift);
  EXPECT_EQ(Now(), after);
  // The board put back plays on.
  TickUntilIdle();
  EXPECT_EQ(Board().State(), BoardState::Idle);
}

TEST_F(PlayerTools, TheHintShowsAScoringTurnForAWhileAndNeverPlaysIt) {
  if (!Started()) return;
  Garden(77);
  const std::vector<int> cells = Board().CellColors();
  const std::optional<board::Move> expected = board::FindScoringTurn(Board(), 0);
  ASSERT_TRUE(expected);
  PressKey(platform::kKeyH);
  ASSERT_NE(Screen().HintArrow(), nullptr);
  EXPECT_EQ(Screen().HintArrow()->currentFrame, expected->clockwise ? 0 : 1);
  EXPECT_TRUE(Screen().assisted);
  // The outline goes round the hinted block.
  const board::Block block = board::BlockAt(Board().GetGeometry().width, expected->topLeft);
  EXPECT_EQ(Board().block[0], block[0]);
  ASSERT_NE(Board().outline, nullptr);
  EXPECT_TRUE(Board().outline->visible);
  EXPECT_EQ(Board().CellColors(), cells);
  EXPECT_EQ(Board().State(), BoardState::Idle);

  // Five ticks more than the hint's time at 30 ms a tick, so it has run out.
  Ticks(static_cast<int>(game::kHintMs / 30) + 5);
  EXPECT_EQ(Screen().HintArrow(), nullptr);
  EXPECT_EQ(Board().CellColors(), cells);

  // Turned the way the arrow says, the hinted block scores.
  const int score = Screen().score;
  PlayTurn(*expected);
  TickUntilIdle();
  EXPECT_GT(Screen().score, score);
}

TEST_F(PlayerTools, EveryHintOfAGardenScoresWhenPlayed) {
  if (!Started()) return;
  for (uint32_t garden : {4242u, 1u, 99u}) {
    Garden(garden);
    const std::vector<board::Move> turns = board::ScoringTurns(Board());
    for (const board::Move& move : turns) {
      const int score = Screen().score;
      PlayTurn(move);
      TickUntilIdle();
      EXPECT_GT(Screen().score, score) << "garden " << garden << " block " << move.topLeft
                                       << (move.clockwise ? " clockwise" : " counter-clockwise");
      // Undo gives the next turn the same board and score to start from.
      Screen().Undo();
    }
  }
}

TEST_F(PlayerTools, WithNoScoringTurnTheHintSaysSo) {
  if (!Started()) return;
  Garden(78);
  // Colours in a pattern no single quarter turn can join into a group.
  const board::Geometry g = Board().GetGeometry();
  std::vector<int> colors = Board().CellColors();
  const int colours = Board().colorCount - 1;
  ASSERT_GE(colours, 4);
  for (int cell = 0; cell < g.Cells(); ++cell) {
    // Colour 0 stays as it is and is not counted among the colours of the pattern.
    if (colors[cell] == 0) continue;
    const int column = cell % g.width;
    const int row = cell / g.width;
    // Neighbours in a row differ by 1 and in a column by 2, wrapping round. With 5 colours, column
    // 3 in row 2 gets 1 + 7 % 5 = 3, its right neighbour 4 and the cell below 1 + 9 % 5 = 5.
    colors[cell] = 1 + ((column + 2 * row) % colours);
  }
  ASSERT_TRUE(Board().RestoreCells(colors));
  // Checks the pattern itself, so that a missing arrow below is down to the board and not to the
  // key.
  ASSERT_FALSE(board::FindScoringTurn(Board(), 0)) << "the pattern lets a turn score";
  PressKey(platform::kKeyH);
  EXPECT_EQ(Screen().HintArrow(), nullptr);
  ASSERT_NE(Screen().HintLine(), nullptr);
  EXPECT_TRUE(Screen().HintLine()->visible);
  Ticks(static_cast<int>(game::kHintMs / 30) + 5);
  EXPECT_EQ(Screen().HintLine(), nullptr);
}

}  // namespace
