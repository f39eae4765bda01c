// The whole game on the headless backend with the real data tree of the
// build: a scripted player starts it, plays, pauses, quits and starts it
// again, and checks a few things that matter per scene. Skipped when the
// build made no data tree (for example the sanitizer build without the
// game).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "board/demo.h"
#include "board/rules.h"
#include "board/xgrid_ex.h"
#include "data_tree.h"
#include "engine/controls.h"
#include "game/battlefield.h"
#include "graphics/random.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/system.h"
#include "resources/resources.h"
#include "screens/farewell.h"
#include "sound/music.h"
#include "store/enciphered.h"
#include "store/keys.h"
#include "store/settings.h"
#include "text/widgets.h"

namespace {

namespace fs = std::filesystem;

using game::BattleField;

// Drives an OMainWindow by calling its input handlers directly and lets time pass in steps of this
// many milliseconds. SetUp gives a test its own home folder and makes the data tree the current
// directory; Start opens the window on the intro, and Play goes on to a dealt board at rest. From
// there a test clicks or presses keys, runs Ticks or TickUntilIdle and reads the state of the
// screen and the board. The headless state belongs to the process, not to the window, so a second
// start in one test needs Finish and then Reset first.
constexpr uint32_t kTick = 30;
using platform::kKeySpace;
using platform::kKeyF4;

// The fixture owns one window at a time. The assignment in Start would build the new window while
// the old one still exists, so a test that starts twice ends the first with Finish.
class GameTest : public testing::Test {
 protected:
  void SetUp() override {
    data_ = test_data::DataTree();
    std::error_code error;
    if (!fs::is_regular_file(data_ / "vernalia.cfg", error) || !fs::is_regular_file(data_ / "clp/i1.clp", error) ||
        !fs::is_regular_file(data_ / "clp/but24.clp", error)) {
      GTEST_SKIP() << "no data tree in " << data_;
    }
    const char* base = std::getenv("VERNALIA_TEST_TMP");
    home_ = fs::path(base ? base : fs::temp_directory_path().string()) /
            ("game_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(home_);
    fs::create_directories(home_ / "pictures");
    // Set before any window exists, with 1 to overwrite, so that the game keeps its settings under
    // home_, where SettingsPath looks for them, and its post cards in the pictures folder.
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    setenv("XDG_PICTURES_DIR", (home_ / "pictures").c_str(), 1);
    oldCwd_ = fs::current_path();
    // Clips are opened by paths relative to the current directory, such as clp/but7.clp, hence the
    // move into the data tree. The old directory is noted first for TearDown.
    fs::current_path(data_);
    platform::ClearStopSignal();
    Reset();
  }

  void TearDown() override {
    // A failed ASSERT leaves the test body with the window still open; it is closed here while the
    // data tree is still the current directory.
    if (window_) Finish();
    // TearDown runs after a skipped SetUp too, and then oldCwd_ is empty and there is nothing to
    // go back to.
    if (!oldCwd_.empty()) fs::current_path(oldCwd_);
  }

  static void Reset() {
    headless::Reset();
    headless::SetScreenSize(1280, 1024);
    headless::SetForeground(true);
  }

  OMainWindow& Start() {
    window_ = std::make_unique<OMainWindow>();
    window_->SetTickPeriod(kTick);
    EXPECT_TRUE(window_->Create("Vernalia", "OMainWindow", 800, 600, 1));
    window_->Show();
    return *window_;
  }

  // The loop's work for `count` ticks without input.
  void Ticks(int count) {
    // The headless clock and the argument of OnTick move by the same 30 ms, so code that reads the
    // clock and code that adds up ticks agree.
    for (int i = 0; i < count; ++i) {
      headless::AdvanceTime(kTick);
      window_->OnTick(kTick);
    }
  }

  // Past the intro, with the board dealt and at rest.
  BattleField& Play() {
    Start();
    window_->OnKeyDown(kKeySpace, 0);
    TickUntilIdle();
    return Screen();
  }

  // Runs a tick before it looks, so a click or a requested game gets one tick to take effect
  // before an idle board is accepted. The demonstration's board does not count. The default limit
  // is 2000 ticks, or 60 seconds of game time.
  void TickUntilIdle(int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      Ticks(1);
      board::CXGenericGridEx* b = Screen().Board();
      if (b && !Screen().DemoRunning() && b->State() == board::BoardState::Idle) return;
    }
    ADD_FAILURE() << "the board never came to rest";
  }

