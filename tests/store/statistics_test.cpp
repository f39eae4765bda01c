// The player's statistics: what a finished game does to the records (and
// what an assisted one does not), the daily gardens, the file's text coming
// back as written, damaged files set aside, and two copies of the game
// sharing the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "case_names.h"
#include "store/files.h"
#include "store/statistics.h"

namespace store {
namespace {

namespace fs = std::filesystem;

// The ceiling of the 32-bit counters. One more would wrap to 0, so the tests start a counter here
// to see that it stays put.
constexpr uint32_t kMaxCount = std::numeric_limits<uint32_t>::max();
constexpr int64_t kMaxWide = std::numeric_limits<int64_t>::max();

// Makes a finished game with modest fixed values (40 turns, a cascade of 3, one minute), so that a
// test spells out just what it is about. The default garden 0 is no calendar date. A test that
// compares sums must remember the 60000 ms that come with a game unless it sets playedMs itself.
TFinishedGame Game(int level, int32_t score, bool assisted = false, uint32_t garden = 0) {
  TFinishedGame g;
  g.level = level;
  g.score = score;
  g.assisted = assisted;
  g.turns = 40;
  g.bestCascade = 3;
  g.playedMs = 60000;
  g.dailyGarden = garden;
  return g;
}

// Statistics with something in every field of every difficulty.
TStatistics Sample() {
  TStatistics s;
  for (int level = 0; level < kStatisticsLevels; ++level) {
    // Runs level + 2 times, so the starts differ by difficulty: 2, 3 and 4. Values that differ let
    // a mix-up between levels show in the text tests, which quote these numbers.
    for (int i = 0; i <= level + 1; ++i) s.RecordStart(level);
    TFinishedGame g = Game(level, 1000 * (level + 1), false, 20260105);
    g.turns = 120 + level;
    g.bestCascade = 7 + level;
    s.RecordFinished(g);
    // Scores lower, is shorter and belongs to an older garden than the game before it, so it adds
    // to the count and the sum but leaves the records alone. For level 1 the sum is 2000 + 250 =
    // 2250.
    s.RecordFinished(Game(level, 250, false, 20251231));
    // Would be the best score by far if assistance were overlooked; the text test expects 3000 for
    // master, not 90000.
    s.RecordFinished(Game(level, 90000, true));
    // Brings the time to 3 * 60000 + 12345 = 192345 ms on each level, the assisted game's minute
    // included.
    s.AddPlayTime(level, 12345);
  }
  return s;
}

TEST(Statistics, UnassistedGamesSetTheRecordsAndTheMean) {
  TStatistics s;
  s.RecordStart(1);
  s.RecordStart(1);
  s.RecordStart(1);
  // The two games split the records between them: this one is the longer, the next has the higher
  // score and the larger cascade. Each record must therefore be kept by itself, not copied whole
  // from the best-scoring game.
  TFinishedGame first = Game(1, 700);
  first.turns = 90;
  first.bestCascade = 2;
  first.playedMs = 1000;
  TFinishedGame second = Game(1, 1200);
  second.turns = 30;
  second.bestCascade = 6;
  second.playedMs = 2500;
  s.RecordFinished(first);
  s.RecordFinished(second);
  // Comes last with the lowest score, so a best that simply followed the latest game would end at
  // 500. The mean is (700 + 1200 + 500) / 3 = 800.
  s.RecordFinished(Game(1, 500));
  s.AddPlayTime(1, 400);  // the third game, left unfinished

  const TLevelStatistics& l = s.levels[1];
  EXPECT_EQ(l.started, 3u);
  EXPECT_EQ(l.finished, 3u);
  EXPECT_EQ(l.assistedFinished, 0u);
  EXPECT_EQ(l.bestScore, 1200);
  EXPECT_EQ(l.scoreSum, 2400);
  EXPECT_DOUBLE_EQ(l.MeanScore(), 800.0);
  EXPECT_EQ(l.bestCascade, 6u);
  EXPECT_EQ(l.longestGame, 90u);
  EXPECT_EQ(l.playedMs, 1000 + 2500 + 60000 + 400);
  // Calls for level 1 must not spill into its neighbours, so both are compared whole with a fresh
  // record.
  EXPECT_EQ(s.levels[0], TLevelStatistics()) << "other difficulties stay untouched";
  EXPECT_EQ(s.levels[2], TLevelStatistics());
}

TEST(Statistics, AssistedGamesCountButTouchNoRecord) {
  TStatistics s;
  s.RecordFinished(Game(0, 300, false, 20260105));
  // A copy, not a reference: the calls below change the level in place, and a reference would
  // compare it with itself.
  const TLevelStatistics before = s.levels[0];
  // Same garden as the unassisted game, with score, turns and cascade all far above the records,
  // so that any one of them leaking through fails its own check.
  TFinishedGame helped = Game(0, 99999, true, 20260105);
  helped.turns = 5000;
  helped.bestCascade = 40;
  helped.playedMs = 7;
  s.RecordFinished(helped);
  // Names a garden not seen before. An assisted game must not create an entry either, which the
  // comparison of the whole daily map catches.
  s.RecordFinished(Game(0, 88888, true, 20260106));

  const TLevelStatistics& l = s.levels[0];
  EXPECT_EQ(l.assistedFinished, 2u);
  EXPECT_EQ(l.finished, 1u);
  EXPECT_EQ(l.bestScore, before.bestScore);
  EXPECT_EQ(l.scoreSum, before.scoreSum);
  EXPECT_DOUBLE_EQ(l.MeanScore(), 300.0);
  EXPECT_EQ(l.bestCascade, before.bestCascade);
  EXPECT_EQ(l.longestGame, before.longestGame);
  EXPECT_EQ(l.daily, before.daily);
  EXPECT_EQ(l.playedMs, before.playedMs + 7 + 60000) << "their time still counts";
}

TEST(Statistics, TheFirstFinishedGameSetsTheBestEvenBelowZero) {
  TStatistics s;
  EXPECT_DOUBLE_EQ(s.levels[2].MeanScore(), 0.0) << "no game, no division";
  // Comparing with a best of 0 would leave it at 0 here, since -40 is lower. The first finished
  // game has to set the best whatever its score is.
  s.RecordFinished(Game(2, -40));
  EXPECT_EQ(s.levels[2].bestScore, -40);
  // Higher than -40 though still negative, so from the second game on the ordinary comparison
  // applies. The sum keeps its sign: -40 + -10 = -50.
  s.RecordFinished(Game(2, -10));
  EXPECT_EQ(s.levels[2].bestScore, -10);
  EXPECT_EQ(s.levels[2].scoreSum, -50);
}

TEST(Statistics, EachDailyGardenKeepsItsBestUnassistedScore) {
  TStatistics s;
  // The scores for garden 20260105 on level 0 go 500, 300, 700, 650: a lower one, a higher one and
  // a lower one again. Keeping the first or the latest would both miss the expected 700.
  s.RecordFinished(Game(0, 500, false, 20260105));
  s.RecordFinished(Game(0, 300, false, 20260105));
  s.RecordFinished(Game(0, 200, false, 20260106));
  s.RecordFinished(Game(0, 700, false, 20260105));
  // The same garden on another difficulty has its own best; 900 must not reach level 0.
  s.RecordFinished(Game(1, 900, false, 20260105));
  s.RecordFinished(Game(0, 650, false, 20260105));
  EXPECT_EQ(s.levels[0].daily, (std::map<uint32_t, int32_t>{{20260105, 700}, {20260106, 200}}));
  EXPECT_EQ(s.levels[1].daily, (std::map<uint32_t, int32_t>{{20260105, 900}}));
  EXPECT_EQ(s.levels[0].finished, 5u);

  // Numbers that are no date leave the garden out and count the game.
  for (uint32_t garden : {1u, 20261301u, 20260230u, 20250229u, 19691231u, 20260100u, 4294967295u}) {
    // Starts afresh for each number, so an entry left by one cannot hide behind another. The list
    // includes month 13, 30 February, 29 February in a common year, the day before 1 January 1970,
    // and day 0.
    TStatistics t;
    t.RecordFinished(Game(0, 100, false, garden));
    EXPECT_TRUE(t.levels[0].daily.empty()) << garden;
    EXPECT_EQ(t.levels[0].finished, 1u) << garden;
  }
  // The accepted side of the same edges: 29 February in a leap year, then the last and the first
  // dates tried.
  EXPECT_TRUE(IsDailyGarden(20240229));
  EXPECT_TRUE(IsDailyGarden(99991231));
  EXPECT_TRUE(IsDailyGarden(19700101));
}

TEST(Statistics, PastTheLimitTheOldestDailyGardenIsForgotten) {
  TStatistics s;
  // Refers to the map inside s, so the entries put in below are what RecordFinished sees, and its
  // changes show here without another lookup.
  std::map<uint32_t, int32_t>& daily = s.levels[0].daily;
  // Every day from 1 January 2000 on, by the calendar.
  std::vector<uint32_t> days;
  // Garden numbers are dates written as year, month, day in decimal, so counting by one runs
  // through gaps such as 20000132 to 20000200; IsDailyGarden drops those. One day more than the
  // limit is collected, to have one left over.
  for (uint32_t d = 20000101; days.size() < kMaxDailyGardens + 1; ++d) {
    if (IsDailyGarden(d)) days.push_back(d);
  }
  // Fills the map exactly to its limit with days[1] onwards and leaves out days[0], the oldest.
  // Going straight to the map avoids a finished game for each day.
  for (size_t i = 0; i < kMaxDailyGardens; ++i) daily.emplace(days[i + 1], 1);
  s.RecordFinished(Game(0, 5, false, days[0]));
  EXPECT_EQ(daily.size(), kMaxDailyGardens);
  EXPECT_EQ(daily.count(days[0]), 0u) << "older than every garden kept";
  // A garden that is not yet kept pushes out the oldest, which is days[1] by now.
  s.RecordFinished(Game(0, 5, false, 30000101));
  EXPECT_EQ(daily.size(), kMaxDailyGardens);
  EXPECT_EQ(daily.count(days[1]), 0u);
  EXPECT_EQ(daily.count(30000101), 1u);
  // days[2] is now the oldest entry. Finishing it again needs no room, so its score goes from 1 to
  // 9 and nothing is dropped for it.
  s.RecordFinished(Game(0, 9, false, days[2]));
  EXPECT_EQ(daily.at(days[2]), 9) << "a garden already kept is only raised";
  EXPECT_EQ(daily.size(), kMaxDailyGardens);
}

TEST(Statistics, LevelsOutsideTheThreeAreIgnored) {
  // -1 and 3 lie just outside the valid range 0 to 2; the extremes of int would upset a check that
  // does arithmetic on the level first.
  for (int level : {-1, 3, 100, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    // Begins with filled statistics, since a stray write or reset is easier to see there than in
    // empty ones.
    TStatistics s = Sample();
    s.RecordStart(level);
    s.RecordFinished(Game(level, 5000, false, 20260105));
    s.AddPlayTime(level, 1000);
    EXPECT_EQ(s, Sample()) << level;
  }
}

TEST(Statistics, CountsStopAtTheirLargestAndNegativesCountAsZero) {
  TStatistics s;
  TLevelStatistics& l = s.levels[0];
  l.started = l.finished = l.assistedFinished = kMaxCount;
  // Five below the limit, so adding 60000 ms, or a score of 100, passes it. Signed overflow is
  // undefined in C++, so the sum has to be limited before it is made, not checked afterwards.
  l.playedMs = kMaxWide - 5;
  l.scoreSum = kMaxWide - 5;
  s.RecordStart(0);
  s.RecordFinished(Game(0, 100));
  // The assisted count has its own ceiling, and this game also adds time to a playedMs that
  // already stands at the maximum.
  s.RecordFinished(Game(0, 100, true));
  EXPECT_EQ(l.started, kMaxCount);
  EXPECT_EQ(l.finished, kMaxCount);
  EXPECT_EQ(l.assistedFinished, kMaxCount);
  EXPECT_EQ(l.playedMs, kMaxWide);
  EXPECT_EQ(l.scoreSum, kMaxWide);

  TStatistics t;
  t.AddPlayTime(1, -500);
  TFinishedGame odd = Game(1, 10);
  // Turns and cascades are signed in a game but unsigned in the records. Converted as it stands,
  // -3 would become 4294967293 and be a record no game could beat.
  odd.turns = -3;
  odd.bestCascade = -1;
  odd.playedMs = -9;
  t.RecordFinished(odd);
  EXPECT_EQ(t.levels[1].playedMs, 0);
  EXPECT_EQ(t.levels[1].longestGame, 0u);
  EXPECT_EQ(t.levels[1].bestCascade, 0u);
  EXPECT_EQ(t.levels[1].finished, 1u);
}

TEST(Statistics, ClearEmptiesEverything) {
  TStatistics s = Sample();
  s.Clear();
  EXPECT_EQ(s, TStatistics());
}

// ---------------------------------------------------------------------------
// The text.

TEST(StatisticsText, ComesBackAsWritten) {
  // Puts the fields at the ends of their ranges. The smallest 64-bit score sum is the awkward one:
  // its digits without the sign do not fit in an int64_t, so a reader that negates afterwards
  // would refuse it.
  TStatistics extreme;
  TLevelStatistics& l = extreme.levels[2];
  l.started = l.finished = l.assistedFinished = l.bestCascade = l.longestGame = kMaxCount;
  l.bestScore = std::numeric_limits<int32_t>::min();
  l.scoreSum = std::numeric_limits<int64_t>::min();
  l.playedMs = kMaxWide;
  l.daily = {{19700101, std::numeric_limits<int32_t>::max()}, {99991231, -1}};
  for (const TStatistics& s : {Sample(), TStatistics(), extreme}) {
    const std::string text = StatisticsText(s);
    // A new target for each round, so nothing read in an earlier one can make up for a line that
    // is missing from this text.
    TStatistics read;
    std::string why;
    EXPECT_TRUE(ParseStatistics(text, read, &why)) << why << "\n" << text;
    EXPECT_EQ(read, s) << text;
  }
}

TEST(StatisticsText, IsReadableKeyValueLines) {
  const std::string text = StatisticsText(Sample());
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with the header.
  EXPECT_EQ(text.rfind(std::string(kStatisticsHeader) + "\n", 0), 0u) << text;
  // The closing line lets the reader tell a whole file from one cut between two lines, which would
  // otherwise look valid.
  EXPECT_EQ(text.substr(text.size() - 4), "end\n");
  for (const char* line :
       {"\nnovice.started = 2\n", "\nexpert.finished = 2\n", "\nmaster.assistedFinished = 1\n",
        "\nmaster.bestScore = 3000\n", "\nexpert.scoreSum = 2250\n", "\nnovice.bestCascade = 7\n",
        "\nexpert.longestGame = 121\n", "\nnovice.playedMs = 192345\n",
        "\nmaster.daily.20260105 = 3000\n", "\nnovice.daily.20251231 = 250\n"}) {
    // The pieces begin and end with a newline, so a whole line has to match: \"started = 2\" would
    // not pass for 20. Their values follow from Sample, such as 120 + 1 = 121 turns for expert.
    EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
  }
}

TEST(StatisticsText, HandEditsThatKeepTheFormReadBack) {
  // Windows line ends, comments, blank lines, spaces and tabs, keys in
  // another order or left out, blank lines after the end.
  const std::string text =
      "Vernalia statistics 1\r\n"
      "# edited by hand\r\n"
      "\r\n"
      "  expert.finished\t=  4  \r\n"
      "expert.scoreSum=-0012\r\n"
      "novice.daily.20260105 = 77\r\n"
      "\t# another note\r\n"
      "end\r\n"
      "\r\n"
      "   \n";
  TStatistics read;
  std::string why;
  ASSERT_TRUE(ParseStatistics(text, read, &why)) << why;
  // Keys left out of the text keep their fresh values, so just the three given are set here. The
  // score -0012 is read as decimal -12, leading zeros and all.
  TStatistics want;
  want.levels[1].finished = 4;
  want.levels[1].scoreSum = -12;
  want.levels[0].daily[20260105] = 77;
  EXPECT_EQ(read, want);
}

TEST(StatisticsText, DataSetByHandIsWrittenSoThatItReadsBack) {
  // The operations never make these; a caller filling the fields directly
  // might, and the file must not then be judged damaged at the next start.
  TStatistics s;
  // The reader refuses a negative time as out of range, so this must not be written as it stands;
  // it comes back as 0.
  s.levels[0].playedMs = -5;
  s.levels[0].daily[123] = 4;         // no date
  s.levels[0].daily[20260105] = 9;
  // Three gardens over the limit, which the reader would refuse as too many. The text has to leave
  // out the oldest, and comparing the last keys shows that the newest survived.
  for (uint32_t d = 20300101; s.levels[1].daily.size() < kMaxDailyGardens + 3; ++d) {
    if (IsDailyGarden(d)) s.levels[1].daily[d] = 1;
  }
  TStatistics read;
  std::string why;
  ASSERT_TRUE(ParseStatistics(StatisticsText(s), read, &why)) << why;
  EXPECT_EQ(read.levels[0].playedMs, 0);
  EXPECT_EQ(read.levels[0].daily, (std::map<uint32_t, int32_t>{{20260105, 9}}));
  ASSERT_EQ(read.levels[1].daily.size(), kMaxDailyGardens);
  EXPECT_EQ(read.levels[1].daily.rbegin()->first, s.levels[1].daily.rbegin()->first)
      << "the newest are kept";
}

// ---------------------------------------------------------------------------
// The file.

class StatisticsFile : public testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("VERNALIA_TEST_TMP");
    // A parameterised test's name holds a slash.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // Each test gets a folder named after itself, so tests running at the same time do not share a
    // file. VERNALIA_TEST_TMP, when set, replaces the system's temporary folder.
    dir_ = fs::path(base ? base : fs::temp_directory_path().string()) / ("statistics_" + name);
    // Clears what an interrupted earlier run may have left; several tests depend on there being no
    // file at first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / kStatisticsFileName;
    // Adds to the whole name instead of replacing its extension, and must agree with the name
    // OStatisticsFile gives a file it sets aside.
    kept_ = path_.string() + ".damaged";
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string BytesOf(const fs::path& path) {
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
  }

  fs::path dir_;
  fs::path path_;
  fs::path kept_;
};

// Changes are handed to Update as functions, not as finished statistics, because they have to be
// applied to what the file holds at that moment.
const auto kStartNovice = [](TStatistics& s) { s.RecordStart(0); };

TEST_F(StatisticsFile, SurvivesARestart) {
  OStatisticsFile file;
  TStatistics shown;
  testing::internal::CaptureStderr();
  // False here means that nothing was read, not that something went wrong: the captured output
  // must stay empty.
  EXPECT_FALSE(file.Read(path_, shown)) << "no file yet";
  ASSERT_TRUE(file.Update(path_, shown, kStartNovice));
  ASSERT_TRUE(file.Update(path_, shown, [](TStatistics& s) {
    s.RecordFinished(Game(0, 1500, false, 20260105));
  }));
  ASSERT_TRUE(file.Update(path_, shown, [](TStatistics& s) { s.AddPlayTime(2, 999); }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing file is no damage";

  TStatistics want;
  want.RecordStart(0);
  want.RecordFinished(Game(0, 1500, false, 20260105));
  want.AddPlayTime(2, 999);
  EXPECT_EQ(shown, want);

  // A second object has nothing remembered from the first, so what it returns must come from the
  // disk.
  OStatisticsFile restarted;
  TStatistics read;
  EXPECT_TRUE(restarted.Read(path_, read));
  EXPECT_EQ(read, want);
  EXPECT_FALSE(fs::exists(kept_));
  // Lists the whole folder, so a leftover of any name fails the test, not just one that was
  // thought of.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir_), {}), std::vector<fs::path>{path_})
      << "no temporary file stays behind";
}

TEST_F(StatisticsFile, ClearingReachesTheFile) {
  OStatisticsFile file;
  TStatistics shown;
  ASSERT_TRUE(file.Update(path_, shown, [](TStatistics& s) { s = Sample(); }));
  ASSERT_TRUE(file.Update(path_, shown, [](TStatistics& s) { s.Clear(); }));
  EXPECT_EQ(shown, TStatistics());
  // Filled beforehand, so the test passes only if Read replaces what it is given with the empty
  // statistics from the file.
  TStatistics read = Sample();
  EXPECT_TRUE(OStatisticsFile().Read(path_, read));
  EXPECT_EQ(read, TStatistics());
}

struct DamageCase {
  const char* name;
  std::string bytes;
  const char* why;  // part of the reason given
};

std::vector<DamageCase> DamageCases() {
  const std::string good = StatisticsText(Sample());
  const std::string head = std::string(kStatisticsHeader) + "\n";
  std::string garbled = good;
  // Overwrites the second e of \"expert\" with a control byte, so one key is spoilt in a text that
  // is otherwise whole.
  garbled[good.find("expert.longestGame") + 3] = '\x01';
  std::string manyGardens = head;
  size_t gardens = 0;
  // The <= yields one garden more than the limit, the smallest number that must be refused.
  for (uint32_t d = 20000101; gardens <= kMaxDailyGardens; ++d) {
    if (!IsDailyGarden(d)) continue;
    manyGardens += "novice.daily." + std::to_string(d) + " = 1\n";
    ++gardens;
  }
  // A single comment line as long as the whole limit. Its form is allowed, so the size alone can
  // be the reason for refusing it.
  std::string huge = head + std::string(kMaxStatisticsFileBytes, '#') + "\nend\n";
  // The cuts differ in where they fall: after a complete line, inside a key (leaving \"exp\") and
  // just before \"end\". The numbers out of range are one past the edge, such as 4294967296 for a
  // 32-bit count and 2147483648 for a score.
  return {
      {"empty", "", "line 1: not"},
      {"header only", head, "cut short"},
      {"cut short", good.substr(0, good.find("\nexpert.") + 1), "cut short"},
      {"cut in a line", good.substr(0, good.find("\nexpert.") + 4), "line"},
      {"cut before the end line", good.substr(0, good.size() - 4), "cut short"},
      {"garbled", garbled, "line"},
      {"another file", "Game.Options.Sound=1\n", "line 1: not"},
      {"a later version", "Vernalia statistics 2\nend\n", "line 1: not"},
      {"unknown key", head + "novice.wins = 3\nend\n", "unknown key"},
      {"unknown difficulty", head + "legend.started = 3\nend\n", "difficulty"},
      {"no equals sign", head + "novice.started 3\nend\n", "line 2"},
      {"not a number", head + "novice.started = three\nend\n", "no number"},
      {"number with a tail", head + "novice.started = 12x\nend\n", "no number"},
      {"no value", head + "novice.started =\nend\n", "no number"},
      {"negative count", head + "novice.started = -1\nend\n", "out of range"},
      {"count beyond 32 bits", head + "expert.finished = 4294967296\nend\n", "out of range"},
      {"score beyond 32 bits", head + "master.bestScore = 2147483648\nend\n", "out of range"},
      {"negative time", head + "master.playedMs = -1\nend\n", "out of range"},
      {"beyond 64 bits", head + "master.scoreSum = 9223372036854775808\nend\n", "out of range"},
      {"key twice", head + "novice.started = 1\nnovice.started = 1\nend\n", "twice"},
      {"garden twice", head + "novice.daily.20260105 = 1\nnovice.daily.20260105 = 2\nend\n", "twice"},
      {"garden no date", head + "novice.daily.20260230 = 1\nend\n", "no date"},
      {"garden no number", head + "novice.daily.x = 1\nend\n", "no date"},
      {"garden score out of range", head + "novice.daily.20260105 = -2147483649\nend\n", "out of range"},
      {"too many gardens", manyGardens + "end\n", "too many"},
      {"text after the end", good + "novice.started = 1\n", "after"},
      {"longer than the limit", huge, "longer than"},
  };
}

class DamagedStatistics : public StatisticsFile, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStatistics, AreKeptAsideAndNamedThenStartAfresh) {
  const DamageCase& c = GetParam();
  // Filled first, because a failed parse must also empty its target; otherwise half-read values
  // could be taken for real ones.
  TStatistics parsed = Sample();
  std::string why;
  EXPECT_FALSE(ParseStatistics(c.bytes, parsed, &why));
  EXPECT_NE(why.find(c.why), std::string::npos) << why;
  EXPECT_EQ(parsed, TStatistics());

  ASSERT_TRUE(ReplaceFile(path_, c.bytes));
  OStatisticsFile file;
  TStatistics read = Sample();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(file.Read(path_, read));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(read, TStatistics());
  // The warning is compared whole, with the reason ParseStatistics gave above inside it, so the
  // file's reader and the parser must agree on why.
  EXPECT_EQ(said, "vernalia: warning: the statistics file '" + path_.string() + "' is damaged (" +
                      why + "); the statistics start afresh, and the file is kept as '" +
                      kept_.string() + "'\n");
  // The damaged file is moved, not copied, so its place is free for the next save.
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_EQ(BytesOf(kept_), c.bytes);

  // The next save starts from nothing and says nothing more.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(file.Update(path_, read, kStartNovice));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(read.levels[0].started, 1u);
  EXPECT_EQ(BytesOf(kept_), c.bytes);
  // Read by a new object, so the file just saved is shown to be well formed by itself.
  EXPECT_TRUE(OStatisticsFile().Read(path_, read));
}

INSTANTIATE_TEST_SUITE_P(Statistics, DamagedStatistics, testing::ValuesIn(DamageCases()),
                         case_names::ByName());

TEST_F(StatisticsFile, AnEarlierDamagedCopyIsNeverOverwritten) {
  // The name for setting files aside is taken before the first read, so there is nowhere to move
  // the second file without losing the first.
  ASSERT_TRUE(ReplaceFile(kept_, "the first damaged file"));
  ASSERT_TRUE(ReplaceFile(path_, "the second damaged file"));
  OStatisticsFile file;
  TStatistics read;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(file.Read(path_, read));
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("is damaged"), std::string::npos) << said;
  EXPECT_NE(said.find("already keeps an earlier one"), std::string::npos) << said;
  EXPECT_EQ(BytesOf(path_), "the second damaged file") << "left in place until the save";

  testing::internal::CaptureStderr();
  // The same object meets the same damaged file twice more, in Read and in Update, and must
  // remember that it has already named it. The save then replaces the damaged file but not the
  // kept one.
  EXPECT_FALSE(file.Read(path_, read));
  EXPECT_TRUE(file.Update(path_, read, kStartNovice));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "named once";
  EXPECT_EQ(BytesOf(kept_), "the first damaged file");
  TStatistics again;
  EXPECT_TRUE(OStatisticsFile().Read(path_, again));
  EXPECT_EQ(again.levels[0].started, 1u);
}

TEST_F(StatisticsFile, ADamagedFileAgainAfterOneWasKeptIsKeptToo) {
  // The same bytes damaged twice: the second time they are in the file's
  // place again and must be set aside, not passed over as already named.
  OStatisticsFile file;
  TStatistics read;
  ASSERT_TRUE(ReplaceFile(path_, "damaged"));
  testing::internal::CaptureStderr();
  // The first round sets the file aside in the usual way; the check after it makes sure that the
  // second round starts from there.
  file.Read(path_, read);
  ASSERT_TRUE(fs::exists(kept_));
  // Frees the name, as a player would by moving the kept file away, so that the second damaged
  // file can take it.
  fs::rename(kept_, dir_ / "looked-at");
  ASSERT_TRUE(ReplaceFile(path_, "damaged"));
  file.Read(path_, read);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(BytesOf(kept_), "damaged") << said;
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(StatisticsFile, TwoCopiesOfTheGameAddTheirGamesUp) {
  // Two objects with their own statistics stand for two running games; they share nothing but the
  // path.
  OStatisticsFile a, b;
  TStatistics shownA, shownB;
  a.Read(path_, shownA);
  b.Read(path_, shownB);
  ASSERT_TRUE(a.Update(path_, shownA, kStartNovice));
  // B last read an empty folder, so saving its own view plus one would write 1 and lose A's start.
  // The 2 expected below needs Update to read the file again before it applies the change.
  ASSERT_TRUE(b.Update(path_, shownB, kStartNovice));
  ASSERT_TRUE(a.Update(path_, shownA, [](TStatistics& s) { s.RecordFinished(Game(0, 800)); }));
  ASSERT_TRUE(b.Update(path_, shownB, [](TStatistics& s) { s.RecordFinished(Game(0, 600)); }));
  EXPECT_EQ(shownB.levels[0].started, 2u);
  EXPECT_EQ(shownB.levels[0].finished, 2u);
  EXPECT_EQ(shownB.levels[0].bestScore, 800) << "the other copy's best is there";
  EXPECT_EQ(shownB.levels[0].scoreSum, 1400);

  // A clears; B's next game counts alone, nothing cleared comes back.
  ASSERT_TRUE(a.Update(path_, shownA, [](TStatistics& s) { s.Clear(); }));
  // B still shows two starts and two finished games. They must not be written back, so its change
  // has to land on the cleared file: one game, best 300.
  ASSERT_TRUE(b.Update(path_, shownB, [](TStatistics& s) { s.RecordFinished(Game(0, 300)); }));
  TStatistics read;
  ASSERT_TRUE(OStatisticsFile().Read(path_, read));
  EXPECT_EQ(read.levels[0].started, 0u);
  EXPECT_EQ(read.levels[0].finished, 1u);
  EXPECT_EQ(read.levels[0].bestScore, 300);
}

TEST_F(StatisticsFile, AFolderThatCannotBeWrittenIsReportedAndTheGameGoesOnCounting) {
  // A file where the statistics' folder should be.
  ASSERT_TRUE(ReplaceFile(dir_ / "vernalia", "in the folder's place"));
  // The parent of this path is an ordinary file, so no folder can be made there and the save fails
  // whatever rights the user has.
  const fs::path path = dir_ / "vernalia" / kStatisticsFileName;
  OStatisticsFile file;
  TStatistics shown;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(file.Read(path, shown));
  EXPECT_FALSE(file.Update(path, shown, kStartNovice));
  // Fails like the first, yet started reaches 2: the shown statistics move on from their own last
  // state when the file is out of reach.
  EXPECT_FALSE(file.Update(path, shown, kStartNovice));
  const std::string said = testing::internal::GetCapturedStderr();
  // Fixes the message up to the colon and leaves the reason after it open. As it must come first,
  // the failed Read before it may print nothing.
  EXPECT_EQ(said.rfind("vernalia: could not save the statistics in '" + path.string() + "': ", 0), 0u)
      << said;
  EXPECT_EQ(shown.levels[0].started, 2u);
  EXPECT_EQ(BytesOf(dir_ / "vernalia"), "in the folder's place");
}

TEST_F(StatisticsFile, NoPathMeansNothingReadAndNothingWritten) {
  const fs::path before = fs::current_path();
  // A file name without a folder would land in the working directory, so that is moved to the
  // empty test folder, where anything written can be seen.
  fs::current_path(dir_);
  OStatisticsFile file;
  TStatistics shown = Sample();
  EXPECT_FALSE(file.Read({}, shown));
  EXPECT_EQ(shown, TStatistics());
  EXPECT_FALSE(file.Update({}, shown, kStartNovice));
  EXPECT_EQ(shown.levels[0].started, 1u);
  EXPECT_TRUE(fs::is_empty(dir_)) << "something was written in the working directory";
  // The working directory belongs to the whole process. It has to be put back before TearDown
  // removes the folder, or later tests would run in a directory that is gone.
  fs::current_path(before);
}

}  // namespace
}  // namespace store
