// The player's statistics inside the whole game on the headless backend,
// with the real data tree of the build: a played and finished game is
// counted, the counts outlive a restart, an assisted game shows its score
// but stays out of the top ten, and the statistics page opens by mouse and
// by key and clears only when the player says yes. Skipped without a data
// tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/main_window.h"
#include "board/rules.h"
#include "board/xgrid_ex.h"
#include "game/battlefield.h"
#include "game/keyboard.h"
#include "screens/scores.h"
#include "store/statistics.h"
#include "text/scroll_text.h"
#include "whole_game.h"

namespace {

constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyF7 = 118;

class StatisticsProgramTest : public whole_game::Test<> {
 protected:
  StatisticsProgramTest() : Test({.homePrefix = "statistics_"}) {}

  board::CXGenericGridEx* Board() { return Screen().Board(); }
  bool OnGameScreen() { return window_->currentPanel == static_cast<engine::OEngine*>(&Screen()); }
  bool Idle() {
    return Board() && !Screen().DemoRunning() && Board()->State() == board::BoardState::Idle;
  }

  // Past the intro to a dealt board at rest.
  void ToTheBoard() {
    PressKey(game::kKeySpace);
    ASSERT_TRUE(OnGameScreen());
    TickUntilIdle();
  }

  void TickUntilIdle() {
    for (int i = 0; i < 3000; ++i) {
      Ticks(1);
      if (Idle()) return;
    }
    FAIL() << "the board never came to rest";
  }

  // One turn that makes a group vanish, played with the mouse, and its
  // whole cascade; the collapse passes it took.
  int PlayScoringTurn() {
    board::CXGenericGridEx* b = Board();
    const board::Geometry g = b->GetGeometry();
    const auto move = board::FindScoringMove(b->CellColors(), g.width, g.height, b->groupSize);
    if (!move) {
      ADD_FAILURE() << "no scoring turn on this board";
      return -1;
    }
    const int passesBefore = b->passCount;
    PlayTurn(*move);
    TickUntilIdle();
    return b->passCount - passesBefore;
  }

  std::filesystem::path StatisticsFile() const {
    return home_ / "vernalia" / store::kStatisticsFileName;
  }

  // The statistics as the file holds them.
  store::TStatistics FileStatistics() {
    std::ifstream in(StatisticsFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    store::TStatistics stats;
    std::string why;
    EXPECT_TRUE(store::ParseStatistics(text.str(), stats, &why)) << why;
    return stats;
  }

  screens::ATop10Wnd* TopTen() { return dynamic_cast<screens::ATop10Wnd*>(window_->currentPanel); }
};

TEST_F(StatisticsProgramTest, AFinishedGameIsCountedAndOutlivesARestart) {
  ToTheBoard();
  const store::TStatistics before = Screen().statistics;
  EXPECT_EQ(before, store::TStatistics{}) << "a dealt board unplayed counts for nothing";
  const int passes = PlayScoringTurn();
  ASSERT_GT(passes, 0);
  EXPECT_EQ(Screen().turnsPlayed, 1);
  EXPECT_EQ(Screen().bestCascade, passes);
  EXPECT_EQ(Screen().statistics.levels[0].started, 1u) << "the first turn begins the game";
  const int64_t played = Screen().playedMs;
  EXPECT_GT(played, 0);

  PressKey(kKeyF7);
  ASSERT_EQ(window_->currentPanel, window_->gameOverDialog.get());
  const store::TLevelStatistics& novice = Screen().statistics.levels[0];
  EXPECT_EQ(novice.started, 1u);
  EXPECT_EQ(novice.finished, 1u);
  EXPECT_EQ(novice.assistedFinished, 0u);
  EXPECT_EQ(novice.bestScore, game::kF7Score);
  EXPECT_EQ(novice.longestGame, 1u);
  EXPECT_EQ(novice.bestCascade, static_cast<uint32_t>(passes));
  EXPECT_EQ(novice.playedMs, played);
  EXPECT_EQ(FileStatistics(), Screen().statistics);

  // The dialogs freeze the game: no time passes for it meanwhile.
  Ticks(50);
  EXPECT_EQ(Screen().playedMs, 0);

  const store::TStatistics kept = Screen().statistics;
  Close();
  Open();
  EXPECT_EQ(Screen().statistics, kept);
}

TEST_F(StatisticsProgramTest, TimeInPlayIsAddedAtExitButNotWhilePaused) {
  ToTheBoard();
  const int64_t start = Screen().playedMs;
  Ticks(100);
  EXPECT_EQ(Screen().playedMs - start, 100 * whole_game::kTick);
  PressKey(game::kKeyP);
  ASSERT_TRUE(Screen().paused);
  const int64_t atPause = Screen().playedMs;
  Ticks(100);
  EXPECT_EQ(Screen().playedMs, atPause);
  Close();
  EXPECT_EQ(FileStatistics().levels[0].playedMs, atPause);
  EXPECT_EQ(FileStatistics().levels[0].started, 0u);
}

struct FairCase {
  const char* name;
  bool assisted;
};

class FairScores : public whole_game::Test<testing::TestWithParam<FairCase>> {
 protected:
  FairScores() : Test({.homePrefix = "fair_"}) {}
};

TEST_P(FairScores, OnlyAnUnassistedGameEntersTheTopTen) {
  const FairCase& c = GetParam();
  PressKey(game::kKeySpace);
  Ticks(60);
  graphics::OClip* mark = Screen().AssistedMark();
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->visible);
  if (c.assisted) {
    Screen().MarkAssisted();
    EXPECT_TRUE(mark->visible) << "marked from the moment of assistance";
  }
  PressKey(kKeyF7);
  auto* gameOver = dynamic_cast<screens::AGameOverWnd*>(window_->currentPanel);
  ASSERT_NE(gameOver, nullptr);
  EXPECT_EQ(gameOver->NameEdit() == nullptr, c.assisted);
  ASSERT_NE(gameOver->AssistedMark(), nullptr);
  EXPECT_EQ(gameOver->AssistedMark()->visible, c.assisted);
  PressKey(kKeyEnter);
  bool entered = false;
  for (const auto& [score, record] : Screen().scoreTable.Best()) entered |= score == game::kF7Score;
  EXPECT_EQ(entered, !c.assisted);
  const store::TLevelStatistics& novice = Screen().statistics.levels[0];
  EXPECT_EQ(novice.finished, c.assisted ? 0u : 1u);
  EXPECT_EQ(novice.assistedFinished, c.assisted ? 1u : 0u);
  EXPECT_EQ(novice.bestScore, c.assisted ? 0 : game::kF7Score);