  void Click(int x, int y, bool right = false) {
    window_->OnMouseMove(x, y);
    if (right) {
      window_->OnRButtonDown(x, y);
      window_->OnRButtonUp(x, y);
    } else {
      window_->OnLButtonDown(x, y);
      window_->OnLButtonUp(x, y);
    }
  }

  void ClickButton(game::ButtonId id) {
    engine::OClipButton* button = Screen().Button(id);
    ASSERT_NE(button, nullptr);
    Click(static_cast<int>(button->x) + button->width / 2, static_cast<int>(button->y) + button->height / 2);
  }

  // A turn that makes a group, played with the mouse; false when the board
  // has none.
  bool PlayScoringTurn() {
    board::CXGenericGridEx* b = Screen().Board();
    const board::Geometry g = b->GetGeometry();
    const std::optional<board::Move> move = board::FindScoringMove(b->CellColors(), g.width, g.height, b->groupSize);
    if (!move) return false;
    // The block is the one whose centre, the corner its four cells share,
    // lies nearest the click.
    int x = 0, y = 0;
    // One row down and one column right of the top left cell is the block's last cell, whose pixel
    // position is the shared corner. On a board 10 wide, topLeft 23 gives 23 + 10 + 1 = 34, row 3
    // and column 4.
    board::CellToPixel(g, move->topLeft + g.width + 1, x, y);
    // The left button turns clockwise and the right one counter-clockwise, hence the negation.
    Click(x, y, !move->clockwise);
    TickUntilIdle();
    return true;
  }

  // Closes as the game's own paths do and runs the loop to its end.
  int Finish() {
    // With the close already confirmed, Close asks nothing and shows no farewell screen; Alt+F4
    // sets the same flag on its first press.
    window_->closeConfirmed = true;
    window_->Close();
    // Run is entered after the close and comes back with the exit code. Resetting window_ then
    // tells TearDown that nothing is left to close.
    const int code = window_->Run();
    window_.reset();
    return code;
  }

  // Valid between Start and the end of the window. A reference kept from Play dangles after
  // Finish, so tests copy cells and score beforehand.
  BattleField& Screen() { return *window_->gameScreen; }
  fs::path SettingsPath() const { return home_ / "vernalia" / store::kSettingsFileName; }

  store::OConfig ReadSettings() {
    store::OConfig tree;
    EXPECT_TRUE(store::ReadSettingsFile(SettingsPath(), tree));
    return tree;
  }

