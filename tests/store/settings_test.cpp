// The settings file: what a missing, foreign or damaged file reads as, the
// options' round trip, range checks, and keys of other names surviving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/enciphered.h"
#include "store/files.h"
#include "store/keys.h"
#include "store/scores.h"
#include "store/settings.h"

namespace store {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory named after the test, so that tests do not see each other's
// files. path_ is only a name at first: no settings file exists until a test writes one.
class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("VERNALIA_TEST_TMP");
    dir_ = fs::path(base ? base : fs::temp_directory_path().string()) /
           ("settings_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was broken off before TearDown can leave its directory behind, and an old
    // settings file in it would change what the test reads.
    fs::remove_all(dir_);
    // The name of a parameterized test contains a slash, as in "Test/empty", so more than one
    // directory level may have to be made.
    fs::create_directories(dir_);
    path_ = dir_ / kSettingsFileName;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  fs::path path_;
};

// Autosave, music, level, game speed and score differ from the defaults, so a key that gets lost
// shows up as a wrong value. The quotes in the name and the tabs and line feed in the table make
// the notation escape them. The music volume is the top of its range.
GameOptions Sample() {
  GameOptions o;
  o.autosave = true;
  o.sound = false;
  o.soundVolume = 1234;
  o.music = false;
  o.musicVolume = 65535;
  o.paused = true;
  o.level = 2;
  o.gameSpeed = 4;
  o.score = 4711;
  o.gameKind = 0;
  o.newGameNeeded = true;
  o.windowMode = true;
  o.effectType = true;
  o.playerName = "Ada \"the\" player";
  o.scoresTable = "1-1-2026\tAda\t2\t4711\n";
  return o;
}

TEST_F(SettingsFile, UnreadableFilesReadAsNothing) {
  OConfig tree;
  // The key is put in beforehand to show that a failed read also empties the tree, so no caller
  // goes on with values from before.
  tree.SetInt("stale", 1);
  EXPECT_FALSE(ReadSettingsFile(path_, tree)) << "missing";
  EXPECT_TRUE(tree.GetEntries().empty());

  ASSERT_TRUE(WriteEncipheredFile(path_, "Game={\nOptions={\nSound=1\n}\n}\n", kConfigKey));
  EXPECT_FALSE(ReadSettingsFile(path_, tree)) << "enciphered with another key";

  std::string bytes;
  ASSERT_TRUE(WriteEncipheredFile(path_, "Game.Options.Sound=1\n", kSettingsKey));
  ASSERT_TRUE(ReadFileBytes(path_, bytes));
  // One flipped bit has to make the whole read fail. The file must not come back as slightly
  // different settings.
  bytes[3] ^= 0x40;
  ASSERT_TRUE(ReplaceFile(path_, bytes));
  EXPECT_FALSE(ReadSettingsFile(path_, tree)) << "damaged";

  ASSERT_TRUE(ReplaceFile(path_, "plain text, never enciphered"));
  EXPECT_FALSE(ReadSettingsFile(path_, tree)) << "foreign";
}

TEST_F(SettingsFile, OptionsComeBackAsWritten) {
  OConfig tree;
  StoreOptions(Sample(), tree);
  ASSERT_TRUE(WriteSettingsFile(path_, tree));

  OConfig again;
  ASSERT_TRUE(ReadSettingsFile(path_, again));
  GameOptions read;
  // A volume missing from the file leaves the caller's value as it is, so these start unlike the
  // sample. Otherwise a lost volume key could pass unnoticed.
  read.soundVolume = 1;
  read.musicVolume = 2;
  EXPECT_TRUE(ReadOptions(again, read));
  const GameOptions want = Sample();
  EXPECT_EQ(read.autosave, want.autosave);
  EXPECT_EQ(read.sound, want.sound);
  EXPECT_EQ(read.soundVolume, want.soundVolume);
  EXPECT_EQ(read.music, want.music);
  EXPECT_EQ(read.musicVolume, want.musicVolume);
  EXPECT_EQ(read.paused, want.paused);
  EXPECT_EQ(read.level, want.level);
  EXPECT_EQ(read.gameSpeed, want.gameSpeed);
  EXPECT_EQ(read.score, want.score);
  EXPECT_EQ(read.newGameNeeded, want.newGameNeeded);
  EXPECT_EQ(read.windowMode, want.windowMode);
  EXPECT_EQ(read.effectType, want.effectType);
  EXPECT_EQ(read.playerName, want.playerName);
  EXPECT_EQ(read.scoresTable, want.scoresTable);
}

TEST_F(SettingsFile, KeysOfOtherNamesSurviveASave) {
  ASSERT_TRUE(WriteEncipheredFile(path_, "Extra.Note=\"kept\"\nzzz=7\nGame.Options.Sound=0\n", kSettingsKey));
  OConfig tree;
  ASSERT_TRUE(ReadSettingsFile(path_, tree));
  // A save works on the tree that was read: StoreOptions replaces its own keys, such as Sound
  // here, and leaves the others. Starting from an empty tree would lose Extra.Note and zzz.
  StoreOptions(Sample(), tree);
  ASSERT_TRUE(WriteSettingsFile(path_, tree));

  OConfig again;
  ASSERT_TRUE(ReadSettingsFile(path_, again));
  EXPECT_EQ(again.GetText("Extra.Note", std::string()), "kept");
  EXPECT_EQ(again.GetInt("zzz", 0), 7);
}

// The table and the player's name are stored as the bytes of the game's
// text, exactly as earlier versions stored their plain names: a file from
// an earlier version reads back unchanged, and one written now keeps each
// accented letter as its single byte (which earlier versions draw as the
// same Latin-1 letter), never as a multi-byte sequence.
TEST_F(SettingsFile, NamesOfEarlierVersionsAndAccentedNamesBothReadBack) {
  // The doubled backslashes put the two characters \t and \n into the file, and the notation turns
  // them into a real tab and line feed when it is read. That is why the expected table below has
  // single ones.
  const std::string earlier =
      "Game = {\n\tOptions = {\n\t\tAutosave=0\n\t\tPlayerName=\"Ada\"\n\t}\n"
      "\tScores = {\n\t\tTable=\"1-1-2020\\tAda\\t0\\t4711\\n"
      "00-00-00\\tNOBODY\\t0\\t0\\n\"\n\t}\n}\n";
  ASSERT_TRUE(WriteEncipheredFile(path_, earlier, kSettingsKey));
  OConfig tree;
  ASSERT_TRUE(ReadSettingsFile(path_, tree));
  GameOptions o;
  ASSERT_TRUE(ReadOptions(tree, o));
  EXPECT_EQ(o.playerName, "Ada");
  EXPECT_EQ(o.scoresTable, "1-1-2020\tAda\t0\t4711\n00-00-00\tNOBODY\t0\t0\n");

  const std::string name = "J\xFCrgen \xD1o\xF1o \xC9lise";
  o.playerName = name;
  o.scoresTable = "5-3-2024\t" + name + "\t0\t900\n" + o.scoresTable;
  StoreOptions(o, tree);
  ASSERT_TRUE(WriteSettingsFile(path_, tree));
  std::string text;
  // Deciphering without parsing shows the stored text itself. A round trip alone would also
  // succeed if the name were written in another encoding and converted back.
  ASSERT_TRUE(ReadEncipheredFile(path_, text, kSettingsKey));
  EXPECT_NE(text.find("PlayerName=\"" + name + "\""), std::string::npos) << text;
  EXPECT_NE(text.find("\\t" + name + "\\t0\\t900"), std::string::npos) << text;
  EXPECT_NE(text.find("\\tAda\\t0\\t4711"), std::string::npos) << text;

  OConfig again;
  ASSERT_TRUE(ReadSettingsFile(path_, again));
  GameOptions read;
  ASSERT_TRUE(ReadOptions(again, read));
  EXPECT_EQ(read.playerName, name);
  EXPECT_EQ(read.scoresTable, o.scoresTable);
}

TEST(SettingsOptions, ForeignKeysTheNotationCannotWriteBackAreDropped) {
  // An empty dotted component, a name that reads back as a list, and a
  // group under one of our own keys each used to swallow or spoil entries
  // written near them.
  const char* texts[] = {"Game.Options..save=1\nzz=1\n", "Game.Options.[x=1\n",
                         "a.=5\nGame.Options.Autosave=0\n", "Game.Options.Level.[x=1\n"};
  for (const char* text : texts) {
    OConfig tree;
    ASSERT_TRUE(tree.ParseText(text)) << text;
    StoreOptions(Sample(), tree);
    // The saved game is stored after the options, so the check also covers an entry that comes
    // later than the bad key. All of them must survive the trip through SettingsText and
    // ParseText.
    tree.SetText(kSavedGameKey, "gamelevel=1\n");
    OConfig reread;
    ASSERT_TRUE(reread.ParseText(SettingsText(tree))) << text;
    GameOptions o;
    EXPECT_TRUE(ReadOptions(reread, o)) << text;
    EXPECT_EQ(o.scoresTable, Sample().scoresTable) << text;
    EXPECT_EQ(o.level, 2) << text;
    EXPECT_EQ(reread.GetText(kSavedGameKey, std::string()), "gamelevel=1\n") << text;
  }
  // The first text again, to show that only the entry that cannot be written back is dropped and
  // not its neighbour zz.
  OConfig tree;
  ASSERT_TRUE(tree.ParseText("Game.Options..save=1\nzz=1\n"));
  StoreOptions(Sample(), tree);
  OConfig reread;
  ASSERT_TRUE(reread.ParseText(SettingsText(tree)));
  EXPECT_EQ(reread.GetInt("zz", 0), 1) << "a foreign key that writes back stays";
}

// ReadOptions fills in the fields even when it returns false. The volumes have no fixed default:
// they keep what the caller put in, here 300 and 400. The other fields checked are set whatever
// they held before.
TEST(SettingsOptions, MissingKeysTakeTheirDefaults) {
  OConfig tree;
  GameOptions o = Sample();
  o.soundVolume = 300;  // the players' current volumes
  o.musicVolume = 400;
  EXPECT_FALSE(ReadOptions(tree, o)) << "no table: the set counts as damaged";
  EXPECT_FALSE(o.autosave);
  EXPECT_FALSE(o.sound);
  EXPECT_EQ(o.soundVolume, 300);
  EXPECT_TRUE(o.music);
  EXPECT_EQ(o.musicVolume, 400);
  EXPECT_EQ(o.level, 0);
  EXPECT_EQ(o.gameSpeed, 2);
  EXPECT_EQ(o.score, 100);
  EXPECT_TRUE(o.playerName.empty());
}

TEST(SettingsOptions, EveryKeyButTheTableCountsAsDamaged) {
  OConfig tree;
  StoreOptions(Sample(), tree);
  GameOptions o;
  ASSERT_TRUE(ReadOptions(tree, o));
  // ParseText replaces what the tree held, so the table stored above is gone. Its absence alone
  // makes ReadOptions return false, though other options are present.
  ASSERT_TRUE(tree.ParseText(
      "Game.Options.Sound=1\nGame.Options.Level=1\nGame.Options.Autosave=1\n"));
  EXPECT_FALSE(ReadOptions(tree, o));
}

// The two kinds of value are brought in differently. A level outside 0 to 2 becomes 0, so 3 gives
// 0 and not 2, while a volume goes to the nearest end: -5 gives 0 and 70000 gives 65535. A volume
// that the text lacks keeps the 10 or 20 set before the read.
TEST(SettingsOptions, ValuesOutOfRangeAreBroughtIn) {
  struct Case {
    const char* text;
    int level, soundVolume, musicVolume;
  } cases[] = {
      {"Game.Options.Level=3\n", 0, 10, 20},
      {"Game.Options.Level=-1\n", 0, 10, 20},
      {"Game.Options.SoundVolume=-5\nGame.Options.MusicVolume=70000\n", 0, 0, 65535},
      {"Game.Options.Level=1\nGame.Options.SoundVolume=65535\n", 1, 65535, 20},
  };
  for (const Case& c : cases) {
    OConfig tree;
    ASSERT_TRUE(tree.ParseText(c.text));
    GameOptions o;
    o.soundVolume = 10;
    o.musicVolume = 20;
    // The result is not checked, because these texts have no table and the read reports false for
    // that reason alone.
    ReadOptions(tree, o);
    EXPECT_EQ(o.level, c.level) << c.text;
    EXPECT_EQ(o.soundVolume, c.soundVolume) << c.text;
    EXPECT_EQ(o.musicVolume, c.musicVolume) << c.text;
  }
  OConfig tree;
  // A name that is too long is cut to its first 25 bytes, not refused.
  tree.SetText("Game.Options.PlayerName", std::string(40, 'n'));
  GameOptions o;
  ReadOptions(tree, o);
  EXPECT_EQ(o.playerName, std::string(25, 'n'));
}

// ---------------------------------------------------------------------------
// The running game's settings file: damaged files kept, unwritable places
// reported, and two copies of the game saving one file.

// The records of the score table stored in the file at `path`, best first
// (equal scores by name), as "score name" strings; empty when the file
// does not read.
std::vector<std::string> TableIn(const fs::path& path) {
  OConfig tree;
  std::vector<std::string> rows;
  if (!ReadSettingsFile(path, tree)) return rows;
  TScoresTable table;
  table.ReadRows(tree.GetText(kScoresTableKey, std::string()));
  std::vector<std::pair<int, std::string>> records;
  // The score is negated so that one ascending sort gives the highest score first and equal scores
  // by name. 500 Ann and 400 Bob become -500 and -400. The result thus does not depend on the
  // order in which equal scores were stored.
  for (const auto& [score, rec] : table.Best()) records.emplace_back(-score, rec.name);
  std::sort(records.begin(), records.end());
  for (const auto& [score, name] : records) rows.push_back(std::to_string(-score) + " " + name);
  return rows;
}

std::string BytesOf(const fs::path& path) {
  std::string bytes;
  ReadFileBytes(path, bytes);
  return bytes;
}

// A settings file as a copy of the game writes it: the sample options and
// the given table.
std::string GoodFileBytes(const std::string& table) {
  OConfig tree;
  GameOptions o = Sample();
  o.scoresTable = table;
  StoreOptions(o, tree);
  return EncipherFileBytes(SettingsText(tree), kSettingsKey);
}

// One damaged file and what reading it returns. Damage and a false result are not the same: a file
// can decipher and still count as damaged for what its text holds.
struct DamageCase {
  const char* name;
  std::string bytes;
  bool deciphers;  // what the game's read reports, as the rules read it
};

std::vector<DamageCase> DamageCases() {
  const std::string good = GoodFileBytes("d\tAnn\t0\t500\n");
  std::string garbled = good;
  // One changed byte in the middle leaves the length as it was, which sets this case apart from
  // the truncated one.
  garbled[garbled.size() / 2] ^= 0x5a;
  return {
      {"empty", "", false},
      {"truncated", good.substr(0, good.size() / 2), false},
      {"garbled", garbled, false},
      {"foreign", "plain text, never enciphered", false},
      {"without_a_table", EncipherFileBytes("Game.Options.Sound=1\n", kSettingsKey), true},
      {"syntax_error", EncipherFileBytes("Game.Options.Sound=1\nGame.Scores.Table=\"x\"\n}\n", kSettingsKey),
       true},
  };
}

class DamagedSettings : public SettingsFile, public testing::WithParamInterface<DamageCase> {};

// Read only warns and leaves the disk alone. The first Write then moves or copies the damaged
// bytes to the name with kDamagedSuffix before the good file takes their place. The same
// OSettingsFile has to do both, since it alone carries from one call to the other what was found.
TEST_P(DamagedSettings, AreNamedThenKeptOnceBeforeTheFirstSave) {
  const DamageCase& c = GetParam();
  ASSERT_TRUE(ReplaceFile(path_, c.bytes));
  OSettingsFile file;
  OConfig tree;
  testing::internal::CaptureStderr();
  EXPECT_EQ(file.Read(path_, tree), c.deciphers);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("vernalia: warning: the settings file '" + path_.string() + "' is damaged"),
            std::string::npos)
      << said;
  EXPECT_FALSE(fs::exists(path_.string() + kDamagedSuffix)) << "nothing is kept before a save";

