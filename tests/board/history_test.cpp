// Undo and redo of whole turns on real boards: a turn with a long cascade
// taken back restores every counter and rebuilds the balls on the panel,
// undoing to the start and redoing to the end gives back the game as it
// was played, a new turn drops what could have been redone, and nothing
// is taken back while balls move.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "board/hint.h"
#include "board/history.h"
#include "board_fixtures.h"

namespace board_test {
namespace {

using board::BoardState;
using board::CTurnHistory;
using board::Move;
using board::ScreenCounters;

constexpr const char* kNovice = "xgenericex_novice";

// Everything a player could see change, and the saved game.
struct Seen {
  board::BoardSnapshot snapshot;
  std::vector<board::CXGenericGrid::BurstMark> bursts;
  store::OConfig::Entries saved;
};

class HistoryTest : public BoardTest {
 protected:
  Seen See(const ScreenCounters& screen = {}) {
    board::CXGenericGridEx& board = *harness.Board();
    Seen seen{board::TakeSnapshot(board, screen), board.burstMarks, {}};
    store::OConfig tree;
    board.SaveGame(&tree);
    seen.saved = tree.GetEntries();
    return seen;
  }

  void ExpectSame(const Seen& got, const Seen& want) {
    EXPECT_EQ(got.snapshot.cells, want.snapshot.cells);
    EXPECT_EQ(got.snapshot.score, want.snapshot.score);
    EXPECT_EQ(got.snapshot.passCount, want.snapshot.passCount);
    EXPECT_EQ(got.snapshot.stuck, want.snapshot.stuck);
    EXPECT_EQ(got.snapshot, want.snapshot);
    EXPECT_EQ(got.bursts.size(), want.bursts.size());
    EXPECT_TRUE(got.bursts == want.bursts);
    EXPECT_EQ(got.saved, want.saved);
  }

  // Every ball's two sprites on the panel, resting at its cell; no other
  // ball sprite left there; the board idle.
  void ExpectBallsInPlace() {
    board::CXGenericGridEx& board = *harness.Board();
    EXPECT_EQ(board.State(), BoardState::Idle);
    size_t balls = 0;
    for (size_t cell = 0; cell < board.cells.size(); ++cell) {
      const auto& ball = board.cells[cell];
      if (!ball) continue;
      ++balls;
      int x = 0, y = 0;
      board.CellToPixel(static_cast<int>(cell), x, y);
      EXPECT_TRUE(harness.Panel().Contains(ball->ballClip)) << cell;
      EXPECT_TRUE(harness.Panel().Contains(ball->backingClip)) << cell;
      EXPECT_EQ(ball->ballClip->x, x);
      EXPECT_EQ(ball->ballClip->y, y);
      EXPECT_TRUE(ball->ballClip->path.empty());
      EXPECT_FALSE(ball->removalMark);
    }
    size_t ballSprites = 0;
    for (const auto& clip : harness.Panel().clips) {
      if (clip.get() != board.actionButton && (clip->z == 0 || clip->z == 1.0)) ++ballSprites;
    }
    EXPECT_EQ(ballSprites, 2 * balls);
    EXPECT_TRUE(board.fading.empty());
  }

  // Plays `move` as the screen would, recording it; the board ends idle.
  void Play(CTurnHistory& history, const Move& move, ScreenCounters& screen) {
    board::CXGenericGridEx& board = *harness.Board();
    ASSERT_TRUE(history.BeginTurn(board, screen));
    harness.PressTurn(move.topLeft, move.clockwise);
    ASSERT_NE(board.State(), BoardState::Idle);
    Settle();
    ++screen.turnsPlayed;
    screen.shownScore = board.GetScore();
    ASSERT_TRUE(history.EndTurn(board, screen));
  }

