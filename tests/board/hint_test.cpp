// The hint's turn search on real boards: every turn it offers really forms
// a group and scores when played, it offers nothing on a board where no
// turn does or while balls move, and it passes over the turn to avoid only
// while another is there.
#include <gtest/gtest.h>

#include <vector>

#include "board/hint.h"
#include "board_fixtures.h"

namespace board_test {
namespace {

using board::BoardState;
using board::Move;

class HintOnShippedBoards : public BoardTest, public testing::WithParamInterface<const char*> {};

TEST_P(HintOnShippedBoards, EveryOfferedTurnScoresWhenPlayed) {
  config = ShippedConfig();
  size_t offered = 0;
  for (uint32_t number : {5u, 77u, 123456u}) {
    SCOPED_TRACE(number);
    board::CXGenericGridEx& dealt = harness.BuildGame(config, GetParam(), 1, 1000, number);
    Settle();
    const std::vector<int> colors = dealt.CellColors();
    const std::vector<Move> turns = board::ScoringTurns(dealt);
    if (turns.empty()) {
      EXPECT_FALSE(board::FindScoringTurn(dealt).has_value());
      continue;
    }
    offered += turns.size();
    for (size_t i = 0; i < turns.size() * 2; ++i) {
      EXPECT_EQ(board::FindScoringTurn(dealt, static_cast<uint32_t>(i)), turns[i % turns.size()]);
    }
    EXPECT_EQ(dealt.CellColors(), colors) << "the search played a turn";
    EXPECT_EQ(dealt.State(), BoardState::Idle);

    for (const Move& turn : turns) {
      SCOPED_TRACE(testing::Message() << "block " << turn.topLeft << (turn.clockwise ? " cw" : " ccw"));
      board::CXGenericGridEx& board = harness.BuildGame(config, GetParam(), 1, 1000, number);
      Settle();
      harness.PressTurn(turn.topLeft, turn.clockwise);
      ASSERT_NE(board.State(), BoardState::Idle);
      while (board.State() == BoardState::TurningClockwise || board.State() == BoardState::TurningCounter) {
        harness.Tick();
      }
      EXPECT_EQ(board.State(), BoardState::Removing);
      EXPECT_GT(board.GetScore(), 0);
      Settle();
      EXPECT_GT(board.passCount, 0);
    }
  }
  EXPECT_GT(offered, 0u) << "no deal had a turn to offer";
}

INSTANTIATE_TEST_SUITE_P(Board, HintOnShippedBoards, testing::ValuesIn(kDifficultyGroups),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(BoardTest, NoHintWhereNoTurnFormsAGroup) {
  // Groups of 3; every colour at most twice, and the pairs never within
  // reach of a third.
  board::CXGenericGridEx& board = Loaded(4, 3, 9, 3,
                                         {1, 2, 3, 4,  //
                                          5, 6, 7, 8,  //
                                          2, 1, 4, 3});
  EXPECT_TRUE(board::ScoringTurns(board).empty());
  EXPECT_FALSE(board::FindScoringTurn(board).has_value());
  EXPECT_FALSE(board::FindScoringTurn(board, 3, Move{0, true}).has_value());
}

TEST_F(BoardTest, NoHintWhileBallsMove) {
  board::CXGenericGridEx& board = Loaded(4, 2, 9, 4, {1, 2, 1, 1, 1, 3, 4, 5});
  ASSERT_EQ(board::FindScoringTurn(board), (Move{0, true}));
  harness.PressTurn(2, true);
  ASSERT_EQ(board.State(), BoardState::TurningClockwise);
  EXPECT_FALSE(board::FindScoringTurn(board).has_value());
  EXPECT_TRUE(board::SettingUpTurns(board).empty());
}

TEST_F(BoardTest, TheTurnToAvoidIsPassedOverOnlyWhileAnotherIsThere) {
  // Only the clockwise turn of block 0 makes the row of four.
  board::CXGenericGridEx& one = Loaded(4, 2, 9, 4, {1, 2, 1, 1, 1, 3, 4, 5});
  ASSERT_EQ(board::ScoringTurns(one), (std::vector<Move>{{0, true}}));
  EXPECT_EQ(board::FindScoringTurn(one, 0, Move{0, true}), (Move{0, true}));
  // Block 0 either way joins the 1s into a column and a row.
  board::CXGenericGridEx& two = Loaded(3, 3, 9, 3, {2, 1, 3, 1, 4, 1, 5, 1, 6});
  const std::vector<Move> turns = board::ScoringTurns(two);
  ASSERT_GE(turns.size(), 2u);
  for (uint32_t choice = 0; choice < 4; ++choice) {
    const std::optional<Move> picked = board::FindScoringTurn(two, choice, turns[0]);
    ASSERT_TRUE(picked.has_value());
    EXPECT_NE(*picked, turns[0]);
  }
}

TEST_F(BoardTest, SettingUpTurnsLeadToATurnThatFormsAGroup) {
  // No single turn forms a group of 3 here (the sim's planning example);
  // each turn offered leaves one that does.
  const std::vector<int32_t> cells{6, 4, 3, 2,  //
                                   3, 4, 6, 5,  //
                                   3, 6, 5, 2};
  board::CXGenericGridEx& board = Loaded(4, 3, 7, 3, cells);
  ASSERT_TRUE(board::ScoringTurns(board).empty());
  const std::vector<Move> setUp = board::SettingUpTurns(board);
  ASSERT_FALSE(setUp.empty());
  for (const Move& move : setUp) {
    std::vector<int> work(cells.begin(), cells.end());
    board::TurnBlock(work, board::BlockAt(4, move.topLeft), move.clockwise);
    EXPECT_TRUE(board::FindScoringMove(work, 4, 3, 3).has_value()) << move.topLeft;
  }
}

}  // namespace
}  // namespace board_test
