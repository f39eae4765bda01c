// The dialogs driven as a player drives them, over a stand-in for the rest
// of the program: game over with name entry, the top ten and its clearing,
// the options with Cancel and a new difficulty, the yes/no questions, the
// farewell screen and the intro's hand-over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/framed.h"
#include "platform/keys.h"
#include "screen_fixtures.h"
#include "screens/confirm.h"
#include "screens/farewell.h"
#include "screens/help.h"
#include "screens/intro.h"
#include "screens/options.h"
#include "screens/scores.h"
#include "store/enciphered.h"
#include "store/keys.h"
#include "store/statistics.h"
#include "text/scroll_text.h"
#include "text/text_box.h"
#include "text/widgets.h"

namespace {

using screen_test::FakeHost;
using screen_test::ScreenTest;
using namespace screens;

using platform::kKeyEnter;
using platform::kKeyEscape;
using platform::kKeyEnd;
using platform::kKeyBackspace;
using platform::kKeyDelete;

// The records of `code`, best first, as "name score".
std::vector<std::string> Records(const store::TScoresTable& table, const std::string& code) {
  // Best() runs over the records of all codes together, so the filter keeps its order and
  // positions in the result are ranks within one code.
  std::vector<std::string> out;
  for (const auto& [score, record] : table.Best()) {
    if (record.code == code) out.push_back(record.name + " " + std::to_string(score));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Game over and the top ten

class ScoresTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    gameOver = Build<AGameOverWnd>(6);
    // A fixed clock makes the stored date predictable. In std::tm months count from 0 and years
    // from 1900, so 5, 2 and 104 mean 5 March 2004, which the name entry test expects as
    // "5-3-2004".
    gameOver->localTime = [] {
      std::tm date{};
      date.tm_mday = 5;
      date.tm_mon = 2;
      date.tm_year = 104;
      return date;
    };
    topTen = Build<ATop10Wnd>(2);
    clear = Build<AClearTop10Wnd>(4);
    // The host gets plain pointers while the fixture owns the dialogs. A test that builds one of
    // them anew must set the pointer again, or the host is left with a destroyed dialog.
    host.topTen = topTen.get();
    host.clearTopTen = clear.get();
  }

  std::unique_ptr<AGameOverWnd> gameOver;
  std::unique_ptr<ATop10Wnd> topTen;
  std::unique_ptr<AClearTop10Wnd> clear;
};

TEST_F(ScoresTest, QualifyingNeedsTheEleventhBestOfTheSameCode) {
  store::TScoresTable table;
  // Scores 100 to 1100 make 100 the eleventh best of code 0. A score equal to it still qualifies,
  // and 99 does not.
  for (int i = 1; i <= 11; ++i) table.AddRow("1-1-2020\tA\t0\t" + std::to_string(i * 100));
  table.AddRow("1-1-2020\tB\t1\t5000");  // another code does not count
  EXPECT_FALSE(ScoreQualifies(table, "0", 99));
  EXPECT_TRUE(ScoreQualifies(table, "0", 100));
  // Code 1 has a single record, so there is no eleventh to beat and any score above zero will do.
  // Zero is refused even by an empty table.
  EXPECT_TRUE(ScoreQualifies(table, "1", 1));
  EXPECT_FALSE(ScoreQualifies(table, "1", 0));
  EXPECT_FALSE(ScoreQualifies(store::TScoresTable{}, "0", 0));
}

TEST_F(ScoresTest, NameEntryKeepsTwentyFiveCharactersOrAnonymous) {
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  struct Case {
    std::string typed;
    std::string stored;
  };
  for (const Case& c : {Case{forty, forty.substr(0, 25)}, Case{"", "Anonymous"}}) {
    SCOPED_TRACE(c.typed);
    host.scores.ClearRows();
    host.score = 1234;
    // Kind 1 with difficulty 2 is stored under the code "102", which the records are read back by
    // further down.
    host.gameKind = 1;
    host.difficulty = 2;
    host.playerName = "Previous";
    ShowOver(gameOver.get());
    // The new game is requested as soon as the dialog opens, before the player has answered
    // anything.
    EXPECT_TRUE(host.newGameRequested);
    ASSERT_NE(gameOver->NameEdit(), nullptr);
    EXPECT_EQ(gameOver->NameEdit()->Text(), "Previous");
    EXPECT_TRUE(gameOver->NameEdit()->focused);
    // Frame 1 of the title goes with a name to enter, frame 0 with a score that gets none.
    EXPECT_EQ(gameOver->Title()->currentFrame, 1);
    // Clear the field with the keys, then type.
    Key(kKeyEnd);
    // End comes first because a Backspace straight after opening would clear the whole offered
    // name. After it each Backspace takes one character: "Previous" has eight, and the two left
    // over do nothing to the empty field.
    for (int i = 0; i < 10; ++i) Type(std::string(1, static_cast<char>(kKeyBackspace)));
    Type(c.typed);
    EXPECT_EQ(gameOver->NameEdit()->Text(), c.typed);
    Key(kKeyEnter);

    EXPECT_EQ(gameOver->NameEdit(), nullptr);
    EXPECT_EQ(host.playerName, c.stored);
    ASSERT_EQ(screen->closed.size(), 1u);
    EXPECT_EQ(screen->closed[0].result, 0);
    EXPECT_EQ(host.current, topTen.get());
    EXPECT_FALSE(host.gameOver);
    // The record, then the fillers of the list.
    const std::vector<std::string> records = Records(host.scores, "102");
    // The new record and the eleven fillers that the top ten adds when it opens.
    ASSERT_EQ(records.size(), 12u);
    EXPECT_EQ(records[0], c.stored + " 1234");
    // The fillers score 0, so the new record is the first of Best().
    EXPECT_EQ(host.scores.Best().begin()->second.date, "5-3-2004");
    EXPECT_EQ(topTen->NameText(0)->SourceText(), c.stored + " \n ");
    Key(kKeyEnter);
    EXPECT_EQ(host.current, screen.get());
    // The screen keeps adding to this list, and the next round again expects exactly one entry.
    screen->closed.clear();
  }
}

// The offered name behaves as if selected: typing replaces it instead of
// running into it ("TesterAnonymous"), the caret keys keep it for editing.
TEST_F(ScoresTest, OfferedNameIsReplacedByTypingAndKeptByCaretKeys) {
  // The keys are pressed before anything is typed, so a caret key can turn the offer into ordinary
  // text first. With "Ann" offered, End and then "e" give "Anne", while "Bo" without End gives
  // just "Bo".
  struct Case {
    std::string offered;  // the player name before the game ended
    std::vector<int> keys;
    std::string typed;
    std::string stored;
  };
  const std::vector<Case> cases = {
      {"", {}, "Tester", "Tester"},            // "Anonymous" offered, typed over
      {"Ann", {}, "Bo", "Bo"},                 // a previous name, typed over
      {"Ann", {}, "", "Ann"},                  // Enter keeps the offered name
      {"Ann", {kKeyEnd}, "e", "Anne"},         // caret keys keep it for editing
      {"Ann", {kKeyDelete}, "", "Anonymous"},  // Delete clears it at once
      {"Ann", {}, "\b", "Anonymous"},          // so does Backspace
      {"Ann", {}, "\bZ", "Z"},
      {"", {}, "\xDC\xEF", "\xDC\xEF"},          // accented letters replace it too
      {"Ann", {}, "J\xFCrgen", "J\xFCrgen"},
      {"Ann", {}, "\x1A", "Ann"},              // a refused character keeps it
      {"Ann", {}, "\x81", "Ann"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offered + "/" + c.typed);
    // Cleared each round so that records from earlier cases cannot keep the score of 500 from
    // qualifying and the name field from appearing.
    host.scores.ClearRows();
    host.score = 500;
    host.playerName = c.offered;
    ShowOver(gameOver.get());
    ASSERT_NE(gameOver->NameEdit(), nullptr);
    for (int key : c.keys) Key(key);
    Type(c.typed);
    Key(kKeyEnter);
    EXPECT_EQ(host.playerName, c.stored);
    Key(kKeyEnter);  // leaves the top ten
    screen->closed.clear();
  }
}

TEST_F(ScoresTest, NameEditTakesFiftyCharacters) {
  host.score = 10;
  ShowOver(gameOver.get());
  Key(kKeyEnd);
  for (int i = 0; i < 10; ++i) Type("\b");
  // The field holds twice what is stored: 50 of these 60 characters stay in it, and the cut to 25
  // is made only when the name is accepted.
  Type(std::string(60, 'x'));
  EXPECT_EQ(gameOver->NameEdit()->Text().size(), 50u);
  Type("\xE9");  // full: refused, where the player sees it
  EXPECT_EQ(gameOver->NameEdit()->Text().size(), 50u);
  EXPECT_TRUE(gameOver->NameEdit()->Flashing());
}

TEST_F(ScoresTest, ScoreThatDoesNotQualifyAsksForNoNameAndStartsANewGame) {
  // Zero does not qualify although the table is empty.
  host.score = 0;
  ShowOver(gameOver.get());
  EXPECT_EQ(gameOver->NameEdit(), nullptr);
  EXPECT_EQ(gameOver->Title()->currentFrame, 0);
  // Opening the dialog has already raised the request, so it is lowered here to prove that OK
  // raises it as well.
  host.newGameRequested = false;
  Click(gameOver->OkControl());
  EXPECT_EQ(host.current, screen.get());
  EXPECT_TRUE(host.newGameRequested);
  EXPECT_FALSE(host.gameOver);
  // An untouched table also shows that the top ten was never opened, as opening it would have
  // added fillers.
  EXPECT_EQ(host.scores.Size(), 0u);
  EXPECT_EQ(host.topTenShown, 0);
}

// An assisted game takes the same way through the dialog as a score that does not qualify: title
// frame 0, no name field, nothing stored and no top ten. The score itself is still displayed.
TEST_F(ScoresTest, AnAssistedGameShowsItsScoreButAsksForNoName) {
  // A score that would top an empty table, in a game played both ways.
  for (const bool assisted : {false, true}) {
    SCOPED_TRACE(assisted ? "assisted" : "unassisted");
    host.scores.ClearRows();
    host.score = 5000;
    host.assisted = assisted;
    host.topTenShown = 0;
    ShowOver(gameOver.get());
    EXPECT_EQ(gameOver->NameEdit() != nullptr, !assisted);
    EXPECT_EQ(gameOver->Title()->currentFrame, assisted ? 0 : 1);
    EXPECT_NE(gameOver->ScoreDisplay(), nullptr);
    Key(kKeyEnter);
    // Counted by score and not by table size, because the top ten adds its fillers in the
    // unassisted round.
    int stored = 0;
    for (const auto& entry : host.scores.Best()) stored += entry.first == 5000 ? 1 : 0;
    EXPECT_EQ(stored, assisted ? 0 : 1);
    EXPECT_EQ(host.topTenShown, assisted ? 0 : 1);
    // Only the unassisted round has the top ten open at this point. The assisted one went straight
    // back to the screen.
    if (host.current != screen.get()) Click(topTen->OkControl());
    ASSERT_EQ(host.current, screen.get());
  }
}

TEST(StatisticValues, RowsShowCountsRecordsAndTime) {
  store::TLevelStatistics fresh;
  store::TLevelStatistics played;
  played.started = 7;
  played.finished = 2;
  // The mean divides by the two unassisted games alone: 2501 / 2 = 1250.5, shown as 1251. Counting
  // these three too would give about 500.
  played.assistedFinished = 3;
  played.bestScore = 1500;
  played.scoreSum = 2501;  // a mean of 1250.5 rounds up
  played.bestCascade = 4;
  played.longestGame = 88;
  played.playedMs = (25 * 60 + 7) * 60000LL + 59999;  // 25:07 and not quite a minute
  struct Case {
    int row;
    const char* fresh;
    const char* played;
  };
  // Without any games the counts read "0" and the time "0:00", but the records and the mean read
  // "-", so that no result is not taken for a result of zero.
  const Case cases[] = {
      {kStartedRow, "0", "7"},       {kFinishedRow, "0", "2"},      {kAssistedRow, "0", "3"},
      {kBestScoreRow, "-", "1500"},  {kMeanScoreRow, "-", "1251"},  {kBestCascadeRow, "-", "4"},
      {kLongestGameRow, "-", "88"},  {kTimePlayedRow, "0:00", "25:07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatisticValue(fresh, c.row), c.fresh) << "row " << c.row;
    EXPECT_EQ(StatisticValue(played, c.row), c.played) << "row " << c.row;
  }
}

TEST(StatisticValues, TheNewestDailyGardensOfAnyDifficulty) {
  store::TStatistics stats;
  // Each entry pairs a day, written as year, month and day in one number, with a score. Such
  // numbers sort by date without being taken apart.
  stats.levels[0].daily = {{20260101, 100}, {20260104, 400}};
  stats.levels[2].daily = {{20260103, 300}, {20251231, 50}, {20260104, 440}};
  // 4 January was played on two difficulties but is listed once. The four distinct days are also
  // all there is to get when nine are asked for.
  EXPECT_EQ(LatestDailyGardens(stats, 3), (std::vector<uint32_t>{20260104, 20260103, 20260101}));
  EXPECT_EQ(LatestDailyGardens(stats, 9).size(), 4u);
  EXPECT_TRUE(LatestDailyGardens(store::TStatistics{}, 3).empty());
  EXPECT_EQ(DailyGardenDate(20260104), "2026-01-04");
  // The best of a day belongs to one difficulty: level 2 has 440 for that day, where level 0 has
  // 400 and level 1 nothing.
  EXPECT_EQ(DailyBest(stats.levels[2], 20260104), "440");
  EXPECT_EQ(DailyBest(stats.levels[1], 20260104), "-");
}

TEST_F(ScoresTest, StatisticsPageTurnsByKeyAndClearsOnlyWhenAnswered) {
  // The page's own pictures, as the data build makes them.
  const auto dir = screen_test::TestTmp("statistics_page");
  screen_test::WriteClip(dir / "clp" / "statistics.clp", screen_test::Solid(410, 430, 0x0A2A14, 1));
  screen_test::WriteClip(dir / "clp" / "statistics-page.clp", screen_test::Solid(110, 40, 0x3C7A46));
  screen_test::WriteClip(dir / "clp" / "topten-page.clp", screen_test::Solid(110, 40, 0x4C8A56));
  screen_test::WriteClip(dir / "clp" / "clear-statistics.clp", screen_test::Solid(360, 200, 0x0A2A14, 1));
  screen_test::InDir inDir(dir);
  // The dialog from SetUp was built before these pictures existed, so it is built again with them
  // in reach. The assignment destroys the old dialog, and the host must be given the new one
  // before anything is shown.
  topTen = Build<ATop10Wnd>(2);
  host.topTen = topTen.get();
  ASSERT_NE(topTen->StatisticsButton(), nullptr);
  ASSERT_NE(topTen->StatisticsPicture(), nullptr);
  auto clearStatistics = Build<AClearStatisticsWnd>(4);
  host.clearStatistics = clearStatistics.get();
  // Only difficulty 1 gets numbers, so a mix-up of columns would show: column 0 must stay at "0"
  // and "-".
  host.statistics.levels[1].started = 12;
  host.statistics.levels[1].finished = 9;
  host.statistics.levels[1].daily = {{20260105, 900}};
  ShowOver(topTen.get());
  ASSERT_EQ(topTen->Page(), TopTenPage::Scores);
  EXPECT_TRUE(topTen->NameText(0)->visible);
  EXPECT_FALSE(topTen->StatisticText(kStartedRow, 1)->visible);
  EXPECT_FALSE(topTen->StatisticsPicture()->visible);

  Click(topTen->StatisticsButton());
  ASSERT_EQ(topTen->Page(), TopTenPage::Statistics);
  EXPECT_TRUE(topTen->StatisticsPicture()->visible);
  EXPECT_FALSE(topTen->NameText(0)->visible);
  EXPECT_TRUE(topTen->StatisticText(kStartedRow, 1)->visible);
  EXPECT_EQ(topTen->StatisticText(kStartedRow, 1)->SourceText(), "12 \n ");
  EXPECT_EQ(topTen->StatisticText(kFinishedRow, 1)->SourceText(), "9 \n ");
  EXPECT_EQ(topTen->StatisticText(kStartedRow, 0)->SourceText(), "0 \n ");
  EXPECT_EQ(topTen->DailyDateText(0)->SourceText(), "2026-01-05 \n ");
  EXPECT_EQ(topTen->DailyText(0, 1)->SourceText(), "900 \n ");
  EXPECT_EQ(topTen->DailyText(0, 0)->SourceText(), "- \n ");
  // One day was played, so the second daily row is blank in place of a date.
  EXPECT_EQ(topTen->DailyDateText(1)->SourceText(), " \n ");
  ASSERT_TRUE(topTen->ClearButton()->visible) << "there are statistics to clear";

  // No keeps them; yes clears them and the page shows it.
  Click(topTen->ClearButton());
  // The Clear button serves both pages and asks the question that belongs to the page in view.
  ASSERT_EQ(host.current, clearStatistics.get());
  EXPECT_EQ(host.clearTopTenShown, 0) << "the top ten's own question is not asked";
  Key(kKeyEscape);
  EXPECT_EQ(host.current, topTen.get());
  EXPECT_EQ(host.statisticsCleared, 0);
  EXPECT_EQ(host.statistics.levels[1].started, 12u);
  Click(topTen->ClearButton());
  Key(kKeyEnter);
  EXPECT_EQ(host.current, topTen.get());
  EXPECT_EQ(host.statisticsCleared, 1);
  // The page has to refresh its texts when the question closes, since it is not opened anew in
  // between.
  EXPECT_EQ(topTen->StatisticText(kStartedRow, 1)->SourceText(), "0 \n ");
  EXPECT_FALSE(topTen->ClearButton()->visible) << "nothing left to clear";

  // Back by the button or S; the dialog opens on the scores next time.
  Click(topTen->ScoresButton());
  EXPECT_EQ(topTen->Page(), TopTenPage::Scores);
  EXPECT_TRUE(topTen->NameText(0)->visible);
  // S turns the page from the scores too. The dialog is then closed on the statistics, so that
  // opening on the scores again proves a reset and not a leftover.
  Key('S');
  EXPECT_EQ(topTen->Page(), TopTenPage::Statistics);
  Click(topTen->OkControl());
  ShowOver(topTen.get());
  EXPECT_EQ(topTen->Page(), TopTenPage::Scores);
}

TEST_F(ScoresTest, EscapeStoresNothing) {
  // 500 would qualify in the empty table, so it is Escape alone that keeps it out. Result 1 stands
  // for cancelled, 0 for accepted.
  host.score = 500;
  ShowOver(gameOver.get());
  Key(kKeyEscape);
  ASSERT_EQ(screen->closed.size(), 1u);
  EXPECT_EQ(screen->closed[0].result, 1);
  EXPECT_EQ(host.scores.Size(), 0u);
  // Cancelling the name does not bring the old game back: a new one is still wanted.
  EXPECT_TRUE(host.newGameRequested);
  EXPECT_FALSE(host.gameOver);
}

TEST_F(ScoresTest, EmptyListShowsFillersWithoutClear) {
  ShowOver(topTen.get());
  EXPECT_FALSE(host.gameOver);
  // The list is filled up to eleven records, one for each place that ScoreQualifies looks at.
  EXPECT_EQ(Records(host.scores, "0").size(), 11u);
  for (int row = 0; row < kTopTenRows; ++row) {
    EXPECT_EQ(topTen->NameText(row)->SourceText(), "NOBODY \n ");
    // Scores are padded with spaces to eight characters so that they line up on the right.
    EXPECT_EQ(topTen->ScoreText(row)->SourceText(), "       0 \n ");
  }
  EXPECT_FALSE(topTen->ClearButton()->visible);
  const auto* ok = topTen->OkControl();
  // With Clear hidden, OK moves to the middle of the dialog. The cast drops a fraction, as the
  // integer division does.
  EXPECT_EQ(static_cast<int>(ok->x), (topTen->width - ok->width) / 2);
}

// Names are typed text: a tag in one is drawn as it was typed (with
// look-alike brackets), never obeyed as markup.
TEST_F(ScoresTest, TagsInNamesAreShownNotObeyed) {
  // The first name would change the style and break the line if obeyed, the second would load a
  // picture.
  host.scores.AddRow("1-1-2020\t<b>Ann<br>\t0\t300");
  host.scores.AddRow("1-1-2020\t<add_jpeg_/dev/zero>\t0\t200");
  ShowOver(topTen.get());
  for (int row = 0; row < 2; ++row) {
    const text::AScrollText* name = topTen->NameText(row);
    EXPECT_EQ(name->SourceText().find('<'), std::string::npos) << row;
    EXPECT_EQ(name->PictureCount(), 0) << row;
    for (const auto& style : name->StylesOfLastParse()) {
      // The first row is bold throughout although its source holds no tag, so the weight cannot
      // come from the typed one. The second row must have no bold at all.
      EXPECT_EQ(style.flags & graphics::kTextBold, row == 0 ? graphics::kTextBold : 0) << row;
    }
  }
  // The bytes 8B and 9B are the single angle quotes of Windows-1252. The literal is cut after each
  // escape because a hex escape takes in every hex digit that follows, and both "b" and "A" are
  // hex digits.
  EXPECT_EQ(topTen->NameText(0)->SourceText(), "\x8B" "b\x9B" "Ann\x8B" "br\x9B \n ");
}

TEST_F(ScoresTest, ClearAsksFirstAndLeavesOtherCodesAlone) {
  host.scores.AddRow("1-1-2020\tMine\t0\t300");
  // A higher score under another code. It must neither push "Mine" out of the first row nor go
  // when code 0 is cleared.
  host.scores.AddRow("1-1-2020\tOther\t101\t900");
  ShowOver(topTen.get());
  ASSERT_TRUE(topTen->ClearButton()->visible);
  EXPECT_EQ(topTen->NameText(0)->SourceText(), "Mine \n ");

  // No keeps everything.
  Click(topTen->ClearButton());
  EXPECT_EQ(host.current, clear.get());
  Key(kKeyEscape);
  EXPECT_EQ(host.current, topTen.get());
  EXPECT_EQ(Records(host.scores, "0")[0], "Mine 300");
  EXPECT_EQ(host.settingsSaved, 0);

  // Yes empties code 0 only, refills it and saves.
  Click(topTen->ClearButton());
  Click(clear->YesButton());
  EXPECT_EQ(host.current, topTen.get());
  EXPECT_EQ(host.settingsSaved, 1);
  // The refill puts records back under code 0, so the test looks for fillers there and not for an
  // empty list.
  for (const auto& [score, record] : host.scores.Best()) {
    if (record.code == "0") {
      EXPECT_EQ(record.name, "NOBODY");
    }
  }
  EXPECT_EQ(Records(host.scores, "101"), (std::vector<std::string>{"Other 900"}));
  EXPECT_EQ(topTen->NameText(0)->SourceText(), "NOBODY \n ");
  EXPECT_FALSE(topTen->ClearButton()->visible);
  Click(topTen->OkControl());
  EXPECT_EQ(host.current, screen.get());
}

// ---------------------------------------------------------------------------
// Options

class OptionsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    options = Build<AOptionsWnd>(1);
    restart = Build<ARestartWnd>(7);
    // The options reach their restart question through the host, which only borrows it from the
    // fixture.
    host.restart = restart.get();
  }
  std::unique_ptr<AOptionsWnd> options;
  std::unique_ptr<ARestartWnd> restart;
};