  // A new board from `number`, awake, with `opening` hinted turns played.
  board::CXGenericGridEx& Opened(uint32_t number, int opening) {
    board::CXGenericGridEx& board = harness.BuildGame(config, kNovice, 1, 1000, number);
    Settle();
    for (int i = 0; i < opening; ++i) {
      const std::optional<Move> move = board::FindScoringTurn(board);
      if (!move) break;
      harness.PressTurn(move->topLeft, move->clockwise);
      Settle();
    }
    return board;
  }
};

TEST_F(HistoryTest, UndoOfALongCascadeRestoresEverything) {
  config = ShippedConfig();
  // Search a few numbers, two turns into the game, for the turn whose
  // cascade runs longest.
  constexpr int kOpening = 2;
  uint32_t bestNumber = 0;
  Move best;
  int bestPasses = 0;
  for (uint32_t number = 1; number <= 12 && bestPasses < 3; ++number) {
    const std::vector<Move> turns = board::ScoringTurns(Opened(number, kOpening));
    for (const Move& move : turns) {
      board::CXGenericGridEx& board = Opened(number, kOpening);
      const int before = board.passCount;
      harness.PressTurn(move.topLeft, move.clockwise);
      Settle();
      if (board.passCount - before > bestPasses) {
        bestPasses = board.passCount - before;
        bestNumber = number;
        best = move;
      }
    }
  }
  ASSERT_GE(bestPasses, 3) << "no turn with a cascade found";

  board::CXGenericGridEx& board = Opened(bestNumber, kOpening);
  ScreenCounters screen{board.GetScore(), kOpening, {7, -7}};
  const Seen start = See(screen);
  ASSERT_GT(start.snapshot.score, 0);
  CTurnHistory history;
  EXPECT_FALSE(history.CanUndo());
  Play(history, best, screen);
  const Seen end = See(screen);
  EXPECT_EQ(end.snapshot.passCount - start.snapshot.passCount, bestPasses);
  EXPECT_GT(end.bursts.size(), start.bursts.size());

  ScreenCounters restored;
  ASSERT_TRUE(history.Undo(board, restored));
  EXPECT_EQ(restored, start.snapshot.screen);
  ExpectSame(See(restored), start);
  ExpectBallsInPlace();
  EXPECT_EQ(board.bursts.size(), start.bursts.size());
  for (const auto* burst : board.bursts) EXPECT_TRUE(harness.Panel().Contains(burst));
  EXPECT_FALSE(history.Undo(board, restored));

  // Taken back, the board plays on like any other: the same turn again
  // ends where it ended.
  harness.Tick();
  EXPECT_EQ(board.State(), BoardState::Idle);
  ScreenCounters again = restored;
  Play(history, best, again);
  EXPECT_EQ(See(again).snapshot.cells, end.snapshot.cells);
  EXPECT_EQ(board.GetScore(), end.snapshot.score);
  EXPECT_EQ(board.passCount, end.snapshot.passCount);
}

TEST_F(HistoryTest, UndoToTheStartAndRedoToTheEndGiveBackTheGame) {
  config = ShippedConfig();
  board::CXGenericGridEx& board = Opened(4242, 0);
  CTurnHistory history;
  ScreenCounters screen;
  std::vector<Seen> seen{See(screen)};
  for (int turn = 0; turn < 10; ++turn) {
    const std::optional<Move> move = board::FindScoringTurn(board, static_cast<uint32_t>(turn));
    ASSERT_TRUE(move.has_value()) << "turn " << turn;
    Play(history, *move, screen);
    seen.push_back(See(screen));
  }
  ASSERT_EQ(history.Turns(), 10u);

  ScreenCounters restored;
  for (size_t back = seen.size() - 1; back > 0; --back) {
    SCOPED_TRACE(testing::Message() << "undo to turn " << back - 1);
    ASSERT_TRUE(history.Undo(board, restored));
    ExpectSame(See(restored), seen[back - 1]);
  }
  ExpectBallsInPlace();
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(restored, ScreenCounters{});
  for (size_t forward = 1; forward < seen.size(); ++forward) {
    SCOPED_TRACE(testing::Message() << "redo to turn " << forward);
    ASSERT_TRUE(history.Redo(board, restored));
    ExpectSame(See(restored), seen[forward]);
  }
  ExpectBallsInPlace();
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.Redo(board, restored));
  EXPECT_EQ(restored.turnsPlayed, 10);
}

TEST_F(HistoryTest, ANewTurnAfterUndoDropsTheRedoBranch) {
  config = ShippedConfig();
  board::CXGenericGridEx& board = Opened(77, 0);
  CTurnHistory history;
  ScreenCounters screen;
  for (int turn = 0; turn < 3; ++turn) Play(history, *board::FindScoringTurn(board), screen);
  ASSERT_TRUE(history.Undo(board, screen));
  ASSERT_TRUE(history.Undo(board, screen));
  EXPECT_EQ(history.Played(), 1u);
  EXPECT_TRUE(history.CanRedo());

  // A click that turns nothing keeps the branch.
  EXPECT_TRUE(history.BeginTurn(board, screen));
  board.OnLButtonDown(5000, 5000);
  EXPECT_FALSE(history.EndTurn(board, screen));
  EXPECT_TRUE(history.CanRedo());

  const std::vector<Move> turns = board::ScoringTurns(board);
  ASSERT_FALSE(turns.empty());
  Play(history, turns.back(), screen);
  EXPECT_EQ(history.Turns(), 2u);
  EXPECT_EQ(history.Played(), 2u);
  EXPECT_FALSE(history.CanRedo());
  const Seen now = See(screen);
  ASSERT_TRUE(history.Undo(board, screen));
  ASSERT_TRUE(history.Redo(board, screen));
  ExpectSame(See(screen), now);
}

TEST_F(HistoryTest, PastItsLimitTheOldestTurnsGo) {
  config = ShippedConfig();
  board::CXGenericGridEx& board = Opened(4242, 0);
  // Room for about three turns of this board.
  CTurnHistory probe;
  ScreenCounters screen;
  Play(probe, *board::FindScoringTurn(board), screen);
  const size_t limit = probe.Bytes() * 3;
  ASSERT_TRUE(probe.Undo(board, screen));

  CTurnHistory history(limit);
  std::vector<Seen> seen{See(screen)};
  for (int turn = 0; turn < 8; ++turn) {
    Play(history, *board::FindScoringTurn(board), screen);
    seen.push_back(See(screen));
    EXPECT_LE(history.Bytes(), limit) << "turn " << turn;
  }
  ASSERT_GE(history.Turns(), 2u);
  ASSERT_LT(history.Turns(), 8u);
  EXPECT_EQ(history.Played(), history.Turns());
  // The turns kept still go back exactly, newest first.
  for (size_t back = 1; back <= history.Turns(); ++back) {
    ASSERT_TRUE(history.Undo(board, screen));
    ExpectSame(See(screen), seen[seen.size() - 1 - back]);
  }
  EXPECT_FALSE(history.Undo(board, screen));

  // Even a limit below one turn keeps the newest.
  CTurnHistory tiny(1);
  Play(tiny, *board::FindScoringTurn(board), screen);
  Play(tiny, *board::FindScoringTurn(board), screen);
  EXPECT_EQ(tiny.Turns(), 1u);
  EXPECT_TRUE(tiny.Undo(board, screen));
  EXPECT_FALSE(tiny.Undo(board, screen));
}

TEST_F(HistoryTest, NothingIsTakenBackWhileBallsMove) {
  board::CXGenericGridEx& board = Loaded(4, 2, 9, 4, {1, 2, 1, 1, 1, 3, 4, 5});
  CTurnHistory history;
  ScreenCounters screen{0, 0, {}};
  // A turn without a group, then the row of four.
  Play(history, Move{1, false}, screen);
  EXPECT_EQ(board.passCount, 0);
  ASSERT_TRUE(history.Undo(board, screen));
  ASSERT_TRUE(history.BeginTurn(board, screen));
  harness.PressTurn(0, true);

  ScreenCounters untouched{1, 2, {3, 4}};
  while (board.State() != BoardState::Idle) {
    const std::vector<int> colors = board.CellColors();
    const int score = board.GetScore();
    EXPECT_FALSE(history.Undo(board, untouched));
    EXPECT_FALSE(history.Redo(board, untouched));
    EXPECT_FALSE(history.BeginTurn(board, untouched));
    EXPECT_FALSE(history.EndTurn(board, untouched));
    EXPECT_EQ(board.CellColors(), colors);
    EXPECT_EQ(board.GetScore(), score);
    harness.Tick();
  }
  EXPECT_EQ(untouched, (ScreenCounters{1, 2, {3, 4}}));
  EXPECT_EQ(board.GetScore(), 10);
  EXPECT_TRUE(history.EndTurn(board, screen));
  // The turn without a group was dropped by the new one.
  EXPECT_EQ(history.Turns(), 1u);
}

TEST_F(HistoryTest, RestoringRefusesColoursThatDoNotFit) {
  board::CXGenericGridEx& board = Loaded(3, 2, 4, 3, {1, 2, 3, 2, 3, 1});
  const std::vector<int> before = board.CellColors();
  EXPECT_FALSE(board.RestoreCells(std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(board.RestoreCells(std::vector<int>{1, 2, 3, 2, 3, 4}));
  EXPECT_FALSE(board.RestoreCells(std::vector<int>{1, 2, 3, 2, 3, -1}));
  EXPECT_EQ(board.CellColors(), before);
  EXPECT_TRUE(board.RestoreCells(std::vector<int>{0, 2, 3, 2, 3, 1}));
  EXPECT_EQ(board.CellColors(), (std::vector<int>{0, 2, 3, 2, 3, 1}));
  ExpectBallsInPlace();
}

}  // namespace
}  // namespace board_test