  fs::path data_;
  fs::path home_;
  fs::path oldCwd_;
  std::unique_ptr<OMainWindow> window_;
};

TEST_F(GameTest, TheIntroHandsOverToTheGameScreenAfterSevenSeconds) {
  OMainWindow& main = Start();
  int x = 0, y = 0, w = 0, h = 0;
  headless::WindowPlacement(x, y, w, h);
  EXPECT_EQ(main.currentPanel, main.intro.get());
  EXPECT_EQ(w, 400);
  EXPECT_EQ(x, (1280 - 400) / 2);

  Ticks(233);  // 6990 ms
  EXPECT_EQ(main.currentPanel, main.intro.get());
  // The seven seconds pass on the first of these two, at 234 * 30 = 7020 ms.
  Ticks(2);
  EXPECT_EQ(main.currentPanel, static_cast<engine::OEngine*>(&Screen()));
  headless::WindowPlacement(x, y, w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(y, (1024 - 600) / 2);
  Ticks(1);
  EXPECT_NE(Screen().Board(), nullptr) << "a new game is dealt on the first tick";
}

TEST_F(GameTest, AKeyOrAButtonReleaseEndsTheIntroAtOnce) {
  OMainWindow& main = Start();
  Ticks(3);
  main.OnKeyDown(kKeySpace, 0);
  EXPECT_EQ(main.currentPanel, static_cast<engine::OEngine*>(&Screen()));
  Finish();

  Reset();
  OMainWindow& again = Start();
  again.OnLButtonDown(200, 200);
  EXPECT_EQ(again.currentPanel, again.intro.get()) << "pressing alone does not end it";
  again.OnLButtonUp(200, 200);
  EXPECT_EQ(again.currentPanel, static_cast<engine::OEngine*>(&Screen()));
}

TEST_F(GameTest, AScoringTurnRollsTheScoreToTheBoardsScore) {
  BattleField& screen = Play();
  EXPECT_EQ(screen.score, 0);
  ASSERT_TRUE(PlayScoringTurn()) << "the dealt board offers no group";
  EXPECT_GT(screen.score, 0);
  EXPECT_EQ(screen.score, screen.Board()->GetScore());
  EXPECT_EQ(screen.ShownScore(), screen.score);
  // The display spells the score, digit by digit from the right.
  const auto& digits = screen.ScoreDisplay()->Digits();
  // A score of 120 expects 0, 2, 1 from the right and then 0 in the places left over, so leading
  // places show a zero.
  int value = screen.score;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, value /= 10) {
    EXPECT_EQ((*it)->currentSequence, value % 10);
  }
}

// The game speed of the options paces the board: one board, one scoring
// turn, played at every setting. The quarter turn lasts its 16 board steps
// at the middle setting, twice as many ticks at the slowest and half as
// many at the fastest; the whole turn with its fading groups, rising and
// centring balls and cascade scales alike (within the chance of the rising
// order), and so does a turn of the demonstration while paused.
TEST_F(GameTest, TheGameSpeedPacesTheBoardsAnimations) {
  BattleField& screen = Play();
  store::OConfig dealt;
  screen.SaveBoard(&dealt);
  const board::Geometry g = screen.Board()->GetGeometry();
  const std::optional<board::Move> move =
      board::FindScoringMove(screen.Board()->CellColors(), g.width, g.height, screen.Board()->groupSize);
  ASSERT_TRUE(move) << "the dealt board offers no group";
  int x = 0, y = 0;
  board::CellToPixel(g, move->topLeft + g.width + 1, x, y);

  struct Timing {
    int turn = 0;   // ticks until the quarter turn is committed
    int whole = 0;  // ticks until the board is idle again
  };
  auto turning = [](const board::CXGenericGridEx& b) {
    return b.State() == board::BoardState::TurningClockwise ||
           b.State() == board::BoardState::TurningCounter;
  };
  auto measure = [&](int speed) {
    Timing t;
    screen.gameSpeed = speed;
    EXPECT_TRUE(screen.LoadBoard(&dealt));
    TickUntilIdle();
    // Seeded after the board has settled and right before the click, so each measurement starts on
    // the same random numbers whatever was drawn before.
    graphics::SeedRand(4242);
    Click(x, y, !move->clockwise);
    EXPECT_TRUE(turning(*screen.Board())) << "speed " << speed;
    for (int i = 0; i < 5000 && screen.Board()->State() != board::BoardState::Idle; ++i) {
      Ticks(1);
      // Notes the first tick on which the board has left the turning state; the test for 0 keeps
      // later ticks of the cascade from overwriting it.
      if (t.turn == 0 && !turning(*screen.Board())) t.turn = i + 1;
      t.whole = i + 1;
    }
    EXPECT_EQ(screen.Board()->State(), board::BoardState::Idle) << "speed " << speed;
    return t;
  };
  // The demonstration's first quarter turn, in ticks.
  auto demoTurn = [&](int speed) {
    screen.gameSpeed = speed;
    ClickButton(game::kPauseButton);
    EXPECT_TRUE(screen.DemoRunning());
    int ticks = 0;
    // The wait before the demonstration's first turn is not counted; the second loop counts from
    // the tick after the turn has begun.
    for (int i = 0; i < 5000 && !turning(*screen.Board()); ++i) Ticks(1);
    for (int i = 0; i < 5000 && turning(*screen.Board()); ++i) {
      Ticks(1);
      ticks = i + 1;
    }
    // The next measure calls TickUntilIdle, which accepts no board while a demonstration runs, so
    // the pause has to end here.
    window_->OnKeyDown(platform::kKeyA, 0);  // back to the game
    return ticks;
  };

  const Timing middle = measure(game::kMiddleGameSpeed);
  const int middleDemo = demoTurn(game::kMiddleGameSpeed);
  EXPECT_NEAR(middle.turn, 16, 1) << "a quarter turn: 15 steps and its commit";
  EXPECT_NEAR(middleDemo, 16, 1);
  struct Case {
    int speed;
    double ratio;  // ticks against the middle setting
  };
  // One step of speed is a factor of the square root of two: from 16 ticks at the middle, 1 gives
  // about 22.6, 3 about 11.3, and the ends 32 and 8. The values -3 and 9 lie outside the range and
  // pace like the nearest end.
  const Case cases[] = {{0, 2.0}, {1, 1.414}, {3, 0.707}, {4, 0.5}, {-3, 2.0}, {9, 0.5}};
  for (const Case& c : cases) {
    const Timing t = measure(c.speed);
    // The tolerance is in ticks, because a turn of 22.6 ticks has to end on a whole one; the full
    // cascade below gets 20 percent for its random part.
    EXPECT_NEAR(t.turn, middle.turn * c.ratio, 1.5) << "speed " << c.speed;
    EXPECT_NEAR(t.whole, middle.whole * c.ratio, middle.whole * c.ratio * 0.2) << "speed " << c.speed;
    EXPECT_NEAR(demoTurn(c.speed), middleDemo * c.ratio, 1.5) << "speed " << c.speed;
  }
  // Holds because 9 is the last case: the limit applies to the pace, not to the stored field.
  EXPECT_EQ(screen.gameSpeed, 9) << "the stored value is kept as it is";
}

TEST_F(GameTest, PauseShowsTheDemonstrationAndResumeBringsTheGameBack) {
  BattleField& screen = Play();
  ASSERT_TRUE(PlayScoringTurn());
  screen.difficulty = 0;
  const std::vector<int> cells = screen.Board()->CellColors();
  const int score = screen.score;

  ClickButton(game::kPauseButton);
  ASSERT_TRUE(screen.paused);
  EXPECT_TRUE(screen.DemoRunning());
  EXPECT_NE(screen.pauseSprites[0], nullptr);
  Ticks(40);
  EXPECT_EQ(screen.score, 0) << "the demonstration's score shows while paused";

  // The pause button while paused: a fresh demonstration, still paused,
  // and the pause tree still holds the game.
  const std::vector<int> demo = screen.Board()->CellColors();
  ClickButton(game::kPauseButton);
  EXPECT_TRUE(screen.paused);
  EXPECT_TRUE(screen.DemoRunning());
  EXPECT_NE(screen.Board()->CellColors(), demo);
  // A second press could have stored the demonstration over the game; the list in the pause tree
  // still has the colours taken before the first.
  const std::vector<int32_t> saved = screen.pauseTree.GetIntList("gamesave.lastturnballs", ' ');
  EXPECT_EQ(saved, std::vector<int32_t>(cells.begin(), cells.end()));

  window_->OnKeyDown(platform::kKeyA, 0);
  EXPECT_FALSE(screen.paused);
  EXPECT_FALSE(screen.DemoRunning());
  EXPECT_EQ(screen.Board()->CellColors(), cells);
  EXPECT_EQ(screen.score, score);
  EXPECT_EQ(screen.difficulty, 0);
  EXPECT_EQ(screen.pauseSprites[0], nullptr);
}

TEST_F(GameTest, ANewGameWhilePausedDiscardsThePausedGame) {
  BattleField& screen = Play();
  ASSERT_TRUE(PlayScoringTurn());
  const std::vector<int> pausedGame = screen.Board()->CellColors();
  ClickButton(game::kPauseButton);
  ASSERT_TRUE(screen.paused);
  Ticks(2);
  ClickButton(game::kNewGameButton);  // the demonstration's score 0: no question
  EXPECT_FALSE(screen.paused);
  EXPECT_FALSE(screen.DemoRunning());
  EXPECT_EQ(screen.score, 0);
  EXPECT_NE(screen.Board()->CellColors(), pausedGame) << "the paused game came back";
  // The default -1 comes back when the key is absent, so the pause tree no longer holds the old
  // game's level for a later resume.
  EXPECT_EQ(screen.pauseTree.GetInt("gamelevel", -1), -1);
}

TEST_F(GameTest, WithAutosaveTheNextStartContinuesTheSameGame) {
  BattleField& screen = Play();
  screen.autosave = true;
  ASSERT_TRUE(PlayScoringTurn());
  const std::vector<int> cells = screen.Board()->CellColors();
  const int score = screen.score;
  ClickButton(game::kPauseButton);  // quitting while paused saves the game, not the demonstration
  EXPECT_EQ(Finish(), 0);

  Reset();
  BattleField& again = Play();
  EXPECT_EQ(again.Board()->CellColors(), cells);
  EXPECT_EQ(again.score, score);
  EXPECT_FALSE(again.paused);
}

TEST_F(GameTest, WithoutAutosaveTheExitButtonAsksAndTheNextStartIsANewGame) {
  BattleField& screen = Play();
  ASSERT_FALSE(screen.autosave);
  ASSERT_TRUE(PlayScoringTurn());
  ClickButton(game::kExitButton);
  EXPECT_EQ(window_->currentPanel, window_->exitDialog.get());
  window_->OnKeyDown(platform::kKeyEscape, 0);  // back to the game
  EXPECT_EQ(window_->currentPanel, static_cast<engine::OEngine*>(&screen));
  const std::vector<int> cells = screen.Board()->CellColors();
  EXPECT_EQ(Finish(), 0);

  Reset();
  BattleField& again = Play();
  EXPECT_EQ(again.score, 0);
  EXPECT_NE(again.Board()->CellColors(), cells);
}

TEST_F(GameTest, UnreadableSettingsGiveTheResetValuesSilently) {
  const std::string kinds[] = {"missing", "damaged", "foreign"};
  for (const std::string& kind : kinds) {
    fs::create_directories(SettingsPath().parent_path());
    fs::remove(SettingsPath());
    if (kind == "damaged") {
      // Values unlike the reset ones, so that a setting taken from the damaged text would show in
      // the checks below.
      std::string bytes = store::EncipherFileBytes(
          "Game.Options.Sound=0\nGame.Options.Level=2\nGame.Scores.Table=\"\"\n", store::kSettingsKey);
      // Flips two bits of the sixth byte after enciphering, so the file keeps its length but no
      // longer reads as written.
      bytes[5] ^= 0x21;
      std::ofstream(SettingsPath(), std::ios::binary) << bytes;
    } else if (kind == "foreign") {
      std::ofstream(SettingsPath(), std::ios::binary) << "[Settings]\nsound=off\n";
    }
    Reset();
    BattleField& screen = Play();
    EXPECT_TRUE(screen.sound) << kind;
    EXPECT_TRUE(resources::MusicEnabled()) << kind;
    EXPECT_FALSE(screen.autosave) << kind;
    EXPECT_EQ(screen.difficulty, 0) << kind;
    EXPECT_EQ(screen.gameSpeed, 2) << kind;
    EXPECT_FALSE(screen.fullScreen) << kind;
    EXPECT_EQ(screen.scoreTable.Size(), 0u) << kind;
    EXPECT_TRUE(screen.playerName.empty()) << kind;
    EXPECT_TRUE(headless::Recorded().messageBoxes.empty()) << kind;
    Finish();
  }
}

TEST_F(GameTest, KeysOfOtherNamesSurviveAndTheOptionsComeBack) {
  fs::create_directories(SettingsPath().parent_path());
  ASSERT_TRUE(store::WriteEncipheredFile(SettingsPath(),
                                         "Game.Options.Level=1\nGame.Options.Sound=0\nGame.Options.Music=0\n"
                                         "Game.Options.PlayerName=\"Iris\"\nGame.Scores.Table=\"1-5-2026\\tIris\\t1\\t  555\\n\"\n"
                                         "Handmade.Note=\"keep me\"\n",
                                         store::kSettingsKey));
  BattleField& screen = Play();
  EXPECT_EQ(screen.difficulty, 1);
  EXPECT_FALSE(screen.sound);
  EXPECT_FALSE(resources::MusicEnabled());
  EXPECT_EQ(screen.playerName, "Iris");
  EXPECT_EQ(screen.scoreTable.Size(), 1u);
  EXPECT_EQ(Finish(), 0);

  store::OConfig tree = ReadSettings();
  // Closing rewrites the file, and a key the game has no use for must come through that rewrite.
  EXPECT_EQ(tree.GetText("Handmade.Note", std::string()), "keep me");
  EXPECT_EQ(tree.GetInt("Game.Options.Level", -1), 1);
  EXPECT_NE(tree.GetText("Game.Scores.Table", std::string()).find("Iris"), std::string::npos);
  // The switch belongs to the process and was turned off by the loaded settings; later tests
  // should find it on.
  resources::SetMusicEnabled(true);
}

TEST_F(GameTest, FunctionKeysActWhateverIsCurrentAndReachNoPanel) {
  BattleField& screen = Play();
  ClickButton(game::kPauseButton);
  ASSERT_TRUE(screen.paused);
  window_->OnKeyDown(platform::kKeyF1, 0);
  EXPECT_FALSE(resources::MusicEnabled());
  EXPECT_FALSE(resources::MusicPlayer().IsPlayRequested());
  screen.fullScreen = true;
  const int leaves = headless::Recorded().leaveFullScreenRequests;
  window_->OnKeyDown(platform::kKeyF2, 0);
  EXPECT_FALSE(screen.fullScreen);
  EXPECT_GE(headless::Recorded().leaveFullScreenRequests, leaves);
  // Another key, such as A, would resume the game; the function keys are taken before the panel
  // sees them.
  window_->OnKeyDown(platform::kKeyF3, 0);
  EXPECT_TRUE(screen.paused) << "no function key resumed the game";
  Ticks(2);
  EXPECT_FALSE(resources::MusicPlayer().IsPlayRequested()) << "F1 keeps the music off";

  window_->ShowOptionsDialog();
  resources::SetMusicEnabled(true);
  window_->OnKeyDown(platform::kKeyF1, 0);
  EXPECT_FALSE(resources::MusicEnabled()) << "also over a dialog";
  EXPECT_EQ(window_->currentPanel, window_->optionsDialog.get());
  resources::SetMusicEnabled(true);
}

TEST_F(GameTest, FocusDecidesWhetherTheMusicPlays) {
  Play();
  resources::SetMusicEnabled(true);
  Ticks(1);
  EXPECT_TRUE(resources::MusicPlayer().IsPlayRequested());
  headless::SetForeground(false);
  Ticks(1);
  EXPECT_FALSE(resources::MusicPlayer().IsPlayRequested()) << "stopped within one tick";
  headless::SetForeground(true);
  Ticks(1);
  EXPECT_TRUE(resources::MusicPlayer().IsPlayRequested());
  // With the switch off, the focus leaves and returns once more, which must not start the music
  // again.
  resources::SetMusicEnabled(false);
  headless::SetForeground(false);
  Ticks(1);
  headless::SetForeground(true);
  Ticks(1);
  EXPECT_FALSE(resources::MusicPlayer().IsPlayRequested()) << "music off stays off";
  resources::SetMusicEnabled(true);
}

TEST_F(GameTest, AltF4ShowsTheFarewellScreenThenCloses) {
  Play();
  platform::Event altF4;
  altF4.type = platform::EventType::SysKeyDown;
  altF4.key = kKeyF4;
  window_->Dispatch(altF4);
  EXPECT_EQ(window_->currentPanel, window_->advertisement.get());
  EXPECT_TRUE(window_->closeConfirmed);
  // The first press set closeConfirmed and showed the farewell screen, so the second closes the
  // window.
  window_->Dispatch(altF4);
  EXPECT_FALSE(window_->windowExists);
  EXPECT_EQ(window_->Run(), 0);
  window_.reset();
  EXPECT_TRUE(fs::exists(SettingsPath())) << "closing saved the settings";
}

TEST_F(GameTest, TheEndOfTheSessionResumesSavesAndEndsWithoutFarewell) {
  BattleField& screen = Play();
  screen.autosave = true;
  const std::vector<int> cells = screen.Board()->CellColors();
  ClickButton(game::kPauseButton);
  ASSERT_TRUE(screen.paused);
  // Needs to come before the raise, as SIGTERM by default ends the process.
  platform::CatchStopSignals();
  // The handler has run when raise returns, but the window closes on the next tick, which finds
  // the signal.
  std::raise(SIGTERM);
  Ticks(1);
  EXPECT_FALSE(window_->windowExists);
  EXPECT_NE(window_->currentPanel, window_->advertisement.get());
  EXPECT_EQ(window_->Run(), 0);
  window_.reset();
  platform::ClearStopSignal();

  store::OConfig tree = ReadSettings();
  EXPECT_EQ(tree.GetInt("Game.Options.Paused", -1), 0);
  store::OConfig saved;
  // The saved game is a whole settings text stored as one value, so it is parsed into a tree of
  // its own.
  ASSERT_TRUE(saved.ParseText(tree.GetText(store::kSavedGameKey, std::string())));
  const std::vector<int32_t> balls = saved.GetIntList("gamesave.lastturnballs", ' ');
  EXPECT_EQ(balls, std::vector<int32_t>(cells.begin(), cells.end())) << "the game, not the demonstration";
}

TEST_F(GameTest, TheFarewellScreensExitButtonEndsTheProgramWithCodeZero) {
  Play();
  window_->OnCloseRequest();
  auto* farewell = dynamic_cast<screens::AReklamaWnd*>(window_->advertisement.get());
  ASSERT_NE(farewell, nullptr);
  ASSERT_EQ(window_->currentPanel, farewell);
  engine::OClipControl* exit = farewell->ExitButton();
  ASSERT_NE(exit, nullptr);
  // The control's place counts from the panel's corner, so the panel's own position is added to
  // reach window coordinates.
  Click(farewell->x + static_cast<int>(exit->x) + exit->width / 2, farewell->y + static_cast<int>(exit->y) + exit->height / 2);
  EXPECT_TRUE(window_->quitRequested);
  Ticks(1);
  EXPECT_FALSE(window_->windowExists) << "the next tick closes the window";
  EXPECT_EQ(window_->Run(), 0);
  window_.reset();
}

TEST_F(GameTest, TheRestartQuestionTakesEnterAndEscape) {
  BattleField& screen = Play();
  ASSERT_TRUE(PlayScoringTurn());
  const std::vector<int> cells = screen.Board()->CellColors();
  ClickButton(game::kNewGameButton);
  ASSERT_EQ(window_->currentPanel, window_->restartDialog.get());
  window_->OnKeyDown(platform::kKeyEscape, 0);  // the game goes on
  EXPECT_EQ(window_->currentPanel, static_cast<engine::OEngine*>(&screen));
  Ticks(2);
  EXPECT_EQ(screen.Board()->CellColors(), cells);
  EXPECT_GT(screen.score, 0);

  ClickButton(game::kNewGameButton);
  window_->OnKeyDown(platform::kKeyEnter, 0);  // a new game on the next tick
  Ticks(1);
  EXPECT_EQ(screen.score, 0);
  EXPECT_NE(screen.Board()->CellColors(), cells);
}

TEST_F(GameTest, LinkButtonsOpenTheManualAndThePostCardIsWritten) {
  Play();
  ClickButton(game::kHomePageButton);
  ClickButton(game::kOtherGamesButton);
  const auto& urls = headless::Recorded().urls;
  ASSERT_EQ(urls.size(), 2u);
  // Pages of the manual in the data folder, wherever the game was started.
  EXPECT_EQ(urls[0], resources::LinkAddress("link_manual"));
  EXPECT_EQ(urls[1], resources::LinkAddress("link_puzzles"));
  for (const std::string& url : {urls[0], urls[1]}) {
    // With position 0, rfind matches at the start or not at all, so 0 means the address begins
    // with the data folder.
    EXPECT_EQ(url.rfind("file://" + fs::current_path().generic_string() + "/", 0), 0u) << url;
  }

  ClickButton(game::kPostCardButton);
  ASSERT_EQ(urls.size(), 3u);
  std::vector<fs::path> cards;
  for (const auto& entry : fs::directory_iterator(home_ / "pictures")) cards.push_back(entry.path());
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].extension(), ".png");
  EXPECT_GT(fs::file_size(cards[0]), 1000u);
  EXPECT_EQ(urls[2], "file://" + cards[0].string());
}