TEST_F(OptionsTest, VolumesMapToFiveBoxes) {
  // Full volume reads as 5, one past the last box, whose index is 4. Going the other way box 4
  // gives 65535 and box 0 gives silence.
  const int cases[][2] = {{0, 0}, {16383, 1}, {32768, 3}, {65534, 4}, {65535, 5}};
  for (const auto& c : cases) EXPECT_EQ(VolumeLevel(c[0]), c[1]) << c[0];
  EXPECT_EQ(LevelVolume(0), 0);
  EXPECT_EQ(LevelVolume(4), 65535);
}

TEST_F(OptionsTest, ShowReadsTheSettings) {
  // These are set before the dialog opens, because it takes its values from the host when shown. A
  // volume of 32768 comes out as level 3.
  host.difficulty = 1;
  host.visualEffect = false;
  host.autosave = true;
  host.soundSetting = false;
  host.gameSpeed = 2;
  host.musicVolume = 32768;
  ShowOver(options.get());
  EXPECT_EQ(options->DifficultyGroup()->Selected(), 1);
  EXPECT_EQ(options->EffectChoice(), 0);
  EXPECT_TRUE(options->AutosaveChecked());
  EXPECT_FALSE(options->SoundChecked());
  EXPECT_EQ(options->SpeedLevel(), 2);
  EXPECT_EQ(options->MusicVolumeBar()->Level(), 3);
  EXPECT_TRUE(options->MusicBox()->Checked());
}

