// The whole game in German, chosen as at start-up from LANG alone (this
// machine has no German locale: none is needed), on the headless backend
// with the build's data tree (skipped without one).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/hint.h"
#include "board/xgrid_ex.h"
#include "game/battlefield.h"
#include "game/feedback.h"
#include "graphics/bitmap.h"
#include "graphics/clip.h"
#include "locale/catalogue.h"
#include "platform/keys.h"
#include "resources/resources.h"
#include "screens/help.h"
#include "screens/scores.h"
#include "store/scores.h"
#include "store/settings.h"
#include "text/scroll_text.h"
#include "text/text_box.h"
#include "whole_game.h"

namespace {

namespace fs = std::filesystem;

class GermanGame : public whole_game::Test<> {
 protected:
  GermanGame() : Test({.homePrefix = "german_", .needs = {"clp/bck.clp", "locale/de/LC_MESSAGES/vernalia.mo"},
                       .removeHome = true, .open = false}) {}

  void SetUp() override {
    Test::SetUp();
    if (!Started()) return;
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "de_DE.UTF-8", 1);
    std::string warning;
    ASSERT_EQ(locale::StartLanguage("", warning), "de");  // the working directory is the data tree
    Open();
    window_->OnKeyDown(platform::kKeySpace, 0);  // past the intro
  }

  // Garden `number` on the board, at rest.
  void ShowGarden(uint32_t number) {
    Screen().RequestGarden(number);
    for (int i = 0; i < 5000; ++i) {
      Ticks(1);
      const board::CXGenericGridEx* b = Screen().Board();
      if (b && !Screen().DemoRunning() && b->State() == board::BoardState::Idle && !Screen().newGameRequested &&
          Screen().GardenCaption()) {
        return;
      }
    }
    FAIL() << "the board never came to rest";
  }

  void TearDown() override {
    Test::TearDown();
    locale::UseLanguage(".", "");
    unsetenv("LANG");
  }
};

// The same pixels, or not.
bool SamePicture(const graphics::OBitmap& a, const graphics::OBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.PixelAt(x, y) != b.PixelAt(x, y)) return false;
    }
  }
  return true;
}

TEST_F(GermanGame, TheGardenCaptionAndTheCascadeSpeakGerman) {
  if (!Started()) return;
  ShowGarden(4242);
  const graphics::OClip* caption = Screen().GardenCaption();
  ASSERT_NE(caption, nullptr);
  ASSERT_FALSE(caption->frames.empty());
  // The caption is drawn the way the game draws its texts, from the
  // German words.
  const auto german = game::OutlinedText("Garten 4242", 15, 0xCFE8C0);
  const auto english = game::OutlinedText("Garden 4242", 15, 0xCFE8C0);
  ASSERT_NE(german, nullptr);
  ASSERT_NE(english, nullptr);
  ASSERT_FALSE(SamePicture(*german, *english)) << "the two words draw alike: the test could tell nothing";
  EXPECT_TRUE(SamePicture(*caption->frames.front(), *german));
  EXPECT_EQ(game::CascadeText(3), "Kaskade \xD7" "3");
}

TEST_F(GermanGame, TheHintLineSpeaksGerman) {
  if (!Started()) return;
  ShowGarden(78);
  // Colours in a pattern no single quarter turn can join into a group.
  board::CXGenericGridEx& grid = *Screen().Board();
  std::vector<int> colors = grid.CellColors();
  const int width = grid.GetGeometry().width;
  const int colours = grid.colorCount - 1;
  ASSERT_GE(colours, 4);
  for (size_t cell = 0; cell < colors.size(); ++cell) {
    const int column = static_cast<int>(cell) % width;
    const int row = static_cast<int>(cell) / width;
    if (colors[cell] != 0) colors[cell] = 1 + ((column + 2 * row) % colours);
  }
  ASSERT_TRUE(grid.RestoreCells(colors));
  ASSERT_FALSE(board::FindScoringTurn(grid, 0)) << "the pattern lets a turn score";
  PressKey(platform::kKeyH);
  const graphics::OClip* line = Screen().HintLine();
  ASSERT_NE(line, nullptr);
  ASSERT_FALSE(line->frames.empty());
  const auto german = game::OutlinedText("Gerade bringt kein einzelner Zug Punkte", 18, 0xF4EEDC);
  ASSERT_NE(german, nullptr);
  EXPECT_TRUE(SamePicture(*line->frames.front(), *german));
}

TEST_F(GermanGame, TheHelpAndTheManualSpeakGerman) {
  if (!Started()) return;
  auto* help = dynamic_cast<screens::AHelpDialog*>(window_->helpDialog.get());
  ASSERT_NE(help, nullptr);
  ASSERT_NE(help->View(), nullptr);
  std::string words;
  for (const auto& line : help->View()->Text()->Lines()) {
    for (const auto& word : line->words) words += word->text + " ";
  }
  EXPECT_NE(words.find("Willkommen"), std::string::npos) << words.substr(0, 200);
  EXPECT_EQ(words.find("Welcome"), std::string::npos);
  // The manual in German; the page on more puzzles has no German one.
  const std::string manual = resources::LinkAddress("link_manual");
  const std::string suffix = "/locale/de/doc/index.html";
  EXPECT_TRUE(manual.size() > suffix.size() &&
              manual.compare(manual.size() - suffix.size(), suffix.size(), suffix) == 0)
      << manual;
  EXPECT_EQ(resources::LinkAddress("offer0_about"),
            "file://" + fs::current_path().generic_string() + "/doc/puzzles.html#swell-foop");
}

// The rows the game wrote into an empty top ten are drawn in German, but
// the score file, the same for every language, keeps them in English; a
// player who typed that very name keeps it as typed.
TEST_F(GermanGame, TheTopTenFillersAreDrawnInGermanAndSavedInEnglish) {
  if (!Started()) return;
  window_->ShowTopTenDialog();
  auto* topTen = dynamic_cast<screens::ATop10Wnd*>(window_->currentPanel);
  ASSERT_NE(topTen, nullptr);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(topTen->NameText(row)->SourceText(), "NIEMAND \n ") << row;
  ASSERT_GT(Screen().scoreTable.Size(), 0u);
  const std::string code = Screen().scoreTable.Best().begin()->second.code;
  PressKey(platform::kKeyEscape);
  ASSERT_EQ(window_->currentPanel, window_->gameScreen.get());

  Screen().scoreTable.AddRow("16-12-2026\tNOBODY\t" + code + "\t500");
  window_->ShowTopTenDialog();
  ASSERT_EQ(window_->currentPanel, topTen);
  EXPECT_EQ(topTen->NameText(0)->SourceText(), "NOBODY \n ");
  EXPECT_EQ(topTen->NameText(1)->SourceText(), "NIEMAND \n ");
  Close();

  store::OConfig tree;
  ASSERT_TRUE(store::ReadSettingsFile(home_ / "vernalia" / store::kSettingsFileName, tree));
  store::GameOptions options;
  ASSERT_TRUE(store::ReadOptions(tree, options));
  EXPECT_EQ(options.scoresTable.find("NIEMAND"), std::string::npos) << options.scoresTable;
  store::TScoresTable saved;
  saved.ReadRows(options.scoresTable);
  int fillers = 0;
  for (const auto& [score, record] : saved.Best()) {
    if (record.code != code) continue;
    EXPECT_EQ(record.name, "NOBODY");
    if (score == 0) ++fillers;
  }
  EXPECT_GT(fillers, 0);
}

}  // namespace
