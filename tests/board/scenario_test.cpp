// Hand-made boards played through the replay runner of vernalia-sim: a real
// board with its sprites, ticks and clicks. Each scenario gives the board,
// the turns, and what the board holds once it rests after each turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixtures.h"
#include "case_names.h"

namespace board_test {
namespace {

struct After {
  std::vector<int> cells;
  int score;
  int passes;
  bool stuck;
};

struct Scenario {
  const char* name;
  int width, height, colors, groupSize;
  std::vector<int32_t> cells;
  std::vector<sim::ReplayMove> moves;
  std::vector<After> after;  // one per move
  int startScore = 10;
  int scoreStep = 5;
};

std::ostream& operator<<(std::ostream& os, const Scenario& s) { return os << s.name; }

constexpr bool kCw = true;
constexpr bool kCcw = false;

class Scenarios : public testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    headless::Reset(1000);
    board::Wind() = 0.01;
  }
};

TEST_P(Scenarios, CellsAndScores) {
  const Scenario& s = GetParam();
  sim::ReplayScript script;
  script.width = s.width;
  script.height = s.height;
  script.colors = s.colors;
  script.groupSize = s.groupSize;
  script.startScore = s.startScore;
  script.scoreStep = s.scoreStep;
  script.cells = s.cells;
  script.moves = s.moves;
  sim::BoardHarness harness;
  ASSERT_TRUE(harness.ok());
  std::vector<sim::MoveResult> results;
  std::string error;
  ASSERT_TRUE(sim::RunReplay(harness, script, [&](const sim::MoveResult& r) { results.push_back(r); }, error))
      << error;
  ASSERT_EQ(results.size(), s.after.size());
  for (size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE("after move " + std::to_string(i + 1));
    EXPECT_EQ(results[i].cells, s.after[i].cells);
    EXPECT_EQ(results[i].score, s.after[i].score);
    EXPECT_EQ(results[i].passes, s.after[i].passes);
    EXPECT_EQ(results[i].stuck, s.after[i].stuck);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Board, Scenarios,
    testing::Values(
        // Start 10, step 5, groups of 4: the turn makes a row of exactly 4.
        Scenario{"group of the group size scores the start score",
                 4, 2, 9, 4,
                 {1, 2, 1, 1,
                  1, 3, 4, 5},
                 {{kCw, 0}},
                 {{{3, 2, 4, 5,
                    0, 0, 0, 0}, 10, 1, true}}},
        // The turn joins two runs of 3 into a group of 6: 10 + 5 * 2.
        Scenario{"group of 6 scores 20",
                 5, 2, 9, 4,
                 {1, 1, 2, 1, 1,
                  4, 1, 3, 5, 1},
                 {{kCw, 1}},
                 {{{4, 3, 2, 5, 0,
                    0, 0, 0, 0, 0}, 20, 1, true}}},
        // The turn's group of 4 scores 10; the balls that rise and slide in
        // make a group of 4 in the first pass (15) and another in the
        // second (20); the third pass finds nothing.
        Scenario{"cascade: each pass scores one step more",
                 4, 4, 5, 4,
                 {2, 3, 4, 1,
                  3, 4, 2, 4,
                  3, 3, 1, 2,
                  4, 4, 2, 2},
                 {{kCcw, 9}},
                 {{{0, 2, 1, 1,
                    0, 0, 4, 0,
                    0, 0, 0, 0,
                    0, 0, 0, 0}, 45, 3, true}}},
        // Groups of 3: the turn's group scores 10, the first pass's 15;
        // the second pass finds nothing. A run of two 3s on the top row
        // plus a turnable 3 keeps the game going.
        Scenario{"cascade of two passes",
                 4, 3, 5, 3,
                 {2, 1, 2, 3,
                  3, 3, 1, 2,
                  2, 1, 3, 2},
                 {{kCw, 0}},
                 {{{3, 2, 2, 3,
                    0, 3, 3, 0,
                    0, 0, 0, 0}, 25, 2, false}}},
        // An L of five 1s is one group and goes whole: 10 + 5 * 1.
        Scenario{"L-shaped group",
                 4, 3, 9, 4,
                 {1, 2, 3, 4,
                  1, 7, 1, 5,
                  1, 8, 1, 6},
                 {{kCw, 5}},
                 {{{0, 2, 3, 4,
                    0, 8, 7, 5,
                    0, 0, 0, 6}, 15, 1, true}}},
        // Three 1s in a row and a fourth touching only at a corner make no
        // group of 4: the turn ends at its commit (no pass). Turning back
        // restores the board.
        Scenario{"corner contact and turns without a group",
                 4, 2, 9, 4,
                 {1, 4, 1, 2,
                  3, 5, 1, 1},
                 {{kCcw, 1}, {kCw, 1}},
                 {{{1, 1, 1, 2,
                    3, 4, 5, 1}, 0, 0, false},
                  {{1, 4, 1, 2,
                    3, 5, 1, 1}, 0, 0, false}}},
        // One turn, two separate groups of 3, each scoring the start score.
        Scenario{"two groups from one turn",
                 6, 2, 9, 3,
                 {1, 1, 2, 6, 2, 2,
                  3, 4, 1, 5, 7, 8},
                 {{kCw, 2}},
                 {{{3, 4, 5, 6, 7, 8,
                    0, 0, 0, 0, 0, 0}, 20, 1, true}}},
        // Width 8: after the group of 7 goes, row 0 keeps columns 0 and 7,
        // which slide to 4 and 5; row 1's ball in column 0 goes to 4.
        Scenario{"centring on an even width",
                 8, 2, 9, 6,
                 {3, 2, 1, 1, 1, 1, 1, 4,
                  1, 1, 0, 0, 0, 0, 0, 0},
                 {{kCcw, 0}},
                 {{{0, 0, 0, 0, 2, 4, 0, 0,
                    0, 0, 0, 0, 3, 0, 0, 0}, 15, 1, true}}},
        // Width 7: the balls left in columns 0, 1 and 6 end in 2, 3 and 4.
        Scenario{"centring on an odd width",
                 7, 2, 9, 5,
                 {2, 3, 4, 1, 1, 1, 5,
                  0, 1, 1, 0, 0, 0, 0},
                 {{kCcw, 1}},
                 {{{0, 0, 2, 4, 5, 0, 0,
                    0, 0, 0, 3, 0, 0, 0}, 10, 1, true}}},
        // The group of 1s empties rows 1 and 2 of the middle column: the 2
        // of row 3 rises to row 1, the first empty cell above it.
        Scenario{"a ball rises to the first empty cell above it",
                 3, 4, 9, 3,
                 {2, 3, 4,
                  1, 5, 7,
                  6, 1, 1,
                  8, 2, 3},
                 {{kCw, 4}},
                 {{{2, 3, 4,
                    6, 2, 5,
                    0, 8, 7,
                    0, 0, 3}, 10, 1, true}}},
        // With groups of 3, the turn's group and the cascade's leave one
        // ball: the game is over.
        Scenario{"single ball left is stuck",
                 3, 3, 4, 3,
                 {3, 1, 2,
                  2, 3, 2,
                  3, 0, 0},
                 {{kCcw, 0}},
                 {{{0, 1, 0,
                    0, 0, 0,
                    0, 0, 0}, 25, 2, true}}},
        // Clicks that select no valid block turn nothing: a block hanging
        // off the right edge, and one below the last row. The left click
        // still judges the board (stuck: no colour has 4 turnable balls).
        Scenario{"clicks off the board",
                 3, 2, 9, 4,
                 {1, 2, 1,
                  2, 1, 2},
                 {{kCw, 2}, {kCcw, 4}},
                 {{{1, 2, 1,
                    2, 1, 2}, 0, 0, true},
                  {{1, 2, 1,
                    2, 1, 2}, 0, 0, true}}}),
    case_names::ByName());

}  // namespace
}  // namespace board_test