TEST_F(OptionsTest, CancelRestoresSoundMusicAndVolumes) {
  ShowOver(options.get());
  // Sound, music and volumes act on the host at once so that the player hears the change. Cancel
  // therefore has to put back what was there when the dialog opened.
  Click(options->MusicBox());
  EXPECT_FALSE(host.musicEnabled);
  EXPECT_FALSE(host.musicPlaying);
  Click(options->SoundBox());
  EXPECT_FALSE(host.effectsEnabled);
  Click(options->EffectVolumeBar()->Boxes()[0]);
  EXPECT_EQ(host.effectVolume, 0);
  Click(options->MusicVolumeBar()->Boxes()[4]);
  EXPECT_EQ(host.musicVolume, 65535);
  EXPECT_EQ(effects.size(), 4u);  // one click sound each

  Key(kKeyEscape);
  EXPECT_TRUE(host.musicEnabled);
  EXPECT_TRUE(host.musicPlaying);
  EXPECT_TRUE(host.effectsEnabled);
  // Both volumes started at 0x8000 in the host. The exact number must return, not the volume of
  // the nearest box.
  EXPECT_EQ(host.effectVolume, 0x8000);
  EXPECT_EQ(host.musicVolume, 0x8000);
  ASSERT_EQ(screen->closed.size(), 1u);
  EXPECT_EQ(screen->closed[0].result, 1);
}

