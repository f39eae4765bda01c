// What the board tells the player as a turn scores and as the game ends, in
// the whole game on the headless backend with the real data tree (skipped
// without one): the points rising from each vanishing group and the round
// of a cascade, how long they last at each game speed, that the score
// stays the rules' own, and the finished board left in view before the
// game-over dialog, which F5 or its look button hide while held.
// VERNALIA_TEST_SHOTS names a folder for pictures of what the test saw.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "board/rules.h"
#include "board/xgrid_ex.h"
#include "game/battlefield.h"
#include "game/feedback.h"
#include "graphics/bitmap.h"
#include "graphics/clip.h"
#include "graphics/random.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screens/scores.h"
#include "store/config.h"
#include "whole_game.h"

namespace {

constexpr int kKeySpace = 32;
constexpr int kKeyP = 'P';
constexpr int kKeyF7 = 118;

// A garden of eight balls on the novice board (12 x 11, groups of 3) where
// one clockwise turn of the block at row 0, columns 6 and 7 lines up three
// 1s in row 0 (+10, the turn's own round); the 5s under them then rise into
// row 0 and make a second round (+15), and the four balls left can form
// nothing: the game is over.
std::vector<int32_t> CascadeGarden() {
  std::vector<int32_t> cells(12 * 11, 0);
  auto at = [&](int row, int column) -> int32_t& { return cells[row * 12 + column]; };
  at(0, 4) = 1, at(0, 5) = 1, at(0, 6) = 2, at(0, 7) = 3;
  at(1, 6) = 1, at(1, 7) = 5;
  at(2, 4) = 5, at(2, 5) = 5;
  return cells;
}
constexpr int kTurnPoints = 10;
constexpr int kCascadePoints = 15;

// The warm gold the points are drawn in, as it shows blended over the
// board.
bool Goldish(uint32_t c) {
  const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  return r >= 150 && g >= 110 && b + 60 <= g && g <= r;
}

class ScoreFeedback : public whole_game::Test<> {
 protected:
  ScoreFeedback() : Test({.homePrefix = "feedback_", .removeHome = true}) {}

  void SetUp() override {
    Test::SetUp();
    if (!Started()) return;
    window_->OnMouseMove(760, 300);  // beside the board
    window_->OnKeyDown(kKeySpace, 0);  // past the intro
    TickUntilIdle();
  }

  board::CXGenericGridEx& Board() { return *Screen().Board(); }
  const std::vector<game::AScoreFeedback::Floating>& Texts() { return Screen().Feedback().Texts(); }

  void TickUntilIdle() {
    for (int i = 0; i < 3000; ++i) {
      Ticks(1);
      const board::CXGenericGridEx* b = Screen().Board();
      if (b && !Screen().DemoRunning() && b->State() == board::BoardState::Idle) return;
    }
    ADD_FAILURE() << "the board never came to rest";
  }

  void LoadGarden(const std::vector<int32_t>& cells) {
    store::OConfig tree;
    tree.SetInt("gamelevel", 1);
    tree.SetIntList("gamesave.lastturnballs", cells, ' ');
    tree.SetInt("gamesave.tc", 0);
    Screen().difficulty = 0;
    ASSERT_TRUE(Screen().LoadBoard(&tree));
    Board().SetScore(0);
    TickUntilIdle();
  }

  // Plays the board's first scoring turn with the mouse, as a player
  // would; false when there is none.
  bool ClickScoringTurn() {
    const board::Geometry g = Board().GetGeometry();
    const std::optional<board::Move> move =
        board::FindScoringMove(Board().CellColors(), g.width, g.height, Board().groupSize);
    if (!move) return false;
    PlayTurn(*move);
    return true;
  }

  // Every text that showed from now until the board is at rest again.
  std::vector<std::string> TextsOfTheTurn() {
    std::vector<std::string> seen;
    std::set<const graphics::OClip*> known;
    for (int i = 0; i < 3000; ++i) {
      Ticks(1);
      for (const auto& text : Texts()) {
        if (known.insert(text.clip).second) seen.push_back(text.text);
      }
      if (Board().State() == board::BoardState::Idle) break;
    }
    return seen;
  }