  TScoresTable scores;
  scores.AddRow("d\tNew\t0\t70");
  // The sample brings a table of its own with Ada's 4711, yet the file ends up with just "70 New".
  // Write takes the table from the scores argument and not from the tree.
  StoreOptions(Sample(), tree);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(file.Write(path_, tree, scores));
  said = testing::internal::GetCapturedStderr();
  const fs::path kept = path_.string() + kDamagedSuffix;
  // The whole output is compared, so the save may say this one line and nothing else.
  EXPECT_EQ(said, "vernalia: the damaged settings file '" + path_.string() + "' is kept as '" +
                      kept.string() + "'\n");
  EXPECT_EQ(BytesOf(kept), c.bytes);
  EXPECT_EQ(TableIn(path_), std::vector<std::string>{"70 New"});

  // The next save finds its own good file: nothing more to keep or say.
  std::filesystem::last_write_time(kept, fs::file_time_type());
  // The time of the kept copy was set to the epoch of the file clock. Keeping it a second time
  // would give it a newer time, even if the bytes were the same.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(file.Write(path_, tree, scores));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(fs::last_write_time(kept), fs::file_time_type());
  EXPECT_EQ(BytesOf(kept), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Settings, DamagedSettings, testing::ValuesIn(DamageCases()),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                           // The name becomes part of the test's name, for which gtest accepts
                           // only letters, digits and underscores, without repeats. New cases have
                           // to follow that.
                           return std::string(info.param.name);
                         });