TEST_F(OptionsTest, NewDifficultyAsksToRestartFirst) {
  ShowOver(options.get());
  Click(options->DifficultyGroup()->Boxes()[2]);
  EXPECT_EQ(options->DifficultyChoice(), 2);
  // OK does not close the options while the chosen difficulty differs from the host's; it opens
  // the question on top of them.
  Key(kKeyEnter);
  EXPECT_EQ(host.current, restart.get());

  // No: the options stay, with the old difficulty chosen again.
  Key(kKeyEscape);
  EXPECT_EQ(host.current, options.get());
  EXPECT_FALSE(host.newGameRequested);
  EXPECT_EQ(options->DifficultyChoice(), 0);
  EXPECT_TRUE(options->DifficultyGroup()->Boxes()[0]->Checked());
  EXPECT_FALSE(options->DifficultyGroup()->Boxes()[2]->Checked());
  // The screen has heard nothing yet, since refusing the restart only leads back to the options.
  EXPECT_TRUE(screen->closed.empty());

  // Yes: both close, the screen hears OK and a new game is wanted.
  Click(options->DifficultyGroup()->Boxes()[2]);
  Click(options->OkControl());
  Key(kKeyEnter);
  EXPECT_EQ(host.current, screen.get());
  EXPECT_TRUE(host.newGameRequested);
  ASSERT_EQ(screen->closed.size(), 1u);
  // The screen gets a single report, from the options. The question's own answer stays between the
  // two dialogs.
  EXPECT_EQ(screen->closed[0].panel, options.get());
  EXPECT_EQ(screen->closed[0].result, 0);
  EXPECT_EQ(options->DifficultyChoice(), 2);
}