  void Shot(const char* name) {
    if (const char* folder = std::getenv("VERNALIA_TEST_SHOTS")) {
      std::vector<uint32_t> pixels(800 * 600);
      for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) pixels[y * 800 + x] = headless::PixelAt(x, y);
      }
      platform::WritePng((std::filesystem::path(folder) / name).string(), pixels.data(), 800, 800, 600);
    }
  }

  // Gold pixels on the window's picture around a text.
  int GoldAround(const graphics::OClip& clip) {
    int gold = 0;
    for (int y = static_cast<int>(clip.y); y < clip.y + clip.height; ++y) {
      for (int x = static_cast<int>(clip.x); x < clip.x + clip.width; ++x) gold += Goldish(headless::PixelAt(x, y));
    }
    return gold;
  }
};

TEST_F(ScoreFeedback, AScoringTurnShowsItsPointsWhereTheGroupVanished) {
  LoadGarden(CascadeGarden());
  ASSERT_TRUE(ClickScoringTurn());
  for (int i = 0; i < 100 && Texts().empty(); ++i) Ticks(1);
  ASSERT_FALSE(Texts().empty()) << "the turn's group showed no points";
  const auto& first = Texts().front();
  EXPECT_EQ(first.text, "+10");
  // Over the middle of row 0, columns 4 to 6 (x 244 to 376), rising from
  // the row's height and drawn in front of the balls.
  const double middle = first.clip->x + first.clip->width / 2.0;
  EXPECT_NEAR(middle, 68 + 5 * 44 + 22, 3);
  EXPECT_LE(first.clip->y, 48 + 22);
  EXPECT_LT(first.clip->z, 0);
  EXPECT_FALSE(first.clip->movable) << "the panel must not move it along on its own";
  Ticks(2);
  Shot("feedback_points.png");
  EXPECT_GT(GoldAround(*Texts().front().clip), 10) << "the points are not on the window's picture";
  // Rising: a few ticks later it stands higher.
  const double before = Texts().front().clip->y;
  Ticks(5);
  ASSERT_FALSE(Texts().empty());
  EXPECT_LT(Texts().front().clip->y, before);
}

// How long the points last follows the game speed: about a second at the
// middle speed, half of it at the fastest, twice it at the slowest.
TEST_F(ScoreFeedback, ThePointsFadeWithinTheirTimeAtEverySpeed) {
  struct Case {
    int speed;
    double ticks;  // the text's life in ticks of 30 ms
  };
  const Case cases[] = {{game::kMiddleGameSpeed, 33}, {4, 16.5}, {0, 66}};
  for (const Case& c : cases) {
    Screen().gameSpeed = c.speed;
    LoadGarden(CascadeGarden());
    ASSERT_TRUE(ClickScoringTurn());
    for (int i = 0; i < 200 && Texts().empty(); ++i) Ticks(1);
    ASSERT_FALSE(Texts().empty()) << "speed " << c.speed;
    const graphics::OClip* first = Texts().front().clip;
    int life = 0;
    int lastTransparency = first->transparency;
    bool fading = true;
    for (; life < 500; ++life) {
      bool there = false;
      for (const auto& text : Texts()) there = there || text.clip == first;
      if (!there) break;
      fading = fading && first->transparency >= lastTransparency;
      lastTransparency = first->transparency;
      Ticks(1);
    }
    EXPECT_NEAR(life, c.ticks, 2) << "speed " << c.speed;
    EXPECT_TRUE(fading) << "speed " << c.speed << ": it grew more opaque on its way";
    EXPECT_LT(life * whole_game::kTick, 2100u) << "speed " << c.speed;
    EXPECT_FALSE(Screen().Contains(first)) << "speed " << c.speed << ": its sprite stays on the panel";
  }
}

