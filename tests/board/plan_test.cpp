// The simulator's bots on hand-made boards: the pair-planning bot plays
// the greedy bot's turn while a single turn scores, otherwise the first
// turn of a pair whose second turn scores, and gives up only when no such
// pair exists.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "board/rules.h"
#include "play.h"

namespace {

constexpr int kWidth = 4, kHeight = 3, kGroup = 3, kColors = 7;

std::optional<board::Move> Choose(sim::Bot bot, const std::vector<int>& cells) {
  return sim::ChooseMove(bot, cells, kWidth, kHeight, kGroup, kColors, 10, 5);
}

bool SingleTurnScores(const std::vector<int>& cells) {
  return board::FindScoringMove(cells, kWidth, kHeight, kGroup).has_value();
}

TEST(PlanTwoBot, SetsAGroupUpWhenNoSingleTurnScores) {
  std::vector<int> cells{6, 4, 3, 2,  //
                         3, 4, 6, 5,  //
                         3, 6, 5, 2};
  ASSERT_FALSE(SingleTurnScores(cells));
  EXPECT_FALSE(Choose(sim::Bot::Greedy, cells).has_value());
  const std::optional<board::Move> move = Choose(sim::Bot::Plan2, cells);
  ASSERT_TRUE(move.has_value());
  board::TurnBlock(cells, board::BlockAt(kWidth, move->topLeft), move->clockwise);
  EXPECT_TRUE(SingleTurnScores(cells)) << "the planned turn sets nothing up";
}

TEST(PlanTwoBot, GivesUpWhenNoPairOfTurnsScores) {
  const std::vector<int> cells{1, 3, 4, 2,  //
                               6, 4, 5, 1,  //
                               2, 2, 1, 3};
  ASSERT_FALSE(SingleTurnScores(cells));
  EXPECT_FALSE(Choose(sim::Bot::Plan2, cells).has_value());
}

TEST(PlanTwoBot, PlaysTheGreedyTurnWhenOneScores) {
  const std::vector<int> cells{1, 2, 1, 3,  //
                               1, 3, 4, 2,  //
                               2, 1, 3, 4};
  ASSERT_TRUE(SingleTurnScores(cells));
  const std::optional<board::Move> greedy = Choose(sim::Bot::Greedy, cells);
  const std::optional<board::Move> plan = Choose(sim::Bot::Plan2, cells);
  ASSERT_TRUE(greedy.has_value());
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->topLeft, greedy->topLeft);
  EXPECT_EQ(plan->clockwise, greedy->clockwise);
}

}  // namespace