TEST_F(OptionsTest, OtherChangesCloseAtOnce) {
  ShowOver(options.get());
  Click(options->SpeedBar()->Boxes()[1]);
  Click(options->AutosaveBox());
  Click(options->EffectGroup()->Boxes()[0]);
  Key(kKeyEnter);
  // With the difficulty left alone, OK closes without a question, whatever else was changed.
  EXPECT_EQ(host.restartShown, 0);
  ASSERT_EQ(screen->closed.size(), 1u);
  EXPECT_EQ(screen->closed[0].result, 0);
  EXPECT_EQ(options->SpeedLevel(), 1);
  EXPECT_TRUE(options->AutosaveChecked());
  EXPECT_EQ(options->EffectChoice(), 0);
}

TEST_F(OptionsTest, MusicBoxFollowsTheMusicSwitch) {
  ShowOver(options.get());
  // The switch is changed behind the open dialog's back, and the box catches up on the next tick.
  host.musicEnabled = false;  // as F1 does
  options->Tick(30);
  EXPECT_FALSE(options->MusicBox()->Checked());
}

// ---------------------------------------------------------------------------
// Yes/no questions

TEST_F(ScreenTest, QuestionsAnswerEnterAndEscape) {
  struct Case {
    int frame;
    int key;
    int result;
  };
  for (const Case& c : {Case{4, kKeyEnter, 0}, Case{4, kKeyEscape, 1}, Case{5, kKeyEnter, 0},
                        Case{5, kKeyEscape, 1}, Case{7, kKeyEnter, 0}, Case{7, kKeyEscape, 1}}) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " key " << c.key);
    std::unique_ptr<AConfirmWnd> dialog;
    if (c.frame == 4) dialog = Build<AClearTop10Wnd>(4);
    if (c.frame == 5) dialog = Build<AExitWnd>(5);
    if (c.frame == 7) dialog = Build<ARestartWnd>(7);
    // The request is preset to the opposite of what the restart answer leaves: Enter has to raise
    // it and Escape has to lower it. For the other two questions the preset must survive, which
    // the last check in the loop relies on.
    host.newGameRequested = c.key == kKeyEscape;
    ShowOver(dialog.get());
    Key(c.key);
    EXPECT_EQ(host.current, screen.get());
    ASSERT_EQ(screen->closed.size(), 1u);
    EXPECT_EQ(screen->closed[0].result, c.result);
    // Only the restart question touches the new-game request.
    EXPECT_EQ(host.newGameRequested, c.frame == 7 ? c.key == kKeyEnter : c.key == kKeyEscape);
    screen->closed.clear();
  }
}