TEST_F(ScoreFeedback, ASecondRoundNamesTheCascadeOnce) {
  LoadGarden(CascadeGarden());
  ASSERT_TRUE(ClickScoringTurn());
  bool shot = false;
  std::vector<std::string> seen;
  std::set<const graphics::OClip*> known;
  for (int i = 0; i < 3000 && !(Board().State() == board::BoardState::Idle && i > 20); ++i) {
    Ticks(1);
    for (const auto& text : Texts()) {
      if (known.insert(text.clip).second) seen.push_back(text.text);
    }
    if (!shot && seen.size() == 3) {
      Ticks(3);
      Shot("feedback_cascade.png");
      shot = true;
    }
  }
  const std::string cascade = game::CascadeText(2);
  EXPECT_EQ(cascade, "Cascade \xD7" "2");
  EXPECT_EQ(seen, (std::vector<std::string>{"+10", "+15", cascade}));
  EXPECT_EQ(Board().GetScore(), kTurnPoints + kCascadePoints);
}

// The texts tell the score; they never change it. The same dealt board and
// the same chance, played once with the points shown and once without,
// end on the same score, and the points shown add up to it.
TEST_F(ScoreFeedback, TheScoreStaysTheRulesOwn) {
  store::OConfig dealt;
  Screen().SaveBoard(&dealt);
  struct Result {
    int score = 0;
    int64_t shown = 0;
  };
  auto play = [&](bool withFeedback) {
    Result result;
    EXPECT_TRUE(Screen().LoadBoard(&dealt));
    TickUntilIdle();
    Board().SetScore(0);
    if (!withFeedback) Board().onGroupScored = nullptr;
    graphics::SeedRand(777);
    for (int turn = 0; turn < 3; ++turn) {
      if (!ClickScoringTurn()) break;
      for (const std::string& text : TextsOfTheTurn()) {
        if (text.rfind('+', 0) == 0) result.shown += std::stoll(text.substr(1));
      }
      TickUntilIdle();
    }
    result.score = Board().GetScore();
    return result;
  };
  const Result shown = play(true);
  const Result silent = play(false);
  EXPECT_GT(shown.score, 0);
  EXPECT_EQ(shown.score, silent.score);
  EXPECT_EQ(shown.shown, shown.score);
  EXPECT_EQ(silent.shown, 0);
}

TEST_F(ScoreFeedback, TheDemonstrationShowsNoPoints) {
  window_->OnKeyDown(kKeyP, 0);
  ASSERT_TRUE(Screen().DemoRunning());
  // Its turns always make groups: count the removals.
  int removals = 0;
  bool wasRemoving = false;
  for (int i = 0; i < 3000 && removals < 3; ++i) {
    Ticks(1);
    EXPECT_TRUE(Texts().empty()) << "tick " << i;
    const bool removing = Board().State() == board::BoardState::Removing;
    if (removing && !wasRemoving) ++removals;
    wasRemoving = removing;
  }
  EXPECT_GT(removals, 0) << "the demonstration never removed a group";
}

// The last cascade comes to rest, the garden stays in view for its moment,
// and only then does the dialog cover it; clicks and keys meanwhile turn,
// pause and start nothing.
TEST_F(ScoreFeedback, TheFinishedGardenStaysInViewBeforeTheDialog) {
  LoadGarden(CascadeGarden());
  ASSERT_TRUE(ClickScoringTurn());
  int ticks = 0;
  for (; ticks < 3000 && !Screen().ShowingFinishedBoard(); ++ticks) {
    Ticks(1);
    EXPECT_NE(window_->currentPanel, window_->gameOverDialog.get()) << "over the moving board";
  }
  ASSERT_TRUE(Screen().ShowingFinishedBoard()) << "the garden never ended";
  EXPECT_EQ(Board().State(), board::BoardState::Idle);
  const std::vector<int> finished = Board().CellColors();
  Shot("feedback_finished.png");

  // Input while it is in view: a click on a block, a right click, the
  // pause key, Escape, the new-game button.
  int x = 0, y = 0;
  board::CellToPixel(Board().GetGeometry(), 12 * 1 + 7, x, y);
  const auto tryInput = [&]() {
    window_->OnMouseMove(x, y);
    window_->OnLButtonDown(x, y);
    window_->OnLButtonUp(x, y);
    window_->OnRButtonDown(x, y);
    window_->OnRButtonUp(x, y);
    window_->OnKeyDown(kKeyP, 0);
    window_->OnKeyDown(27, 0);
    if (const engine::OClipButton* button = Screen().Button(game::kNewGameButton)) {
      const int bx = static_cast<int>(button->x) + button->width / 2;
      const int by = static_cast<int>(button->y) + button->height / 2;
      window_->OnLButtonDown(bx, by);
      window_->OnLButtonUp(bx, by);
    }
  };
  const int waitTicks = static_cast<int>(game::kFinishedBoardMs / whole_game::kTick);
  int shownAfter = -1;
  for (int i = 0; i < 3 * waitTicks; ++i) {
    if (i == 5) tryInput();
    Ticks(1);
    if (window_->currentPanel == window_->gameOverDialog.get()) {
      shownAfter = i + 1;
      break;
    }
    EXPECT_EQ(window_->currentPanel, static_cast<engine::OEngine*>(&Screen()));
    EXPECT_FALSE(Screen().paused);
    EXPECT_EQ(Board().State(), board::BoardState::Idle) << "tick " << i;
    EXPECT_EQ(Board().CellColors(), finished) << "tick " << i;
    if (Board().outline) {
      EXPECT_FALSE(Board().outline->visible) << "a block offers itself";
    }
  }
  EXPECT_NEAR(shownAfter, waitTicks, 1) << "the dialog's moment";
  EXPECT_EQ(Screen().score, kTurnPoints + kCascadePoints);
}