// Only one damaged file is kept, the earliest. The second is reported but gives way to the new
// settings, because an occupied name must not stop the save.
TEST_F(SettingsFile, AnEarlierDamagedCopyIsNeverOverwritten) {
  const fs::path kept = path_.string() + kDamagedSuffix;
  ASSERT_TRUE(ReplaceFile(kept, "the first damaged file"));
  ASSERT_TRUE(ReplaceFile(path_, "the second damaged file"));
  OSettingsFile file;
  OConfig tree;
  testing::internal::CaptureStderr();
  file.Read(path_, tree);
  TScoresTable scores;
  StoreOptions(Sample(), tree);
  EXPECT_TRUE(file.Write(path_, tree, scores));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("already keeps an earlier one"), std::string::npos) << said;
  EXPECT_EQ(BytesOf(kept), "the first damaged file");
  OConfig again;
  EXPECT_TRUE(ReadSettingsFile(path_, again));
}

// Read returns false here as it does for a file that does not decipher, so the result alone cannot
// tell the two apart. The silence and the lack of a kept copy do.
TEST_F(SettingsFile, AMissingFileIsNoDamageAndGoesUnsaid) {
  OSettingsFile file;
  OConfig tree;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(file.Read(path_, tree));
  TScoresTable scores;
  StoreOptions(Sample(), tree);
  EXPECT_TRUE(file.Write(path_, tree, scores));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(fs::exists(path_.string() + kDamagedSuffix));
}

