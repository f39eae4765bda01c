// The game screen reaches the program only through its GameHost: a
// stand-in here records which dialogs the buttons and the end of a game
// ask for, and answers which dialog closed, with no main window at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "case_names.h"
#include "engine/controls.h"
#include "game/game_wnd.h"
#include "game/host.h"

namespace {

namespace fs = std::filesystem;
using game::AGameWnd;
using game::Dialog;

class RecordingHost : public game::GameHost {
 public:
  bool ShowDialog(Dialog which) override {
    shown.push_back(which);
    // The request is recorded even when the answer is false, so a test can tell being asked from
    // having shown something.
    return built;
  }
  bool IsDialog(const engine::OEngine* panel, Dialog which) const override {
    // The panel is matched by address against the one the test names, and a null on either side
    // never matches.
    return panel && closing && panel == closing && which == closingKind;
  }

  std::vector<Dialog> shown;
  bool built = true;  // false: the program has none of the dialogs
  const engine::OEngine* closing = nullptr;
  Dialog closingKind = Dialog::Help;
};

class GameHostTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("VERNALIA_TEST_TMP");
    home_ = fs::path(base ? base : fs::temp_directory_path().string()) /
            ("game_host_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, so that no old file affects the case.
    fs::remove_all(home_);
    fs::create_directories(home_);
    // Set before the screen is made, so that a lookup from its constructor on finds this folder.
    // The final 1 replaces a value that is already set.
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    screen_ = std::make_unique<AGameWnd>(nullptr, 0, 0, 800, 600);
    screen_->host = &host_;
    // Stand-ins for the buttons the shared clip lists would give.
    for (int i = 0; i < game::kButtonCount; ++i) screen_->buttons[i] = &buttonStore_[i];
  }
  void TearDown() override {
    // The screen points into buttonStore_, which as the later member would be destroyed first, so
    // the screen has to go here while the buttons and the host still exist.
    screen_.reset();
    fs::remove_all(home_);
  }

  // Hands the button straight to OnCommand, so no mouse event or placed control is needed.
  void Press(game::ButtonId id) { screen_->OnCommand(screen_->buttons[id]); }

  fs::path home_;
  RecordingHost host_;
  std::unique_ptr<AGameWnd> screen_;
  engine::OClipButton buttonStore_[game::kButtonCount];
};

struct ButtonCase {
  std::string name;
  game::ButtonId button;
  int score;
  // Empty when the button must not ask for any dialog.
  std::optional<Dialog> asked;
};

class GameHostButtons : public GameHostTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(GameHostButtons, AskTheHostForTheirDialog) {
  const ButtonCase& c = GetParam();
  screen_->score = c.score;
  Press(c.button);
  if (c.asked) {
    // Comparing the whole list also catches a second, unwanted request.
    EXPECT_EQ(host_.shown, std::vector<Dialog>{*c.asked});
  } else {
    EXPECT_TRUE(host_.shown.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, GameHostButtons,
    testing::Values(ButtonCase{"NewGameWithAScoreAsksFirst", game::kNewGameButton, 120, Dialog::Restart},
                    ButtonCase{"NewGameWithoutAScoreStartsAtOnce", game::kNewGameButton, 0, std::nullopt},
                    ButtonCase{"Options", game::kOptionsButton, 100, Dialog::Options},
                    ButtonCase{"TopTen", game::kTopTenButton, 100, Dialog::TopTen},
                    ButtonCase{"Help", game::kHelpButton, 100, Dialog::Help},
                    ButtonCase{"ExitWithoutAutosaveAsks", game::kExitButton, 100, Dialog::Exit}),
    case_names::ByName());

TEST_F(GameHostTest, AConfirmedRestartRequestsANewGameOfThePendingKind) {
  screen_->score = 150;
  Press(game::kNewGameButton);
  // Stands for the choice made in the open dialog; it becomes gameKind when that dialog closes.
  screen_->pendingGameKind = 1;
  // A plain panel is enough, because the screen learns from the host, not from the panel's type,
  // which dialog closed.
  engine::OEngine restart(nullptr, 0, 0, 10, 10);
  host_.closing = &restart;
  host_.closingKind = Dialog::Restart;
  screen_->OnChildClosed(&restart, 0);
  EXPECT_TRUE(screen_->newGameRequested);
  EXPECT_EQ(screen_->gameKind, 1);
}

TEST_F(GameHostTest, AnotherDialogClosingRequestsNothing) {
  engine::OEngine help(nullptr, 0, 0, 10, 10);
  host_.closing = &help;
  host_.closingKind = Dialog::Help;
  screen_->OnChildClosed(&help, 0);
  EXPECT_FALSE(screen_->newGameRequested);
}

TEST_F(GameHostTest, TheEndOfAGameShowsItsDialogOrStartsTheNextGame) {
  screen_->GameOver();
  EXPECT_EQ(host_.shown, std::vector<Dialog>{Dialog::GameOver});
  EXPECT_TRUE(screen_->gameOver);
  EXPECT_FALSE(screen_->newGameRequested);

  // A program without the dialog has nobody to start the next game.
  host_.shown.clear();
  host_.built = false;
  // Cleared by hand, since the first half left it set and the second has to show that GameOver
  // does not set it again.
  screen_->gameOver = false;
  screen_->GameOver();
  EXPECT_FALSE(screen_->gameOver);
  EXPECT_TRUE(screen_->newGameRequested);
}

TEST_F(GameHostTest, WithoutAHostNothingIsShown) {
  // The host may be null: the buttons and the end of the game then ask nobody, and a new game is
  // requested as when the dialog is not built.
  screen_->host = nullptr;
  screen_->score = 150;
  Press(game::kNewGameButton);
  Press(game::kOptionsButton);
  screen_->GameOver();
  EXPECT_TRUE(host_.shown.empty());
  EXPECT_TRUE(screen_->newGameRequested);
}

}  // namespace