TEST_F(ScreenTest, QuestionButtonsAreYesAndNo) {
  auto exit = Build<AExitWnd>(5);
  ShowOver(exit.get());
  Click(exit->NoButton());
  // The same dialog is shown a second time, so an answer must leave it fit to be opened again.
  ShowOver(exit.get());
  Click(exit->YesButton());
  ASSERT_EQ(screen->closed.size(), 2u);
  EXPECT_EQ(screen->closed[0].result, 1);
  EXPECT_EQ(screen->closed[1].result, 0);
}

// ---------------------------------------------------------------------------
// Farewell screen and intro: they read their own files.

class OwnFilesTest : public ScreenTest {
 protected:
  void WriteFarewellFiles() {
    const auto dir = screen_test::TestTmp("farewell") / "clp";
    // The background fills the whole 800 by 600 screen, and the start-up check depends on it. The
    // smaller pictures are for the buttons.
    screen_test::WriteClip(dir / "bck.clp", screen_test::Solid(800, 600, 0x0A2A14, 1));
    screen_test::WriteClip(dir / "ba.clp", screen_test::Solid(150, 40, 0x3C7A46));
    screen_test::WriteClip(dir / "bd.clp", screen_test::Solid(150, 40, 0x4C8A56));
    screen_test::WriteClip(dir / "be.clp", screen_test::Solid(110, 40, 0xF0C850));
  }
};