// A plain file in the folder's place blocks the write whatever rights the user running the tests
// has, which a read-only folder would not do for an administrator.
TEST_F(SettingsFile, AFolderThatCannotBeWrittenIsReportedAtTheSave) {
  // A file where the settings folder should be.
  ASSERT_TRUE(ReplaceFile(dir_ / "vernalia", "in the folder's place"));
  const fs::path path = dir_ / "vernalia" / kSettingsFileName;
  OSettingsFile file;
  OConfig tree;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(file.Read(path, tree));
  TScoresTable scores;
  scores.AddRow("d\tAnn\t0\t5");
  StoreOptions(Sample(), tree);
  EXPECT_FALSE(file.Write(path, tree, scores));
  const std::string said = testing::internal::GetCapturedStderr();
  // Searching from position 0 means that the output must begin with this message, so the Read
  // before it said nothing. The text after the last colon is left open, as the reason may vary by
  // system.
  EXPECT_EQ(said.rfind("vernalia: could not save the settings in '" + path.string() + "': ", 0), 0u)
      << said;
  EXPECT_EQ(BytesOf(dir_ / "vernalia"), "in the folder's place");
}

TEST_F(SettingsFile, NoPathMeansNothingReadAndNothingWritten) {
  const fs::path before = fs::current_path();
  // An empty path joined with a file name would be relative, so the empty test directory is made
  // the working directory, where any stray file would be seen.
  fs::current_path(dir_);
  OSettingsFile file;
  OConfig tree;
  tree.SetInt("stale", 1);
  EXPECT_FALSE(file.Read({}, tree));
  EXPECT_TRUE(tree.GetEntries().empty());
  TScoresTable scores;
  StoreOptions(Sample(), tree);
  EXPECT_FALSE(file.Write({}, tree, scores));
  EXPECT_TRUE(fs::is_empty(dir_)) << "something was written in the working directory";
  // The old directory has to be restored before TearDown removes dir_, or the tests that follow
  // would run in a directory that no longer exists.
  fs::current_path(before);
}