  // The next game starts unassisted.
  for (int i = 0; i < 5 && !(window_->currentPanel == &Screen()); ++i) PressKey(kKeyEnter);
  ASSERT_EQ(window_->currentPanel, &Screen());
  Ticks(3);
  EXPECT_FALSE(Screen().assisted);
  EXPECT_FALSE(mark->visible);
}

INSTANTIATE_TEST_SUITE_P(Game, FairScores,
                         testing::Values(FairCase{"unassisted", false}, FairCase{"assisted", true}),
                         [](const testing::TestParamInfo<FairCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(StatisticsProgramTest, ASavedGameKeepsItsTurnsAndItsAssistance) {
  ToTheBoard();
  ASSERT_GT(PlayScoringTurn(), 0);
  Screen().MarkAssisted();
  Screen().autosave = true;
  Close();
  Open();
  PressKey(game::kKeySpace);
  Ticks(5);
  EXPECT_TRUE(Screen().assisted);
  ASSERT_NE(Screen().AssistedMark(), nullptr);
  EXPECT_TRUE(Screen().AssistedMark()->visible);
  EXPECT_EQ(Screen().turnsPlayed, 1);
  EXPECT_EQ(Screen().statistics.levels[0].started, 1u) << "a resumed game is not begun again";
}

TEST_F(StatisticsProgramTest, TheStatisticsPageOpensByKeyAndByMouseAndClearsWhenAnswered) {
  ToTheBoard();
  PlayScoringTurn();
  PressKey(kKeyF7);
  PressKey(kKeyEnter);  // the name as offered
  PressKey(kKeyEnter);  // the top ten
  ASSERT_TRUE(OnGameScreen());
  Ticks(3);

  // S on the game screen: the top ten at its statistics page.
  PressKey(game::kKeyS);
  screens::ATop10Wnd* topTen = TopTen();
  ASSERT_NE(topTen, nullptr);
  EXPECT_EQ(topTen->Page(), screens::TopTenPage::Statistics);
  EXPECT_EQ(topTen->StatisticText(screens::kFinishedRow, 0)->SourceText(), "1 \n ");
  EXPECT_EQ(topTen->StatisticText(screens::kBestScoreRow, 0)->SourceText(),
            std::to_string(game::kF7Score) + " \n ");
  PressKey(kKeyEscape);
  ASSERT_TRUE(OnGameScreen());

  // The mouse: the top-ten button, then the page button.
  Click(Screen().Button(game::kTopTenButton));
  topTen = TopTen();
  ASSERT_NE(topTen, nullptr);
  EXPECT_EQ(topTen->Page(), screens::TopTenPage::Scores);
  Click(topTen->StatisticsButton());
  EXPECT_EQ(topTen->Page(), screens::TopTenPage::Statistics);

  // Clear asks first: no keeps everything, yes empties the file too.
  const store::TStatistics kept = Screen().statistics;
  Click(topTen->ClearButton());
  ASSERT_EQ(window_->currentPanel, window_->clearStatisticsDialog.get());
  PressKey(kKeyEscape);
  ASSERT_EQ(window_->currentPanel, topTen);
  EXPECT_EQ(Screen().statistics, kept);
  Click(topTen->ClearButton());
  PressKey(kKeyEnter);
  ASSERT_EQ(window_->currentPanel, topTen);
  EXPECT_EQ(Screen().statistics, store::TStatistics{});
  EXPECT_EQ(FileStatistics(), store::TStatistics{});
  EXPECT_EQ(topTen->StatisticText(screens::kFinishedRow, 0)->SourceText(), "0 \n ");
  EXPECT_FALSE(Screen().scoreTable.WriteRows().empty()) << "the top ten is not the statistics";
}

}  // namespace