TEST_F(OwnFilesTest, FarewellLinksStayAndExitLeaves) {
  WriteFarewellFiles();
  // The same name leads back to the directory just written to.
  screen_test::InDir in(screen_test::TestTmp("farewell"));
  AReklamaWnd farewell(&window, host, 0, 0, 800, 600);
  ASSERT_TRUE(farewell.Init());
  // The window starts at another size, so the 800 by 600 found below can only come from Show.
  window.MoveTo(0, 0, 400, 400);
  farewell.Show(&host.current);
  EXPECT_TRUE(window.closeConfirmed);
  int wx = 0, wy = 0, ww = 0, wh = 0;
  headless::WindowPlacement(wx, wy, ww, wh);
  EXPECT_EQ(ww, 800);
  EXPECT_EQ(wh, 600);

  // Neither key leaves the farewell screen, unlike in the other dialogs. Only its Exit button
  // does.
  farewell.OnKeyDown(kKeyEscape, 0);
  farewell.OnKeyDown(kKeyEnter, 0);
  Click(farewell.AboutButton(2));
  Click(farewell.InstallButton(3));
  EXPECT_EQ(host.current, &farewell);
  // The number passed for a button is the one in its link's name. Following a link leaves the
  // screen open.
  EXPECT_EQ(host.links, (std::vector<std::string>{"offer2_about", "offer3_install"}));

  Click(farewell.ExitButton());
  EXPECT_TRUE(host.quitRequested);
  EXPECT_EQ(host.current, screen.get());
  // One sound for each of the three clicks and none for the two keys.
  EXPECT_EQ(effects, (std::vector<int>{0, 0, 0}));
}