// Two copies of the game in one process: each has its own OSettingsFile,
// as each process would.
struct Copy {
  OSettingsFile file;
  OConfig tree;
  TScoresTable scores;
  GameOptions options = Sample();

  // Clearing comes first because ReadRows adds. Without it a second Start would double the
  // records.
  void Start(const fs::path& path) {
    file.Read(path, tree);
    scores.ClearRows();
    scores.ReadRows(tree.GetText(kScoresTableKey, std::string()));
  }
  // The table goes into the options and the tree before the write. Write may change scores as
  // well, as it merges in the records that another copy saved since this one last read or wrote
  // the file.
  bool Save(const fs::path& path) {
    options.scoresTable = scores.WriteRows();
    StoreOptions(options, tree);
    return file.Write(path, tree, scores);
  }
};

// The table is merged but the options are not: the last save wins for those. B read two records
// and added Bob. At its save it finds Ann in the file, which it had not read, and takes her in, so
// both the file and B's own table hold four.
TEST_F(SettingsFile, TwoCopiesSavingInTurnLoseNoEntry) {
  ASSERT_TRUE(ReplaceFile(path_, GoodFileBytes("d\tOld\t0\t10\nd\tKeep\t1\t10\n")));
  Copy a, b;
  a.Start(path_);
  b.Start(path_);
  a.scores.AddRow("d\tAnn\t0\t500");
  b.scores.AddRow("d\tBob\t0\t400");
  b.options.level = 1;
  b.options.playerName = "Bob";
  ASSERT_TRUE(a.Save(path_));
  ASSERT_TRUE(b.Save(path_));
  EXPECT_EQ(TableIn(path_), (std::vector<std::string>{"500 Ann", "400 Bob", "10 Keep", "10 Old"}));
  OConfig tree;
  ASSERT_TRUE(ReadSettingsFile(path_, tree));
  GameOptions read;
  ReadOptions(tree, read);
  EXPECT_EQ(read.level, 1) << "the options of the copy that saved last";
  EXPECT_EQ(read.playerName, "Bob");
  EXPECT_EQ(b.scores.Size(), 4u) << "the copy that saved last also shows the other's entry";

  // A clears category 0 and saves again: the clearing reaches the file
  // (B's entry, which A never showed, is not A's to clear), and B's next
  // save neither brings the cleared records back nor loses its new one.
  a.scores.RemoveCategory("0");
  ASSERT_TRUE(a.Save(path_));
  EXPECT_EQ(TableIn(path_), (std::vector<std::string>{"400 Bob", "10 Keep"}));
  b.scores.AddRow("d\tBob\t0\t450");
  // B's last save held Ann and Old, which are now missing from the file, so they count as removed
  // by A and leave B's table too. Bob's 400 is still there and the new 450 joins it.
  ASSERT_TRUE(b.Save(path_));
  EXPECT_EQ(TableIn(path_), (std::vector<std::string>{"450 Bob", "400 Bob", "10 Keep"}));
  EXPECT_FALSE(fs::exists(path_.string() + kDamagedSuffix));
}

