// The board classes on the headless runner: a fresh deal, the level sets,
// the tick counts of a turn and of a removal, bursts, particles, the cascade
// sound, the action button, the pointer, the saved game, the demonstration
// board, deletion, and boards built from configurations that cannot work.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/demo.h"
#include "board/hint.h"
#include "board/rules.h"
#include "board_fixtures.h"
#include "case_names.h"
#include "engine/controls.h"
#include "graphics/random.h"

namespace board_test {
namespace {

using board::BoardState;
using graphics::OClip;

// The pixels a clip shows first, to tell which sprite it was copied from.
const void* PictureOf(const OClip& clip) {
  // A clip with sequences keeps its frames in them, so the first sequence is asked; a clip without
  // sequences is asked itself. The result is the address of the pixels, not their content, so two
  // clips match only when they share pixel data. Two clips without frames both give null and would
  // compare equal.
  const OClip& first = clip.sequences.empty() ? clip : *clip.sequences.front();
  return first.frames.empty() ? nullptr : first.frames.front()->Data();
}

// The board the score example starts from: a clockwise turn of block 0
// makes a row of four 1s.
const std::vector<int32_t> kRowOfFour{1, 2, 1, 1,  //
                                      1, 3, 4, 5};

// ---------------------------------------------------------------------------
// A fresh deal

struct DealCase {
  // One more than the highest colour dealt: with 5, the cells hold 1 to 4.
  int colors;
  // The fewest joined balls that count as a group.
  int groupSize;
  // Handed to BuildGame without a garden number, so the number, and with it the deal, comes from
  // this clock.
  uint64_t clock;
};

class FreshDeal : public BoardTest, public testing::WithParamInterface<DealCase> {};

// Checks a deal before any tick has run: 12 by 11 cells, all filled with colours in play, and no
// group that would vanish without a turn. The snapshot in lastTurn must already equal the deal,
// since a save made before the first turn writes it.
TEST_P(FreshDeal, FullAndFreeOfGroups) {
  const DealCase& c = GetParam();
  config = GameConfig(c.colors, c.groupSize);
  board::CXGenericGridEx& board = harness.BuildGame(config, "g", 1, c.clock);
  const std::vector<int> colors = board.CellColors();
  ASSERT_EQ(colors.size(), 132u);
  for (int color : colors) {
    EXPECT_GE(color, 1);
    EXPECT_LT(color, c.colors);
  }
  // -1 means that the search over the whole board met no cell belonging to a group.
  EXPECT_EQ(board::FirstGroupCell(colors, 12, 11, c.colors, c.groupSize), -1);
  EXPECT_EQ(board.State(), BoardState::WakingUp);
  EXPECT_EQ(board.lastTurn, std::vector<int32_t>(colors.begin(), colors.end()));
  // A fresh board must also come to rest without being judged finished.
  Settle(1000);
  EXPECT_FALSE(board.IsFinished());
}

// The cases vary colours and group size together, because both decide how often a random deal
// holds a group. With groups of 2, no two neighbours may share a colour.
INSTANTIATE_TEST_SUITE_P(Board, FreshDeal,
                         testing::Values(DealCase{5, 3, 1}, DealCase{6, 3, 2}, DealCase{7, 3, 3},
                                         DealCase{4, 3, 4}, DealCase{9, 2, 5},
                                         // Two colours in play never settle by
                                         // re-dealing; the deal still ends.
                                         DealCase{3, 3, 6}, DealCase{3, 2, 7}),
                         [](const testing::TestParamInfo<DealCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a case
                           // name and needs the names to be unique; the first case becomes
                           // colors5_groups3_clock1.
                           return "colors" + std::to_string(info.param.colors) + "_groups" +
                                  std::to_string(info.param.groupSize) + "_clock" + std::to_string(info.param.clock);
                         });

// Covers the generator as well as the cells: if a deal left it in another state, the boards would
// look alike but anything drawn from it later would differ.
TEST_F(BoardTest, TheSameClockDealsTheSameBoard) {
  config = GameConfig(6);
  // The colours are copied out here, so the comparisons below don't depend on this board outliving
  // the next BuildGame.
  const std::vector<int> first = harness.BuildGame(config, "g", 1, 4242).CellColors();
  const uint32_t after = graphics::GameRandom().State();
  EXPECT_EQ(harness.BuildGame(config, "g", 1, 4242).CellColors(), first);
  EXPECT_EQ(graphics::GameRandom().State(), after);
  EXPECT_NE(harness.BuildGame(config, "g", 1, 4243).CellColors(), first);
}

// ---------------------------------------------------------------------------
// Numbered gardens

class NumberedGardens : public BoardTest, public testing::WithParamInterface<const char*> {};

// With a number given, neither the clock nor the current state of the generator may influence the
// deal. Each number is dealt twice under different clocks, with an extra draw between the two
// deals.
TEST_P(NumberedGardens, TheSameNumberDealsTheSameBoardWhateverTheClock) {
  config = ShippedConfig();
  const char* group = GetParam();
  // The last two are 2^31 and 2^32 - 1, values that a signed 32-bit integer can't hold, so a
  // number squeezed through one on its way to the generator would show up here.
  const uint32_t numbers[] = {1, 2, 4242, 2147483648u, 4294967295u};
  std::vector<std::vector<int>> deals;
  for (uint32_t number : numbers) {
    SCOPED_TRACE(number);
    board::CXGenericGridEx& first = harness.BuildGame(config, group, 1, 1000, number);
    EXPECT_EQ(first.GardenNumber(), number);
    const std::vector<int> colors = first.CellColors();
    ASSERT_EQ(colors.size(), 132u);
    // Another clock, and the generator moved on meanwhile.
    graphics::Rand();
    EXPECT_EQ(harness.BuildGame(config, group, 1, 987654321, number).CellColors(), colors);
    deals.push_back(colors);
  }
  // Compares each of the ten pairs, so that two numbers that shared a seed would be caught and
  // named.
  for (size_t i = 0; i < deals.size(); ++i) {
    for (size_t j = i + 1; j < deals.size(); ++j) EXPECT_NE(deals[i], deals[j]) << numbers[i] << " " << numbers[j];
  }
}

INSTANTIATE_TEST_SUITE_P(Board, NumberedGardens, testing::ValuesIn(kDifficultyGroups),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Pins the deal to literal values, where the tests above only compare two deals of the same build.
// Changing the generator, the order of its draws or the re-deal rule makes this fail.
TEST_F(BoardTest, AGardenNumberDealsTheSameBoardInEveryBuild) {
  // Garden 20240601 on each difficulty: its top row and a weighted sum of
  // all its cells. A change here means a number no longer deals what it
  // dealt for the players who wrote it down. Novice and master have the
  // same colours and size, so the same first draws; their group sizes
  // make the re-deals differ.
  config = ShippedConfig();
  // One row for each entry of kDifficultyGroups, in the same order. The two are matched by index,
  // so a new difficulty needs its row here.
  struct Pinned {
    std::vector<int> topRow;
    int64_t sum;
  } const pinned[] = {
      {{4, 2, 6, 1, 1, 2, 1, 1, 7, 6, 2, 1}, 35064},
      {{6, 7, 2, 8, 5, 1, 2, 2, 6, 7, 1, 4}, 38676},
      {{4, 2, 6, 1, 1, 2, 1, 1, 7, 6, 2, 1}, 34950},
  };
  for (size_t i = 0; i < std::size(kDifficultyGroups); ++i) {
    const std::vector<int> colors = harness.BuildGame(config, kDifficultyGroups[i], 1, 1000, 20240601).CellColors();
    ASSERT_EQ(colors.size(), 132u);
    int64_t sum = 0;
    // Weighting by position makes the sum sensitive to order: exchanging two unlike balls changes
    // it, where a plain sum would not. The first row begins 4, 2, 6 and so adds 1*4 + 2*2 + 3*6 =
    // 26 for its first three cells.
    for (size_t cell = 0; cell < colors.size(); ++cell) sum += int64_t(cell + 1) * colors[cell];
    EXPECT_EQ(std::vector<int>(colors.begin(), colors.begin() + 12), pinned[i].topRow) << kDifficultyGroups[i];
    EXPECT_EQ(sum, pinned[i].sum) << kDifficultyGroups[i];
  }
}

// The number is the low 32 bits of the clock, with 0 replaced by 1. So 2^32 + 7 gives 7, while
// 2^32 leaves 0 and gives 1, just as a clock of 0 does.
TEST_F(BoardTest, WithoutANumberTheBoardTakesOneFromTheClock) {
  config = GameConfig(6);
  struct Case {
    uint64_t clock;
    uint32_t number;
  } cases[] = {{4242, 4242}, {0, 1}, {(uint64_t{1} << 32) + 7, 7}, {uint64_t{1} << 32, 1}, {4294967295u, 4294967295u}};
  for (const Case& c : cases) {
    board::CXGenericGridEx& clocked = harness.BuildGame(config, "g", 1, c.clock);
    EXPECT_EQ(clocked.GardenNumber(), c.number) << c.clock;
    const std::vector<int> colors = clocked.CellColors();
    // Dealing again from the reported number under an unrelated clock shows that the number alone
    // is enough to get the board back.
    EXPECT_EQ(harness.BuildGame(config, "g", 1, 1000, c.number).CellColors(), colors) << c.clock;
  }
  // The demonstration board is numbered the same way.
  EXPECT_EQ(harness.BuildDemo(config, "g", 31337).GardenNumber(), 31337u);
  // A number that is given wins over the clock, here 1000.
  EXPECT_EQ(harness.BuildDemo(config, "g", 1000, 77).GardenNumber(), 77u);
}

// The indicator, its backing and the digits belong to the panel from the start but stay hidden,
// while the action button is the panel's one control.
TEST_F(BoardTest, HiddenWidgetsAndActionButton) {
  config = GameConfig(5);
  board::CXGenericGridEx& board = harness.BuildGame(config, "g", 1, 1);
  engine::OEngine& panel = harness.Panel();
  ASSERT_NE(board.indicator, nullptr);
  ASSERT_NE(board.indicatorBacking, nullptr);
  EXPECT_TRUE(panel.Contains(board.indicator));
  EXPECT_TRUE(panel.Contains(board.indicatorBacking));
  int digits = 0;
  for (const auto& clip : panel.clips) {
    // The digit clips are recognised by their depth, since this test has no other handle on them.
    if (clip->z == -500) {
      ++digits;
      EXPECT_FALSE(clip->visible);
    }
  }
  EXPECT_EQ(digits, 5);
  // Ticks could switch the widgets on as the board wakes, so their visibility is checked again
  // afterwards.
  for (int i = 0; i < 20; ++i) harness.Tick();
  EXPECT_FALSE(board.indicator->visible);
  EXPECT_FALSE(board.indicatorBacking->visible);
  ASSERT_NE(board.actionButton, nullptr);
  EXPECT_EQ(panel.controls, std::vector<engine::OClipControl*>{board.actionButton});
  EXPECT_EQ(board.actionButton->x, 690);
  EXPECT_EQ(board.actionButton->y, 520);
}

// ---------------------------------------------------------------------------
// Level sets

TEST_F(BoardTest, LevelThreeRotatesTheBallPictures) {
  // Level 3 is the third of its set, so the pictures of the seven colours are shifted by two
  // places and wrap round: colour k shows sprite (k - 1 + 2) % 7 + 1. Colour 1 gets sprite 3,
  // colour 5 sprite 7, colour 6 sprite 1. The particle sprites from 9 on keep their places.
  config = GameConfig(7);
  board::CXGenericGridEx& board = harness.BuildGame(config, "g", 3, 1);
  const board::SpriteList& sprites = harness.Sprites().ballSet;
  EXPECT_EQ(board.width, 12);
  EXPECT_EQ(board.height, 11);
  EXPECT_EQ(board.colorCount, 7);
  EXPECT_EQ(board.levelInSet, 2);
  EXPECT_EQ(board.ballSet[1], sprites[3]);
  EXPECT_EQ(board.ballSet[5], sprites[7]);
  EXPECT_EQ(board.ballSet[6], sprites[1]);
  EXPECT_EQ(board.ballSet[7], sprites[2]);  // the indicator
  for (int particle = 9; particle <= 16; ++particle) EXPECT_EQ(board.ballSet[particle], sprites[particle]);
  EXPECT_EQ(PictureOf(*board.indicator), PictureOf(*sprites[2]));
  for (const auto& ball : board.cells) {
    // Colour 6 is the only dealt colour that wraps. Colour 7 would wrap too, but it is the colour
    // of the indicator and not found on the board.
    const int shown = ball->color == 6 ? 1 : ball->color + 2;
    EXPECT_EQ(PictureOf(*ball->ballClip), PictureOf(*sprites[shown])) << "colour " << ball->color;
  }
}

// Going past the first set makes the board one column, one row and one colour smaller and starts
// the picture rotation afresh. The base width and base colours still report the configured values.
TEST_F(BoardTest, LevelEightIsTheNextSet) {
  config = GameConfig(7);
  board::CXGenericGridEx& board = harness.BuildGame(config, "g", 8, 1);
  EXPECT_EQ(board.width, 11);
  EXPECT_EQ(board.height, 10);
  // One column of 44 pixels less leaves half a cell free on each side, so the board moves in by 22
  // to stay centred; the same holds for the top.
  EXPECT_EQ(board.left, 68 + 22);
  EXPECT_EQ(board.top, 48 + 22);
  EXPECT_EQ(board.colorCount, 6);
  EXPECT_EQ(board.GetBaseWidth(), 12);
  EXPECT_EQ(board.GetBaseColors(), 7);
  EXPECT_EQ(board.ballSet, harness.Sprites().ballSet);
  ASSERT_EQ(board.cells.size(), 110u);
  // Six colours now, so 1 to 5 are dealt.
  for (const auto& ball : board.cells) {
    EXPECT_GE(ball->color, 1);
    EXPECT_LE(ball->color, 5);
  }
  int x = 0, y = 0;
  board.CellToPixel(0, x, y);
  EXPECT_EQ(board.cells[0]->ballClip->x, x);
  EXPECT_EQ(x, 90);
  EXPECT_EQ(y, 70);
}

// ---------------------------------------------------------------------------
// Turns and removal

TEST_F(BoardTest, TurnWithoutGroupTakesSixteenTicksAndEndsAtItsCommit) {
  // Three 1s in a row and one touching at a corner: no group of 4.
  board::CXGenericGridEx& board = Loaded(4, 2, 9, 4, {1, 4, 1, 2, 3, 5, 1, 1});
  // Saved before the turn, to compare with a save made after it.
  store::OConfig before;
  board.SaveGame(&before);
  // Set by hand to a value the turn could overwrite; a board that judged itself here would clear
  // it or leave it by chance.
  board.stuck = true;  // a right click and a turn without a group leave it alone
  // Kept as a pointer, so that the test can tell a ball that moved from a cell that was merely
  // recoloured.
  board::CGenericBall* topRight = board.cells[2].get();

  // Block 1 is cells 1, 2, 5 and 6, holding 4 1 over 5 1. Counter-clockwise each ball goes to the
  // next corner to the left round the block, giving 1 1 over 4 5.
  harness.PressTurn(1, false);
  ASSERT_EQ(board.State(), BoardState::TurningCounter);
  // The balls have reached their new places by the fifteenth tick, but the cells are exchanged on
  // the sixteenth. Until then the state must stay a turning one.
  for (int tick = 1; tick <= 15; ++tick) {
    harness.Tick();
    ASSERT_EQ(board.State(), BoardState::TurningCounter) << "tick " << tick;
  }
  // A quarter turn on: the top-right ball stands where the top left was.
  EXPECT_NEAR(topRight->ballClip->x, 44, 1);
  EXPECT_NEAR(topRight->ballClip->y, 0, 1);
  // The backing has to travel with its ball, or it would be left behind during the turn.
  EXPECT_EQ(topRight->backingClip->x, topRight->ballClip->x);
  harness.Tick();
  EXPECT_EQ(board.State(), BoardState::Idle);
  EXPECT_EQ(board.cells[1].get(), topRight);
  // Exact here, where the check before the commit allowed a pixel: the commit puts the ball on its
  // cell and drops what rounding the rotation left.
  EXPECT_EQ(topRight->ballClip->x, 44);
  EXPECT_EQ(board.CellColors(), (std::vector<int>{1, 1, 1, 2, 3, 4, 5, 1}));
  EXPECT_EQ(board.passCount, 0);
  EXPECT_TRUE(board.stuck);
  store::OConfig after;
  board.SaveGame(&after);
  // A turn that forms no group leaves the snapshot as it was, so the save still holds the
  // arrangement from before the turn and the same pass count.
  EXPECT_EQ(after.GetEntries(), before.GetEntries());
}

// Follows the four balls by address. Clockwise, the bottom left goes to the top left, the top left
// to the top right, the top right to the bottom right and the bottom right to the bottom left.
TEST_F(BoardTest, ClockwiseCommitMovesEachBallOnePlace) {
  board::CXGenericGridEx& board = Loaded(4, 2, 9, 4, {1, 4, 1, 2, 3, 5, 1, 1});
  const board::CGenericBall* tl = board.cells[1].get();
  const board::CGenericBall* tr = board.cells[2].get();
  const board::CGenericBall* bl = board.cells[5].get();
  const board::CGenericBall* br = board.cells[6].get();
  harness.PressTurn(1, true);
  // A block lists its cells as top left, top right, bottom left, bottom right.
  EXPECT_EQ(board.block, (board::Block{1, 2, 5, 6}));
  for (int i = 0; i < 16; ++i) harness.Tick();
  EXPECT_EQ(board.State(), BoardState::Idle);
  EXPECT_EQ(board.cells[1].get(), bl);
  EXPECT_EQ(board.cells[2].get(), tl);
  EXPECT_EQ(board.cells[6].get(), tr);
  EXPECT_EQ(board.cells[5].get(), br);
}

// Follows one removal tick by tick. The score and the burst come with the commit of the turn; the
// balls leave the cells one tick later, fade outside the grid, and the remaining ones start to
// rise only after the fading list is empty.
TEST_F(BoardTest, RemovalFadesForTwentySixTicksThenTheBallsRise) {
  board::CXGenericGridEx& board = Loaded(4, 2, 9, 4, kRowOfFour);
  harness.PressTurn(0, true);
  for (int i = 0; i < 16; ++i) harness.Tick();
  ASSERT_EQ(board.State(), BoardState::Removing);
  EXPECT_EQ(board.GetScore(), 10);
  ASSERT_EQ(board.bursts.size(), 1u);
  const OClip& burst = *board.bursts[0];
  // The burst for a colour sits two places after the colour's number in the extra sprites, so
  // colour 1 uses entry 3.
  EXPECT_EQ(PictureOf(burst), PictureOf(*harness.Sprites().extraSet[1 + 2]));
  EXPECT_GE(burst.x, 605);
  EXPECT_LE(burst.x, 735);
  EXPECT_GE(burst.y, 285);
  EXPECT_LE(burst.y, 360);
  EXPECT_EQ(burst.z, -10000);

  harness.Tick();
  // The fading balls now live in their own list and their cells already read 0, while 3 2 4 5 wait
  // in the lower row.
  ASSERT_EQ(board.fading.size(), 4u);
  EXPECT_EQ(board.CellColors(), (std::vector<int>{0, 0, 0, 0, 3, 2, 4, 5}));
  for (const auto& ball : board.fading) EXPECT_EQ(ball->ballClip->transparency, 11);
  // The transparency grows by 10 a tick: 11 after the first tick, 11 + 24 * 10 = 251 after the
  // twenty-fifth.
  for (int i = 0; i < 24; ++i) harness.Tick();
  for (const auto& ball : board.fading) {
    EXPECT_EQ(ball->ballClip->transparency, 251);
    EXPECT_EQ(ball->backingClip->transparency, -1);  // the backing never fades
  }
  EXPECT_FALSE(board.particles.empty());
  harness.Tick();  // the 26th: gone
  EXPECT_TRUE(board.fading.empty());
  EXPECT_EQ(board.State(), BoardState::Removing);
  // The state changes one tick after the last ball is gone, so the tick that empties the list
  // still counts as removing.
  harness.Tick();
  EXPECT_EQ(board.State(), BoardState::Rising);

  Settle();
  // Balls rise towards row 0, so the gaps end up at the bottom.
  EXPECT_EQ(board.CellColors(), (std::vector<int>{3, 2, 4, 5, 0, 0, 0, 0}));
  EXPECT_EQ(board.passCount, 1);
  // The snapshot follows the end of a turn that formed a group.
  store::OConfig saved;
  board.SaveGame(&saved);
  EXPECT_EQ(saved.GetIntList("gamesave.lastturnballs", ' '), (std::vector<int32_t>{3, 2, 4, 5, 0, 0, 0, 0}));
  // Particles fade away within 52 ticks of the last one being shed.
  for (int i = 0; i < 52; ++i) harness.Tick();
  EXPECT_TRUE(board.particles.empty());
  EXPECT_EQ(board.bursts.size(), 1u);  // bursts stay for the whole game
}

TEST_F(BoardTest, ParticlesBelowTheScreenAreDestroyed) {
  board::CXGenericGridEx& board = Loaded(4, 2, 9, 4, kRowOfFour);
  harness.PressTurn(0, true);
  // Wait until the last ball has faded, so that no new particle comes.
  while (board.State() != BoardState::Rising) harness.Tick();
  // Without particles the loop below would check nothing and the test would pass for no reason.
  ASSERT_FALSE(board.particles.empty());
  for (OClip* particle : board.particles) {
    EXPECT_EQ(particle->z, -1000000000);
    // Rules out the other way a particle can end, so that its position must be what destroys it.
    EXPECT_LT(particle->transparency, 254);  // not yet faded out
    // Just past a screen 600 pixels high; the speed is cleared so that the particle isn't carried
    // back up before it is judged.
    particle->y = 601;
    particle->vy = 0;
  }
  harness.Tick();
  EXPECT_TRUE(board.particles.empty());
  // The board's list being empty isn't enough: the panel must have let go of the clips too. They
  // are found by their depth.
  for (const auto& clip : harness.Panel().clips) EXPECT_NE(clip->z, -1000000000);
}

// Block 2 holds 2 6 over 1 5 and becomes 1 2 over 5 6, which completes 1 1 1 2 2 2 in the top row.
// One commit therefore finds two groups, each with its own burst and its own 10 points.
TEST_F(BoardTest, TwoGroupsTwoBurstsOfTheirColours) {
  board::CXGenericGridEx& board = Loaded(6, 2, 9, 3, {1, 1, 2, 6, 2, 2, 3, 4, 1, 5, 7, 8});
  harness.PressTurn(2, true);
  for (int i = 0; i < 16; ++i) harness.Tick();
  ASSERT_EQ(board.bursts.size(), 2u);
  EXPECT_EQ(PictureOf(*board.bursts[0]), PictureOf(*harness.Sprites().extraSet[3]));
  EXPECT_EQ(PictureOf(*board.bursts[1]), PictureOf(*harness.Sprites().extraSet[4]));
  EXPECT_EQ(board.GetScore(), 20);
}

// The turn at block 9 joins four 2s in cells 6, 10, 11 and 15. The balls that rise afterwards form
// further groups by themselves, and only those later passes play the sound.
TEST_F(BoardTest, CascadePassesThatFindGroupsPlayTheSound) {
  board::CXGenericGridEx& board =
      Loaded(4, 4, 5, 4, {2, 3, 4, 1, 3, 4, 2, 4, 3, 3, 1, 2, 4, 4, 2, 2});
  std::vector<int> sounds;
  // Installed after the board was loaded, so the list holds only what the turn sets off.
  board.playSound = [&](int effect, bool loop) {
    EXPECT_FALSE(loop);
    sounds.push_back(effect);
  };
  harness.PressTurn(9, false);
  Settle();
  EXPECT_EQ(sounds, (std::vector<int>{1, 1}));  // passes 1 and 2, not the turn's own group
  EXPECT_EQ(board.GetScore(), 45);
  // The pass count does include the turn's own group, hence three passes but two sounds.
  EXPECT_EQ(board.passCount, 3);
}

// ---------------------------------------------------------------------------
// Input

TEST_F(BoardTest, ThePointerAnimatesTheBlockUnderIt) {
  board::CXGenericGridEx& board = Loaded(4, 2, 9, 4, kRowOfFour);
  // The expectations on stopped clips and frame actions below belong to this effect group, so the
  // test ends here if the configuration picks another.
  ASSERT_EQ(board.effectGroup, 0);
  // Sets all clips running first, so that a stopped one must have been stopped by the pointer.
  for (const auto& ball : board.cells) ball->ballClip->stopped = false;
  board.OnMouseMove(44, 44);  // the corner in the middle of block 0
  for (int cell : {0, 1, 4, 5}) {
    EXPECT_FALSE(board.cells[cell]->ballClip->stopped) << cell;
    EXPECT_EQ(board.cells[cell]->ballClip->sequences[0]->frames[0]->frameAction, graphics::kActionAdvance);
  }
  for (int cell : {2, 3, 6, 7}) EXPECT_TRUE(board.cells[cell]->ballClip->stopped) << cell;

  // Leaving the board changes the frame action and not the stored block, which the action button
  // can still turn.
  board.OnMouseMove(400, 400);  // off the board: the block keeps its place
  EXPECT_EQ(board.block, (board::Block{0, 1, 4, 5}));
  for (int cell : {0, 1, 4, 5}) {
    EXPECT_EQ(board.cells[cell]->ballClip->sequences[0]->frames[0]->frameAction, graphics::kActionStop);
  }

  // Nothing changes while a turn runs.
  harness.PressTurn(0, false);
  board.cells[2]->ballClip->stopped = false;
  // This is the middle of block 2 (3 * 44 = 132), which an idle board would have taken as the new
  // block.
  board.OnMouseMove(132, 44);
  EXPECT_FALSE(board.cells[2]->ballClip->stopped);
  EXPECT_EQ(board.block, (board::Block{0, 1, 4, 5}));
}

// The board holds three balls of each colour, so no turn can ever join four. A right click, on a
// block or beside the board, leaves the verdict unset even so; a left click sets it even where
// there is no block to turn.
TEST_F(BoardTest, TheRightButtonNeverJudgesTheLeftOneAlways) {
  // Groups of 4 and no colour with 4 turnable balls: stuck.
  board::CXGenericGridEx& board = Loaded(3, 2, 9, 4, {1, 2, 1, 2, 1, 2});
  board.OnRButtonDown(1000, 1000);
  board.OnRButtonDown(44, 44);
  EXPECT_FALSE(board.stuck);
  Settle();
  board.OnLButtonDown(1000, 1000);  // on no block
  EXPECT_TRUE(board.stuck);
  EXPECT_EQ(board.State(), BoardState::Idle);
}

struct CommandCase {
  const char* name;
  // Written to board.prompts; with 0 the button does nothing.
  int prompts;
  bool pointAtBlock;     // the pointer stored block 0 before the click
  bool invalidBlock;     // the pointer stored a block hanging off the top
  bool otherControl;     // a control that is not the board's
  // Whether the press is expected to start a clockwise turn.
  bool turns;
};

// Makes GoogleTest print the name of a failing case instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CommandCase& c) { return os << c.name; }

class ActionButton : public BoardTest, public testing::WithParamInterface<CommandCase> {};

// A press needs a prompt, a stored block that lies wholly on the board, and the board's own
// button. The block comes from the last pointer move, not from the place of the click.
TEST_P(ActionButton, FreeTurnOfTheStoredBlock) {
  const CommandCase& c = GetParam();
  config = SmallConfig(4, 2, 9, 4);
  config.SetInt("board.prompts", c.prompts);
  board::CXGenericGridEx& board = harness.BuildGame(config, sim::kReplayPrefix, 1, 1000);
  store::OConfig tree = SavedTree(kRowOfFour);
  ASSERT_TRUE(board.LoadGame(&tree));
  // The loaded board must be idle before the press, or the press would be ignored for that reason
  // and the inert cases would prove nothing.
  Settle();
  if (c.pointAtBlock) board.OnMouseMove(44, 44);
  // A point this near the top edge belongs to a block whose upper row would be above row 0.
  if (c.invalidBlock) board.OnMouseMove(60, 10);
  engine::OClipButton other;
  engine::OClipControl* control = c.otherControl ? &other : board.actionButton;
  // The control is handed back in all cases, whether or not the board acted on it.
  EXPECT_EQ(board.OnCommand(control), control);
  EXPECT_EQ(board.State(), c.turns ? BoardState::TurningClockwise : BoardState::Idle);
  Settle();
  // The free turn removes the row of four but never scores.
  EXPECT_EQ(board.CellColors()[0], c.turns ? 3 : 1);
  EXPECT_EQ(board.GetScore(), 0);
}

// The first case meets all the conditions; each of the others fails one and must leave the board
// idle.
INSTANTIATE_TEST_SUITE_P(Board, ActionButton,
                         testing::Values(CommandCase{"turns the stored block", 1, true, false, false, true},
                                         CommandCase{"inert without prompts", 0, true, false, false, false},
                                         CommandCase{"nothing stored yet", 1, false, false, false, false},
                                         CommandCase{"stored block off the board", 1, false, true, false, false},
                                         CommandCase{"another control", 1, true, false, true, false}),
                         case_names::ByName());

TEST_F(BoardTest, NoControlIsNotTheActionButton) {
  config = SmallConfig(4, 2, 9, 4);
  config.SetInt("board.prompts", 1);
  // A button sprite that never loaded: the panel refuses the button.
  board::SpriteList extra = harness.Sprites().extraSet;
  OClip empty;
  // Changes a copy of the list, so the harness keeps its own sprites. The copy and the empty clip
  // are declared before the board and so outlive it.
  extra[0] = &empty;
  // Built directly and not through the harness, in order to pass the altered list; the test
  // therefore has to tick it by hand.
  board::CXGenericGridEx board(&harness.Panel(), &harness.Sprites().ballSet, &extra, &config,
                               sim::kReplayPrefix, 1);
  EXPECT_EQ(board.actionButton, nullptr);
  store::OConfig tree = SavedTree(kRowOfFour);
  ASSERT_TRUE(board.LoadGame(&tree));
  board.Tick(30);
  board.OnMouseMove(44, 44);
  // The board's button is null here and so is the control. A bare comparison of the two would
  // match and start a free turn of the block just stored.
  EXPECT_EQ(board.OnCommand(nullptr), nullptr);
  EXPECT_EQ(board.State(), BoardState::Idle);
}

// ---------------------------------------------------------------------------
// The saved game

TEST_F(BoardTest, SavedRightAfterDealingLoadsTheSameBalls) {
  config = GameConfig(6);
  board::CXGenericGridEx& first = harness.BuildGame(config, "g", 1, 11);
  const std::vector<int> colors = first.CellColors();
  // An unlikely value set by hand, to be recognised in the tree and again in the loaded board.
  first.passCount = 7;
  store::OConfig tree;
  first.SaveGame(&tree);
  EXPECT_EQ(tree.GetIntList("gamesave.lastturnballs", ' '), std::vector<int32_t>(colors.begin(), colors.end()));
  EXPECT_EQ(tree.GetInt("gamesave.tc", -1), 7);

  board::CXGenericGridEx& second = harness.BuildGame(config, "g", 1, 99);
  // If both clocks dealt the same board, the comparison after loading would prove nothing.
  ASSERT_NE(second.CellColors(), colors);
  ASSERT_TRUE(second.LoadGame(&tree));
  EXPECT_EQ(second.CellColors(), colors);
  EXPECT_EQ(second.passCount, 7);
  EXPECT_EQ(second.State(), BoardState::WakingUp);
  int x = 0, y = 0;
  second.CellToPixel(5, x, y);
  // A loaded ball must be placed on its cell, not merely given the right colour.
  EXPECT_EQ(second.cells[5]->ballClip->x, x);
  EXPECT_EQ(second.cells[5]->backingClip->z, 1.0);
  harness.Tick();  // loaded balls rest: awake at once
  EXPECT_EQ(second.State(), BoardState::Idle);
}

// The number is larger than a signed 32-bit integer can hold, and it is kept as text. It must
// survive saving, loading and saving again with the same entries, and replace the number the
// second board was built with.
TEST_F(BoardTest, TheSavedGameKeepsTheGardenNumber) {
  config = GameConfig(6);
  const std::vector<int> colors = harness.BuildGame(config, "g", 1, 1000, 3000000000u).CellColors();
  store::OConfig tree;
  harness.Board()->SaveGame(&tree);
  EXPECT_EQ(tree.GetText("gamesave.garden", std::string()), "3000000000");
  board::CXGenericGridEx& loaded = harness.BuildGame(config, "g", 1, 5);
  ASSERT_TRUE(loaded.LoadGame(&tree));
  EXPECT_EQ(loaded.CellColors(), colors);
  EXPECT_EQ(loaded.GardenNumber(), 3000000000u);
  store::OConfig again;
  loaded.SaveGame(&again);
  EXPECT_EQ(again.GetEntries(), tree.GetEntries());
}

TEST_F(BoardTest, ASavedGameWithoutAUsableNumberLoadsWithNone) {
  // Files written before numbers were kept, and numbers changed by hand:
  // the balls load, and the board names no number rather than a wrong one.
  const char* values[] = {nullptr, "0", "-5", "+5", "4294967296", "99999999999", "12x", "", " 12", "0x10"};
  // Only plain decimal digits from 1 to 4294967295 count as a number. The list tries values
  // outside that range, signs, a trailing letter, a leading blank and the hexadecimal form; null
  // stands for no entry at all.
  for (const char* value : values) {
    SCOPED_TRACE(value ? value : "(none)");
    config = GameConfig(6);
    // Built with number 8, so that finding none afterwards shows that loading cleared it. Keeping
    // 8 would name a garden these balls didn't come from.
    board::CXGenericGridEx& board = harness.BuildGame(config, "g", 1, 1000, 8);
    store::OConfig tree = SavedTree(std::vector<int32_t>(132, 2), 3);
    if (value) tree.SetText("gamesave.garden", value);
    ASSERT_TRUE(board.LoadGame(&tree));
    EXPECT_EQ(board.GardenNumber(), board::kNoGarden);
    EXPECT_EQ(board.passCount, 3);
    store::OConfig saved;
    board.SaveGame(&saved);
    // A board without a number leaves the entry out instead of writing a placeholder.
    EXPECT_EQ(saved.GetEntries().count("gamesave.garden"), 0u);
  }
  // A bare number written by hand reads as no text at all.
  config = GameConfig(6);
  board::CXGenericGridEx& board = harness.BuildGame(config, "g", 1, 1000, 8);
  store::OConfig tree = SavedTree(std::vector<int32_t>(132, 2));
  tree.SetInt("gamesave.garden", 12);
  ASSERT_TRUE(board.LoadGame(&tree));
  EXPECT_EQ(board.GardenNumber(), board::kNoGarden);
}

// Fixes the exact text of a small save: the dotted names become a nested block, the balls a
// bracketed list separated by blanks. There is no garden line, as the board has no number.
TEST_F(BoardTest, TwoByTwoSavedTree) {
  board::CXGenericGridEx& board = Loaded(2, 2, 4, 3, {1, 2, 3, 1});
  board.passCount = 4;
  store::OConfig tree;
  board.SaveGame(&tree);
  tree.SetInt("gamelevel", 1);  // what the game screen adds
  EXPECT_EQ(tree.WriteText(), "gamelevel=1\ngamesave = {\n\tlastturnballs=[1 2 3 1]\n\ttc=4\n}\n");
}

// A 0 in the save becomes a null cell. The 3 in cell 4 stays below the empty cell 1: loading
// restores the arrangement as it is and doesn't let balls rise.
TEST_F(BoardTest, EmptyCellsStayEmptyAndTheBoardWakes) {
  board::CXGenericGridEx& board = Loaded(3, 2, 9, 3, {1, 0, 2, 0, 3, 1});
  EXPECT_EQ(board.CellColors(), (std::vector<int>{1, 0, 2, 0, 3, 1}));
  EXPECT_EQ(board.State(), BoardState::Idle);
  EXPECT_EQ(board.cells[1], nullptr);
}

struct RefusedSave {
  const char* name;
  std::string value;  // the raw "gamesave.lastturnballs", empty for none
};

std::ostream& operator<<(std::ostream& os, const RefusedSave& c) { return os << c.name; }

class RefusedSaves : public BoardTest, public testing::WithParamInterface<RefusedSave> {};

// A refused load must change nothing. The pass count in the tree is readable by itself, so it
// would show if it were taken over before the list of balls had been checked.
TEST_P(RefusedSaves, LoadNothing) {
  board::CXGenericGridEx& board = Loaded(3, 2, 4, 3, {1, 2, 3, 2, 3, 1});
  board.passCount = 2;
  const std::vector<int> before = board.CellColors();
  // Counted to catch clips of balls that were created before a later value in the list was
  // refused.
  const size_t clips = harness.Panel().clips.size();
  store::OConfig tree;
  tree.SetInt("gamesave.tc", 9);
  // Parsed as raw text, because the cases include lists that are empty or of the wrong length.
  if (!GetParam().value.empty()) tree.ParseText("gamesave.tc=9\ngamesave.lastturnballs=" + GetParam().value + "\n");
  EXPECT_FALSE(board.LoadGame(&tree));
  EXPECT_EQ(board.CellColors(), before);
  EXPECT_EQ(board.passCount, 2);
  EXPECT_EQ(harness.Panel().clips.size(), clips);
}

// The board has six cells and four colours, so a valid list has six values from 0 to 3. The value
// 4 is the first one out of range: it is the colour to collect, which is never on the board.
INSTANTIATE_TEST_SUITE_P(Board, RefusedSaves,
                         testing::Values(RefusedSave{"missing", ""}, RefusedSave{"empty", "[]"},
                                         RefusedSave{"one short", "[1 2 3 1 2]"},
                                         RefusedSave{"one long", "[1 2 3 1 2 3 1]"},
                                         RefusedSave{"the colour to collect", "[1 2 3 1 2 4]"},
                                         RefusedSave{"negative", "[1 2 3 1 2 -1]"},
                                         RefusedSave{"huge", "[1 2 3 1 2 2147483647]"}),
                         case_names::ByName());

// The count is clamped to between 0 and the number of cells. That is six here although the save
// holds only four balls, since empty cells count too.
TEST_F(BoardTest, PassCountsBeyondReachAreBroughtIntoRange) {
  // Six cells: no game can count more than six passes.
  struct Case {
    int32_t saved, loaded;
  } cases[] = {{3, 3}, {6, 6}, {7, 6}, {2147483647, 6}, {-1, 0}, {-2147483647 - 1, 0}};
  // The smallest value is written as -2147483647 - 1 because 2147483648 doesn't fit an int before
  // the minus sign is applied.
  for (const Case& c : cases) {
    board::CXGenericGridEx& board = Loaded(3, 2, 4, 3, {1, 2, 3, 2, 3, 1});
    store::OConfig tree = SavedTree({3, 0, 1, 1, 0, 2}, 1);
    tree.SetInt("gamesave.tc", c.saved);
    ASSERT_TRUE(board.LoadGame(&tree));
    EXPECT_EQ(board.passCount, c.loaded) << c.saved;
  }
}

// ---------------------------------------------------------------------------
// The demonstration board

class DemoTest : public BoardTest {
 protected:
  // Returns the board still waking up, so that a test can watch its first idle tick. The load is
  // checked with EXPECT_TRUE because the ASSERT macros can't be used in a function that returns a
  // value.
  board::CXGenericGridExDemo& Demo(int width, int height, int colors, int groupSize,
                                   const std::vector<int32_t>& cells) {
    config = SmallConfig(width, height, colors, groupSize);
    board::CXGenericGridExDemo& demo = harness.BuildDemo(config, sim::kReplayPrefix, 1000);
    store::OConfig tree = SavedTree(cells);
    EXPECT_TRUE(demo.LoadGame(&tree));
    return demo;
  }
};

// The demonstration picks its own turns. The test takes the first one, replays it on a plain list
// of colours and checks that a group really forms at the turned block; then it lets the board play
// to its end.
TEST_F(DemoTest, TakesATurnThatMakesAGroupAndNeverScores) {
  board::CXGenericGridExDemo& demo = Demo(3, 3, 4, 3, {1, 3, 1, 2, 2, 3, 1, 1, 3});
  ASSERT_TRUE(board::ScoringTurns(demo).empty());  // still waking up
  harness.Tick();  // wakes up and, idle, looks for a turn at once
  ASSERT_TRUE(demo.lastMove.has_value());
  EXPECT_EQ(demo.State(), demo.lastMove->clockwise ? BoardState::TurningClockwise : BoardState::TurningCounter);
  EXPECT_EQ(demo.block, board::BlockAt(3, demo.lastMove->topLeft));
  // The colours do offer a scoring turn, so the empty answer before the first tick was due to the
  // state of the board.
  EXPECT_TRUE(board::FindScoringMove(std::vector<int>{1, 3, 1, 2, 2, 3, 1, 1, 3}, 3, 3, 3).has_value());
  std::vector<int> turned{1, 3, 1, 2, 2, 3, 1, 1, 3};
  board::TurnBlock(turned, demo.block, demo.lastMove->clockwise);
  EXPECT_FALSE(board::SearchGroups(turned, 3, 3, 4, 3, demo.block).groups.empty());
  // Bounded, so that a demonstration that doesn't end fails the test instead of hanging it.
  for (int i = 0; i < 100000 && !demo.IsFinished(); ++i) harness.Tick();
  EXPECT_TRUE(demo.IsFinished());
  EXPECT_EQ(demo.GetScore(), 0);
  // Groups were removed, so the score of 0 isn't just the result of nothing having happened.
  EXPECT_GT(demo.passCount, 0);
}

TEST_F(DemoTest, PicksAmongTheTurnsThatMakeAGroupByItsNumber) {
  // Four 1s to join in several ways: the garden number, which seeds the
  // generator, decides which; the same number always the same one.
  const std::vector<int32_t> cells{2, 1, 3, 1, 2,  //
                                   1, 4, 1, 4, 1,  //
                                   3, 2, 4, 3, 2};
  // With fewer than three choices the spread demanded at the end couldn't be reached.
  const size_t choices = board::ScoringMoves(std::vector<int>(cells.begin(), cells.end()), 5, 3, 3).size();
  ASSERT_GE(choices, 3u);
  config = SmallConfig(5, 3, 5, 3);
  std::vector<board::Move> first;
  for (uint32_t number = 1; number <= 12; ++number) {
    // The second round builds the same number again and must repeat the move noted in the first.
    for (int again = 0; again < 2; ++again) {
      board::CXGenericGridExDemo& demo = harness.BuildDemo(config, sim::kReplayPrefix, 1000, number);
      store::OConfig tree = SavedTree(cells);
      ASSERT_TRUE(demo.LoadGame(&tree));
      harness.Tick();
      ASSERT_TRUE(demo.lastMove.has_value());
      if (again == 0) {
        first.push_back(*demo.lastMove);
      } else {
        EXPECT_EQ(*demo.lastMove, first.back()) << number;
      }
    }
  }
  std::vector<int> tops;
  // Packs a move into one integer, two for each block: block 3 gives 6 counter-clockwise and 7
  // clockwise.
  for (const board::Move& move : first) tops.push_back(move.topLeft * 2 + (move.clockwise ? 1 : 0));
  // std::unique drops only equal neighbours, so the values must be sorted before the distinct ones
  // can be counted.
  std::sort(tops.begin(), tops.end());
  EXPECT_GE(std::unique(tops.begin(), tops.end()) - tops.begin(), 3) << "always the same few turns";
}

// The demonstration on the shipped difficulties, from a few numbers: it
// plays until the stuck test calls the board stuck (no turn left that makes
// a group), within a bounded time, and never turns the board back to where
// the turn before it started.
class DemoToTheEnd : public BoardTest, public testing::WithParamInterface<const char*> {};

TEST_P(DemoToTheEnd, PlaysUntilTheBoardIsStuckWithoutGoingBackAndForth) {
  config = ShippedConfig();
  // The longest a demonstration may take: every ball of the board removed
  // one group at a time, and the longest run of quiet turns before each.
  const int64_t limit = 132 * (board::CXGenericGridExDemo::kQuietTurnLimit + 1) * 200;
  for (uint32_t number : {1u, 2u, 3u, 4242u}) {
    SCOPED_TRACE(number);
    board::CXGenericGridExDemo& demo = harness.BuildDemo(config, GetParam(), 1000, number);
    std::vector<std::vector<int>> found;  // the board as each turn found it
    int64_t ticks = 0;
    while (!demo.IsFinished() && ticks < limit) {
      harness.Tick();
      ++ticks;
      const bool turning =
          demo.State() == BoardState::TurningClockwise || demo.State() == BoardState::TurningCounter;
      // Both tick counts are 0 only when a turn has just begun, so each turn is recorded once,
      // with the cells as they were before its commit.
      if (turning && demo.clockwiseTicks == 0 && demo.counterTicks == 0) found.push_back(demo.CellColors());
    }
    ASSERT_TRUE(demo.IsFinished()) << "still playing after " << ticks << " ticks";
    EXPECT_EQ(demo.State(), BoardState::Idle);
    // Being finished could also mean that the board gave up after too many quiet turns; the stuck
    // test tells the two apart.
    EXPECT_TRUE(demo.StuckTest()) << "gave up after " << found.size() << " turns";
    EXPECT_FALSE(board::FindScoringTurn(demo).has_value());
    EXPECT_GT(found.size(), 5u);
    // Entry i is the board after turn i - 1, so equality with entry i - 2 would mean that this
    // turn undid the one before it.
    for (size_t i = 2; i < found.size(); ++i) EXPECT_NE(found[i], found[i - 2]) << "turn " << i;
    EXPECT_EQ(demo.GetScore(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Board, DemoToTheEnd, testing::ValuesIn(kDifficultyGroups),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Only the 1 occurs twice, and a group needs three, so no turn can help. The tick that wakes the
// board also looks for a turn and finishes it.
TEST_F(DemoTest, NoScoringTurnFinishesAtTheFirstIdleTick) {
  board::CXGenericGridExDemo& demo = Demo(3, 3, 9, 3, {1, 2, 3, 4, 5, 6, 7, 8, 1});
  EXPECT_FALSE(demo.IsFinished());
  harness.Tick();
  EXPECT_TRUE(demo.IsFinished());
  EXPECT_EQ(demo.State(), BoardState::Idle);
}

// On a game board a left click would judge this arrangement stuck, and a pointer move would store
// a block and stop the other clips. Here none of that may happen.
TEST_F(DemoTest, IgnoresTheMouse) {
  board::CXGenericGridExDemo& demo = Demo(3, 3, 9, 3, {1, 2, 3, 4, 5, 6, 7, 8, 1});
  for (const auto& ball : demo.cells) ball->ballClip->stopped = false;
  demo.OnMouseMove(44, 44);
  demo.OnLButtonDown(44, 44);
  demo.OnRButtonDown(44, 44);
  EXPECT_EQ(demo.State(), BoardState::WakingUp);
  EXPECT_FALSE(demo.blockStored);
  EXPECT_FALSE(demo.stuck);
  for (const auto& ball : demo.cells) EXPECT_FALSE(ball->ballClip->stopped);
}

// ---------------------------------------------------------------------------
// Deletion and the end of a level

TEST_F(BoardTest, DeletingLeavesOnlyFallingParticles) {
  board::CXGenericGridEx& board = Loaded(4, 2, 9, 4, kRowOfFour);
  harness.PressTurn(0, true);
  while (board.particles.size() < 3) harness.Tick();
  // Copied, because the board's own list goes away with the board while the particles stay in the
  // panel.
  const std::vector<OClip*> particles = board.particles;
  harness.DeleteBoard();
  engine::OEngine& panel = harness.Panel();
  EXPECT_TRUE(panel.controls.empty());
  ASSERT_EQ(panel.clips.size(), particles.size());
  for (OClip* particle : particles) {
    // Checked before the particle is read, since the pointer is good only while the panel still
    // holds the clip.
    ASSERT_TRUE(panel.Contains(particle));
    EXPECT_EQ(particle->life, 5000);
  }
  // The division rounds down to 166, so one more tick is needed: 167 ticks of 30 are 5010, just
  // past the life of 5000.
  for (int i = 0; i < 5000 / 30 + 1; ++i) harness.Tick();
  EXPECT_TRUE(panel.clips.empty());
}

TEST_F(BoardTest, ReachedCollectionFliesTheBallsOff) {
  config = SmallConfig(4, 2, 9, 4);
  // A collection of size 0 counts as reached, so the first removed group is enough to end the
  // level.
  config.SetInt("board.collectionsize", 0);
  board::CXGenericGridEx& board = harness.BuildGame(config, sim::kReplayPrefix, 1, 1000);
  store::OConfig tree = SavedTree(kRowOfFour);
  ASSERT_TRUE(board.LoadGame(&tree));
  Settle();
  harness.PressTurn(0, true);
  // The bound keeps a board that misses the state from looping for ever; the assertion after it
  // then reports the failure.
  for (int i = 0; i < 20000 && board.State() != BoardState::LevelExit; ++i) harness.Tick();
  ASSERT_EQ(board.State(), BoardState::LevelExit);
  for (int i = 0; i < 20000 && board.State() != BoardState::Finished; ++i) harness.Tick();
  ASSERT_EQ(board.State(), BoardState::Finished);
  for (const auto& ball : board.cells) {
    if (!ball) continue;
    const OClip& clip = *ball->ballClip;
    // A ball is gone when it is a whole cell above or left of the screen, or past its right edge
    // at 800. The bottom edge isn't accepted as a way out.
    EXPECT_FALSE(clip.y > -44 && clip.x > -44 && clip.x < 800) << clip.x << ", " << clip.y;
  }
  // The game board still reports the judgement of its last turn.
  EXPECT_EQ(board.IsFinished(), board.stuck);
}

// With a single colour in play, a deal free of groups is impossible. The board must then stay
// without cells and clips, and all of its entry points must still be callable.
TEST_F(BoardTest, AConfigurationThatCannotWorkBuildsAnInertBoard) {
  config = SmallConfig(4, 4, 2, 3);  // one colour in play
  board::CXGenericGridEx& board = harness.BuildGame(config, sim::kReplayPrefix, 1, 1000);
  EXPECT_FALSE(board.IsValid());
  EXPECT_TRUE(board.cells.empty());
  EXPECT_TRUE(harness.Panel().clips.empty());
  board.OnMouseMove(44, 44);
  board.OnLButtonDown(44, 44);
  board.OnRButtonDown(44, 44);
  EXPECT_EQ(board.OnCommand(nullptr), nullptr);
  for (int i = 0; i < 10; ++i) harness.Tick();
  store::OConfig tree = SavedTree({1, 1, 1, 1});
  EXPECT_FALSE(board.LoadGame(&tree));
  // There is nothing to save here; the call only has to return and leave the board idle.
  board.SaveGame(&tree);
  EXPECT_EQ(board.State(), BoardState::Idle);
}

}  // namespace
}  // namespace board_test