// The game-over dialog steps aside while F5 or its look button is held,
// and the finished board shows in its place on the window's picture.
TEST_F(ScoreFeedback, HoldingF5OrTheLookButtonShowsTheBoardUnderTheDialog) {
  Screen().OnKeyDown(kKeyF7, 0);  // game over at once
  ASSERT_EQ(window_->currentPanel, window_->gameOverDialog.get());
  auto* dialog = dynamic_cast<screens::AGameOverWnd*>(window_->gameOverDialog.get());
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->EyeButton(), nullptr) << "clp/eye.clp missing from the data tree";
  Ticks(3);
  const graphics::OBitmap& board = *Screen().bitmap;
  // The share of the dialog's area where the window shows the game screen.
  const auto boardShare = [&]() {
    int same = 0, all = 0;
    for (int y = dialog->y; y < dialog->y + dialog->height; y += 2) {
      for (int x = dialog->x; x < dialog->x + dialog->width; x += 2, ++all) {
        same += headless::PixelAt(x, y) == static_cast<uint32_t>(board.PixelAt(x, y));
      }
    }
    return static_cast<double>(same) / all;
  };
  ASSERT_LT(boardShare(), 0.2) << "the dialog is not on the window";
  const std::string name = dialog->NameEdit() ? dialog->NameEdit()->Text() : "";

  platform::Event key;
  key.type = platform::EventType::KeyDown;
  key.key = platform::kKeyF5;
  for (int repeat = 0; repeat < 3; ++repeat) {
    window_->Dispatch(key);  // held: the key repeats
    Ticks(2);
    EXPECT_TRUE(dialog->Hidden());
    EXPECT_GT(boardShare(), 0.97) << "repeat " << repeat;
  }
  Shot("gameover_hidden.png");
  key.type = platform::EventType::KeyUp;
  window_->Dispatch(key);
  Ticks(2);
  EXPECT_FALSE(dialog->Hidden());
  EXPECT_LT(boardShare(), 0.2) << "the dialog did not come back";
  EXPECT_EQ(window_->currentPanel, window_->gameOverDialog.get());
  if (dialog->NameEdit()) {
    EXPECT_EQ(dialog->NameEdit()->Text(), name) << "F5 reached the name";
  }

  // The look button: pressed, the board; released, the dialog.
  const engine::OClipButton& eye = *dialog->EyeButton();
  const int ex = dialog->x + static_cast<int>(eye.x) + eye.width / 2;
  const int ey = dialog->y + static_cast<int>(eye.y) + eye.height / 2;
  window_->OnMouseMove(ex, ey);
  window_->OnLButtonDown(ex, ey);
  Ticks(2);
  EXPECT_GT(boardShare(), 0.97);
  window_->OnLButtonUp(ex, ey);
  Ticks(2);
  EXPECT_LT(boardShare(), 0.2);
  EXPECT_EQ(window_->currentPanel, window_->gameOverDialog.get()) << "the look button closed the dialog";
  Shot("gameover_shown.png");
}

}  // namespace