// Records carry no identity beyond their fields, so equal ones are counted and not folded into
// one. Neither copy had Ann when it started, so each save adds one.
TEST_F(SettingsFile, TheSameEntryMadeInBothCopiesStaysTwice) {
  Copy a, b;
  a.Start(path_);
  b.Start(path_);
  a.scores.AddRow("1-1-2026\tAnn\t0\t500");
  b.scores.AddRow("1-1-2026\tAnn\t0\t500");
  ASSERT_TRUE(a.Save(path_));
  ASSERT_TRUE(b.Save(path_));
  EXPECT_EQ(TableIn(path_), (std::vector<std::string>{"500 Ann", "500 Ann"}));
}

// A missing file is not taken for a table from which the other writer removed everything. If it
// were, Old would be dropped in the merge as a record that went away meanwhile.
TEST_F(SettingsFile, AFileRemovedMeanwhileIsWrittenAfresh) {
  ASSERT_TRUE(ReplaceFile(path_, GoodFileBytes("d\tOld\t0\t10\n")));
  Copy a;
  a.Start(path_);
  fs::remove(path_);
  a.scores.AddRow("d\tAnn\t0\t500");
  ASSERT_TRUE(a.Save(path_));
  EXPECT_EQ(TableIn(path_), (std::vector<std::string>{"500 Ann", "10 Old"}));
}

}  // namespace
}  // namespace store
