// The board's rules on plain colour arrays: level sets, configuration
// checks, block selection, turns, groups, rising, centring, the stuck test
// and the demonstration's move search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/rules.h"
#include "case_names.h"
#include "store/config.h"

namespace board {
namespace {

// ---------------------------------------------------------------------------
// Level sets and configuration

struct LevelCase {
  int colors;
  int level;
  int k;
  int r;
};

class Levels : public testing::TestWithParam<LevelCase> {};

TEST_P(Levels, PlaceInTheSets) {
  const LevelCase& c = GetParam();
  const LevelPlace place = FindLevelPlace(c.colors, c.level);
  EXPECT_EQ(place.k, c.k);
  EXPECT_EQ(place.r, c.r);
}

INSTANTIATE_TEST_SUITE_P(Board, Levels,
                         testing::Values(LevelCase{7, 1, 0, 0}, LevelCase{7, 3, 0, 2}, LevelCase{7, 7, 0, 6},
                                         LevelCase{7, 8, 1, 0}, LevelCase{7, 13, 1, 5}, LevelCase{7, 14, 2, 0},
                                         LevelCase{7, 28, 6, 0},
                                         // Past the last set, and a level below 1.
                                         LevelCase{7, 29, 7, 0}, LevelCase{7, 0, 7, 0}, LevelCase{3, 1, 0, 0}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                           return "colors" + std::to_string(info.param.colors) + "_level" +
                                  std::to_string(info.param.level);
                         });

store::OConfig Config(int width, int height, int colors, int groupSize, int cell = 44) {
  store::OConfig config;
  config.SetInt("k.left", 68);
  config.SetInt("k.top", 48);
  config.SetInt("k.width", width);
  config.SetInt("k.height", height);
  config.SetInt("k.gridwidth", cell);
  config.SetInt("k.gridheight", cell);
  config.SetInt("k.colors", colors);
  config.SetInt("k.linelen", groupSize);
  config.SetInt("k.collectionsize", 1);
  config.SetInt("k.dcollectionsize", 2);
  config.SetInt("k.start_s", 10);
  config.SetInt("k.delda_ls", 3);
  return config;
}

TEST(BoardSettings, LevelAdjustment) {
  store::OConfig config = Config(12, 11, 7, 3);
  const BoardSettings one = ReadBoardSettings(config, "k", 1);
  EXPECT_EQ(one.playWidth, 12);
  EXPECT_EQ(one.playHeight, 11);
  EXPECT_EQ(one.playLeft, 68);
  EXPECT_EQ(one.playTop, 48);
  EXPECT_EQ(one.playColorCount, 7);
  EXPECT_EQ(one.playCollectionSize, 1);
  EXPECT_EQ(one.playStartScore, 10);

  // Level 8 begins the second set: one column, row and colour fewer, half a
  // cell further right and down.
  const BoardSettings eight = ReadBoardSettings(config, "k", 8);
  EXPECT_EQ(eight.playWidth, 11);
  EXPECT_EQ(eight.playHeight, 10);
  EXPECT_EQ(eight.playLeft, 68 + 22);
  EXPECT_EQ(eight.playTop, 48 + 22);
  EXPECT_EQ(eight.playColorCount, 6);
  EXPECT_EQ(eight.playCollectionSize, 1 + 2 * 1 + 2 * 0);
  EXPECT_EQ(eight.playStartScore, 10 + 3 * 7);

  // Odd cells: the half-cell shift is truncated.
  store::OConfig odd = Config(12, 11, 7, 3, 45);
  EXPECT_EQ(ReadBoardSettings(odd, "k", 8).playLeft, 68 + 22);
}

struct RefusalCase {
  const char* name;
  int width, height, colors, groupSize, cell, level;
  std::string problem;  // empty: accepted
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& c) { return os << c.name; }

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, NameTheKey) {
  const RefusalCase& c = GetParam();
  store::OConfig config = Config(c.width, c.height, c.colors, c.groupSize, c.cell);
  std::string problem;
  const bool ok = CheckBoardSettings(ReadBoardSettings(config, "k", c.level), &problem);
  EXPECT_EQ(ok, c.problem.empty()) << problem;
  if (!c.problem.empty()) {
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Board, Refusals,
    testing::Values(RefusalCase{"the draft board", 12, 11, 5, 3, 44, 1, ""},
                    RefusalCase{"smallest board", 2, 2, 3, 2, 1, 1, ""},
                    RefusalCase{"one colour in play", 12, 11, 2, 3, 44, 1, "k.colors: the colour count must be 3 to 9, not 2"},
                    RefusalCase{"no colour count", 12, 11, 0, 3, 44, 1, "k.colors:"},
                    RefusalCase{"too many colours", 12, 11, 10, 3, 44, 1, "k.colors:"},
                    RefusalCase{"groups of one", 12, 11, 5, 1, 44, 1, "k.linelen: the group size must be at least 2"},
                    RefusalCase{"no width", 0, 11, 5, 3, 44, 1, "k.width:"},
                    RefusalCase{"no height", 12, 0, 5, 3, 44, 1, "k.height:"},
                    RefusalCase{"no cell width", 12, 11, 5, 3, 0, 1, "k.gridwidth:"},
                    RefusalCase{"one column", 1, 11, 5, 3, 44, 1, "k.width: fewer than 2 columns"},
                    RefusalCase{"far too wide", 101, 11, 5, 3, 44, 1, "k.width:"},
                    RefusalCase{"level leaves two colours", 12, 11, 3, 3, 44, 4, "k.colors: fewer than 3 colours are left at level 4"},
                    RefusalCase{"level leaves one column", 2, 11, 9, 3, 44, 10, "k.width: fewer than 2 columns are left at level 10"},
                    RefusalCase{"level zero", 12, 11, 5, 3, 44, 0, "k.colors:"}),
    case_names::ByName());

// ---------------------------------------------------------------------------
// Geometry and block selection

// A 4 x 4 board at (100, 100) with 40-pixel cells.
const Geometry kSmall{100, 100, 4, 4, 40, 40};

TEST(Geometry, PixelsAndCells) {
  int x = 0, y = 0;
  CellToPixel(kSmall, 6, x, y);
  EXPECT_EQ(x, 180);
  EXPECT_EQ(y, 140);
  EXPECT_EQ(PixelToCell(kSmall, 180, 140), 6);
  EXPECT_EQ(PixelToCell(kSmall, 259, 100), 3);
  EXPECT_EQ(PixelToCell(kSmall, 260, 100), -1);  // one past the last column
  EXPECT_EQ(PixelToCell(kSmall, 100, 260), -1);
  // Less than a cell to the left still truncates to column 0.
  EXPECT_EQ(PixelToCell(kSmall, 61, 100), 0);
}

struct SelectCase {
  const char* name;
  int x, y;
  Selection result;
  Block block;  // when stored
};

std::ostream& operator<<(std::ostream& os, const SelectCase& c) { return os << c.name; }

class Select : public testing::TestWithParam<SelectCase> {};

TEST_P(Select, NearestCorner) {
  const SelectCase& c = GetParam();
  std::vector<int> colors(16, 1);
  colors[15] = 0;  // one empty cell at the bottom right
  const Block untouched{-7, -7, -7, -7};
  Block block = untouched;
  EXPECT_EQ(SelectBlock(kSmall, colors, c.x, c.y, block), c.result);
  EXPECT_EQ(block, c.result == Selection::None ? untouched : c.block);
}

INSTANTIATE_TEST_SUITE_P(
    Board, Select,
    testing::Values(SelectCase{"up left of a corner", 175, 175, Selection::Valid, {5, 6, 9, 10}},
                    SelectCase{"down right of it", 185, 185, Selection::Valid, {5, 6, 9, 10}},
                    SelectCase{"left of the first half column", 119, 150, Selection::None, {}},
                    SelectCase{"first allowed pixel", 120, 150, Selection::Valid, {0, 1, 4, 5}},
                    SelectCase{"last allowed pixel", 238, 150, Selection::Valid, {2, 3, 6, 7}},
                    SelectCase{"past the last allowed pixel", 239, 150, Selection::None, {}},
                    SelectCase{"upper half of the top row", 150, 110, Selection::Invalid, {-4, -3, 0, 1}},
                    SelectCase{"lower half of the bottom row", 150, 250, Selection::Invalid, {12, 13, 16, 17}},
                    SelectCase{"block with an empty cell", 230, 230, Selection::Invalid, {10, 11, 14, 15}},
                    SelectCase{"below the board", 150, 270, Selection::None, {}}),
    case_names::ByName());

TEST(Turns, ClockwiseAndBack) {
  std::array<int, 4> v{1, 2, 3, 4};  // top left, top right, bottom left, bottom right
  TurnClockwise(v);
  EXPECT_EQ(v, (std::array<int, 4>{3, 1, 4, 2}));
  TurnCounter(v);
  EXPECT_EQ(v, (std::array<int, 4>{1, 2, 3, 4}));
  TurnCounter(v);
  EXPECT_EQ(v, (std::array<int, 4>{2, 4, 1, 3}));
}

// ---------------------------------------------------------------------------
// Groups

TEST(Groups, FloodFillIsDepthFirstUpDownLeftRight) {
  const std::vector<int> colors(9, 1);
  EXPECT_EQ(FloodFill(colors, 3, 3, 4), (std::vector<int>{4, 1, 0, 3, 6, 7, 8, 5, 2}));
}

TEST(Groups, LShapeIsOneGroupCornersAreNot) {
  // 1 . .
  // 1 . 1     the right-hand 1 touches the L only at a corner
  // 1 1 1 .
  const std::vector<int> colors{1, 2, 3, 4,  //
                                1, 5, 6, 1,  //
                                1, 1, 1, 7};
  const GroupSearch l = SearchGroups(colors, 4, 3, 9, 4, std::vector<int>{0});
  ASSERT_EQ(l.groups.size(), 1u);
  EXPECT_EQ(l.groups[0].cells.size(), 5u);
  const GroupSearch corner = SearchGroups(colors, 4, 3, 9, 2, std::vector<int>{7});
  EXPECT_TRUE(corner.groups.empty());
  EXPECT_TRUE(corner.examined);
}

TEST(Groups, OneGroupCountsOnceAndTheCollectColourIsSkipped) {
  const std::vector<int> colors{1, 1, 1, 2, 2, 2};
  // Cells 0 and 2 belong to one group; 3 to another of the colour count.
  const GroupSearch search = SearchGroups(colors, 3, 2, 2, 3, std::vector<int>{0, 2, 3});
  ASSERT_EQ(search.groups.size(), 1u);
  EXPECT_EQ(search.groups[0].color, 1);
  EXPECT_EQ(search.found, (std::vector<int>{0, 1, 2}));
}

TEST(Groups, ScoreRule) {
  // Start 10, step 5, group size 4.
  EXPECT_EQ(GroupScore(10, 5, 4, 4, 0), 10);
  EXPECT_EQ(GroupScore(10, 5, 6, 4, 0), 20);
  EXPECT_EQ(GroupScore(10, 5, 4, 4, 2), 20);
  // Whatever the configuration, the score stays a 32-bit number.
  EXPECT_EQ(AddScore(2147483000, GroupScore(2147483647, 2147483647, 100, 2, 50)), 2147483647);
}

TEST(Groups, StraightRunsOnly) {
  // The first deal breaks up straight runs; a bent group is left for the
  // group search.
  const std::vector<int> colors{1, 1, 2,  //
                                3, 1, 2,  //
                                3, 3, 1};
  std::vector<int> marked;
  EXPECT_FALSE(StraightRuns(colors, 3, 3, 9, 3, 0, marked));
  // A row: rightwards from the cell, then leftwards.
  EXPECT_TRUE(StraightRuns(std::vector<int>{1, 1, 1, 2, 3, 3}, 3, 2, 9, 3, 2, marked));
  EXPECT_EQ(marked, (std::vector<int>{2, 1, 0}));
  // A column: downwards from the cell, then upwards.
  marked.clear();
  EXPECT_TRUE(StraightRuns(std::vector<int>{1, 2, 1, 3, 1, 3}, 2, 3, 9, 3, 2, marked));
  EXPECT_EQ(marked, (std::vector<int>{2, 4, 0}));
}

// ---------------------------------------------------------------------------
// Collapse

TEST(Collapse, RiseToTheFirstEmptyCellAbove) {
  // One column: balls in rows 0 and 3, rows 1 and 2 empty.
  const std::vector<int> colors{1, 0, 0, 2, 3};
  int from = -1, to = -1;
  ASSERT_TRUE(RiseCandidate(colors, 1, 5, 0, from, to));
  EXPECT_EQ(from, 3);
  EXPECT_EQ(to, 1);
  EXPECT_FALSE(RiseCandidate(std::vector<int>{1, 2, 0, 0}, 1, 4, 0, from, to));
}

TEST(Collapse, CentringTowardTheMiddle) {
  // Width 8 (middle column 4): columns 0 and 7 end in 4 and 5.
  EXPECT_EQ(CentringTargets(std::vector<int>{1, 0, 0, 0, 0, 0, 0, 2}, 8, 1),
            (std::vector<int>{4, -1, -1, -1, -1, -1, -1, 5}));
  // Width 7 (middle column 3 belongs to the left): 0, 1, 6 end in 2, 3, 4.
  EXPECT_EQ(CentringTargets(std::vector<int>{1, 2, 0, 0, 0, 0, 3}, 7, 1),
            (std::vector<int>{2, 3, -1, -1, -1, -1, 4}));
  // Rows close up independently; the order within a row stays.
  EXPECT_EQ(CentringTargets(std::vector<int>{0, 1, 0, 2, 3, 0, 4, 0}, 4, 2),
            (std::vector<int>{-1, 2, -1, 3, 5, -1, 6, -1}));
}

// ---------------------------------------------------------------------------
// The stuck test

// Row 0 holds probe A (colour 1, column 1) and probe B (colour 1, column
// 5), so the A-B bridge needs 5 - 1 - 1 = 3 turnable balls of colour 1.
// Probe C is the 3 in column 6, the tallest. `middle` is the colour of
// the turnable ball at row 1, column 4.
std::vector<int> BridgeBoard(int middle) {
  return {0, 1, 0, 0, 0,      1, 2,  //
          0, 0, 1, 4, middle, 0, 3,  //
          0, 0, 4, 1, 4,      0, 2};
}

TEST(Stuck, ProbesAndBridgeThreshold) {
  const StuckProbes p = ProbeStuck(BridgeBoard(1), 7, 3, 6);
  EXPECT_EQ(p.colorA, 1);
  EXPECT_EQ(p.columnA, 1);
  EXPECT_EQ(p.a, 1);
  EXPECT_EQ(p.colorB, 1);
  EXPECT_EQ(p.columnB, 5);
  EXPECT_EQ(p.b, 1);
  EXPECT_EQ(p.tallest, 6);
  EXPECT_EQ(p.colorC, 3);
  EXPECT_EQ(p.rowC, 1);
  EXPECT_EQ(p.thresholdAB, 3);
  EXPECT_EQ(p.turnable[1], 3);
  EXPECT_EQ(p.turnable[4], 3);
}

struct StuckCase {
  const char* name;
  std::vector<int> colors;
  int width, height, groupSize, colorCount;
  bool stuck;
};

std::ostream& operator<<(std::ostream& os, const StuckCase& c) { return os << c.name; }

class Stuck : public testing::TestWithParam<StuckCase> {};

TEST_P(Stuck, Judgement) {
  const StuckCase& c = GetParam();
  EXPECT_EQ(IsStuck(c.colors, c.width, c.height, c.groupSize, c.colorCount), c.stuck);
}

std::vector<int> SingleBall() {
  std::vector<int> colors(12, 0);
  colors[2] = 1;  // row 0, column width / 2 of a 4 x 3 board
  return colors;
}

INSTANTIATE_TEST_SUITE_P(
    Board, Stuck,
    testing::Values(
        StuckCase{"single ball, groups of 3", SingleBall(), 4, 3, 3, 5, true},
        // The ball is probe A and probe C at once: its run must not count
        // twice, or one ball would make a group of 2.
        StuckCase{"single ball, groups of 2", SingleBall(), 4, 3, 2, 5, true},
        StuckCase{"empty board", std::vector<int>(12, 0), 4, 3, 2, 5, true},
        StuckCase{"enough turnable balls", std::vector<int>{1, 1, 2, 2, 1, 2}, 3, 2, 3, 5, false},
        StuckCase{"bridge short of its threshold", BridgeBoard(5), 7, 3, 4, 6, true},
        StuckCase{"bridge at its threshold", BridgeBoard(1), 7, 3, 5, 6, false},
        StuckCase{"bridge too short for the group", BridgeBoard(1), 7, 3, 6, 6, true},
        // The two 2s at the left of row 0 rest (nothing below them): a
        // run of 2 that one turnable 2 (below the 3) can join.
        StuckCase{"resting run plus a turnable ball", std::vector<int>{2, 2, 3, 0, 0, 0, 2, 1}, 4, 2, 3, 5, false},
        StuckCase{"resting run alone", std::vector<int>{2, 2, 3, 0, 0, 0, 4, 1}, 4, 2, 3, 5, true}),
    case_names::ByName());

TEST(Stuck, BridgeBetweenTopRowAndTallestColumn) {
  // A: colour 1 at row 0, column 1. C: colour 1 at row 2 of column 4 (the
  // tallest). Between them lie 3 cells along the top row and 1 down the
  // column: the bridge needs |4 - 1| + 2 - 1 = 4 turnable balls.
  const std::vector<int> colors{0, 1, 0, 0, 2, 3,  //
                                0, 0, 0, 0, 3, 2,  //
                                0, 0, 0, 0, 1, 0,  //
                                0, 0, 0, 0, 4, 0};
  const StuckProbes p = ProbeStuck(colors, 6, 4, 5);
  EXPECT_EQ(p.colorA, 1);
  EXPECT_EQ(p.columnA, 1);
  EXPECT_EQ(p.colorC, 1);
  EXPECT_EQ(p.tallest, 4);
  EXPECT_EQ(p.rowC, 2);
  EXPECT_EQ(p.thresholdAC, 4);
  EXPECT_EQ(p.thresholdBC, 6 * 4 + 1);  // no probe B
}

// ---------------------------------------------------------------------------
// The move search (the hint's and the demonstration's)

TEST(Demo, ClockwiseFirstThenRowOrder) {
  // Both turns of the first block make a group of 3; clockwise wins.
  const std::vector<int> both{1, 3, 1,  //
                              2, 2, 3,  //
                              1, 1, 3};
  const auto move = FindScoringMove(both, 3, 3, 3);
  ASSERT_TRUE(move.has_value());
  EXPECT_EQ(move->topLeft, 0);
  EXPECT_TRUE(move->clockwise);

  // Neither turn of block 0 makes one, nor the clockwise turn of block 1;
  // its counter-clockwise turn does (the 1s at the bottom left).
  const std::vector<int> second{5, 1, 4,  //
                                1, 3, 3,  //
                                2, 1, 5};
  const auto ccw = FindScoringMove(second, 3, 3, 3);
  ASSERT_TRUE(ccw.has_value());
  EXPECT_EQ(ccw->topLeft, 1);
  EXPECT_FALSE(ccw->clockwise);
}

TEST(Demo, NoScoringTurnAndEmptyCells) {
  EXPECT_FALSE(FindScoringMove(std::vector<int>{1, 2, 3, 4, 5, 6}, 3, 2, 3).has_value());
  // Blocks with an empty cell are never turned, and empty cells never count.
  EXPECT_FALSE(FindScoringMove(std::vector<int>{1, 0, 1, 1, 0, 0}, 3, 2, 3).has_value());
  EXPECT_EQ(GroupSizeAt(std::vector<int>{1, 1, 0, 1}, 2, 2, 0), 3);
}

TEST(Demo, EveryScoringMoveAndOnlyThose) {
  // A block with an empty cell (bottom right) is never offered.
  const std::vector<int> cells{1, 2, 1, 3,  //
                               1, 3, 1, 2,  //
                               2, 1, 3, 0};
  const std::vector<Move> playable = PlayableMoves(cells, 4, 3);
  EXPECT_EQ(playable.size(), 10u);  // five full blocks, two ways each
  EXPECT_EQ(std::count(playable.begin(), playable.end(), Move{6, true}), 0);
  const std::vector<Move> scoring = ScoringMoves(cells, 4, 3, 3);
  ASSERT_FALSE(scoring.empty());
  EXPECT_EQ(scoring.front(), *FindScoringMove(cells, 4, 3, 3));
  for (const Move& move : playable) {
    std::vector<int> work = cells;
    const Block block = BlockAt(4, move.topLeft);
    TurnBlock(work, block, move.clockwise);
    const bool forms = !SearchGroups(work, 4, 3, 9, 3, block).groups.empty();
    const bool offered = std::find(scoring.begin(), scoring.end(), move) != scoring.end();
    EXPECT_EQ(offered, forms) << move.topLeft << (move.clockwise ? " cw" : " ccw");
  }
  EXPECT_EQ((Move{5, true}).Reversed(), (Move{5, false}));
}

}  // namespace
}  // namespace board