TEST_F(OwnFilesTest, FarewellWithoutItsPictureIsAStartUpError) {
  screen_test::InDir in(screen_test::TestTmp("empty"));
  AReklamaWnd farewell(&window, host, 0, 0, 800, 600);
  // A missing picture makes Init return false besides reporting the error to the host, so the
  // caller can stop.
  EXPECT_FALSE(farewell.Init());
  EXPECT_EQ(host.fatalErrors, (std::vector<std::string>{"Error: file clp/bck.clp not found!"}));
}

TEST_F(OwnFilesTest, IntroHandsOverAfterSevenSecondsOrAKey) {
  const auto dir = screen_test::TestTmp("intro");
  screen_test::WriteClip(dir / "clp" / "i1.clp", screen_test::Solid(400, 400, 0x103010, 1, 3));
  screen_test::InDir in(dir);
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "key" : "time");
    screen->Close(0);
    // Nothing is shown at the start of a round, so the game screen can only become current through
    // the intro.
    host.current = nullptr;
    host.gameScreen = screen.get();
    AIntroWnd intro(&window, host, 0, 0, 400, 400);
    EXPECT_TRUE(host.fatalErrors.empty());
    intro.Show(&host.current);
    if (byKey) {
      intro.OnKeyDown(platform::kKeyA, 0);
    } else {
      // 7000 / 35 is 200 ticks, exactly seven seconds, and the intro is still up. The tick after
      // that, at 7035 ms, hands over.
      for (int i = 0; i < 7000 / 35; ++i) intro.Tick(35);
      EXPECT_EQ(host.current, &intro);
      intro.Tick(35);
    }
    EXPECT_EQ(host.current, screen.get());
    // The host outlives both rounds and its count adds up: 1 after the timed round, 2 after the
    // one ended by a key.
    EXPECT_EQ(host.musicListsLoaded, byKey ? 2 : 1);
    // A second key or click no longer hands over.
    intro.OnLButtonUp(10, 10);
    EXPECT_EQ(host.musicListsLoaded, byKey ? 2 : 1);
  }
}

TEST_F(OwnFilesTest, HelpReopensAtTheTopAndOnlyEnterCloses) {
  const auto dir = screen_test::TestTmp("help");
  std::string text;
  // Eighty lines are more than the view can hold, otherwise there would be nothing to scroll.
  for (int i = 0; i < 80; ++i) text += "Line " + std::to_string(i) + " of the rules.<br>";
  // The help text is read enciphered, so the test has to write it with the same key.
  ASSERT_TRUE(store::WriteEncipheredFile(dir / kHelpFile, text, store::kHelpKey));
  screen_test::InDir in(dir);
  auto help = Build<AHelpDialog>(0);
  ShowOver(help.get());
  EXPECT_EQ(help->View()->Position(), 0);
  Key(platform::kKeyPageDown);
  help->Tick(30);
  const int scrolled = help->View()->Position();
  EXPECT_GT(scrolled, 0);
  Key(platform::kKeyDown);  // the down arrow scrolls like the scroll bar's button, while held
  help->Tick(30);
  const int held = help->View()->Position();
  EXPECT_GT(held, scrolled);
  help->OnKeyUp(platform::kKeyDown, 0);
  // This tick comes after the key was let go, so a position that stays put shows that the
  // scrolling has stopped.
  help->Tick(30);
  EXPECT_EQ(help->View()->Position(), held);
  Key(platform::kKeyLeft);  // left and right stay with the dialog
  help->Tick(30);
  EXPECT_EQ(help->View()->Position(), held);
  // Escape does not close the help, though it answers the yes/no questions.
  Key(kKeyEscape);
  EXPECT_EQ(host.current, help.get());
  Key(kKeyEnter);
  EXPECT_EQ(host.current, screen.get());
  ShowOver(help.get());
  // The position was left scrolled when the help closed, so showing it has to reset it.
  EXPECT_EQ(help->View()->Position(), 0);
}

TEST_F(OwnFilesTest, IntroWithoutItsPictureIsAStartUpError) {
  screen_test::InDir in(screen_test::TestTmp("empty"));
  // The intro loads its picture while it is constructed, so the error is there without any further
  // call. The farewell screen reports its own only from Init.
  AIntroWnd intro(&window, host, 0, 0, 400, 400);
  EXPECT_EQ(host.fatalErrors, (std::vector<std::string>{"File i1.clp not found!!!"}));
}

}  // namespace