TEST_F(GameTest, TheTopStripDragsTheWindow) {
  BattleField& screen = Play();
  int x0 = 0, y0 = 0, w = 0, h = 0;
  headless::WindowPlacement(x0, y0, w, h);
  // The drag follows the cursor's position and not mouse events, so the position is set alongside
  // the press.
  headless::SetCursorPos(100, 5);
  window_->OnLButtonDown(100, 5);
  EXPECT_TRUE(screen.dragging);
  headless::SetCursorPos(150, 25);
  // The window moves on the tick, by the cursor's way from the press: 150 - 100 = 50 across and 25
  // - 5 = 20 down.
  Ticks(1);
  int x1 = 0, y1 = 0;
  headless::WindowPlacement(x1, y1, w, h);
  EXPECT_EQ(x1, x0 + 50);
  EXPECT_EQ(y1, y0 + 20);
  EXPECT_EQ(w, 800);
  window_->OnLButtonUp(150, 25);
  EXPECT_FALSE(screen.dragging);
}

// The missing file is named and the process ends with 255, after the
// backgrounds and the first seven buttons.
TEST_F(GameTest, AMissingButtonClipIsNamedAndEndsTheProgram) {
  const fs::path tree = home_ / "data";
  fs::create_directories(tree / "clp");
  for (const auto& entry : fs::directory_iterator(data_)) {
    if (entry.path().filename() != "clp") fs::create_symlink(entry.path(), tree / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(data_ / "clp")) {
    if (entry.path().filename() != "but7.clp") fs::create_symlink(entry.path(), tree / "clp" / entry.path().filename());
  }
  fs::current_path(tree);
  // This style runs the test binary again for the child, which goes through SetUp and builds the
  // links anew before it reaches the statement below.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Runs in a child process, so the exit ends the child and not the test run; the pattern is
  // matched against what the child wrote to stderr.
  EXPECT_EXIT(
      {
        OMainWindow main;
        main.Create("Vernalia", "OMainWindow", 800, 600, 1);
      },
      testing::ExitedWithCode(255), "Error: file clp/but7.clp not found!");
}

}  // namespace
