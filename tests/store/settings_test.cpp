// The settings file: what a missing, foreign or damaged file reads as, the
// options' round trip, range checks, and keys of other names surviving.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/enciphered.h"
#include "store/files.h"
#include "store/keys.h"
#include "store/settings.h"

namespace store {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("VERNALIA_TEST_TMP");
    dir_ = fs::path(base ? base : fs::temp_directory_path().string()) /
           ("settings_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / kSettingsFileName;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  fs::path path_;
};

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
  tree.SetInt("stale", 1);
  EXPECT_FALSE(ReadSettingsFile(path_, tree)) << "missing";
  EXPECT_TRUE(tree.GetEntries().empty());

  ASSERT_TRUE(WriteEncipheredFile(path_, "Game={\nOptions={\nSound=1\n}\n}\n", kConfigKey));
  EXPECT_FALSE(ReadSettingsFile(path_, tree)) << "enciphered with another key";

  std::string bytes;
  ASSERT_TRUE(WriteEncipheredFile(path_, "Game.Options.Sound=1\n", kSettingsKey));
  ASSERT_TRUE(ReadFileBytes(path_, bytes));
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
    tree.SetText(kSavedGameKey, "gamelevel=1\n");
    OConfig reread;
    ASSERT_TRUE(reread.ParseText(SettingsText(tree))) << text;
    GameOptions o;
    EXPECT_TRUE(ReadOptions(reread, o)) << text;
    EXPECT_EQ(o.scoresTable, Sample().scoresTable) << text;
    EXPECT_EQ(o.level, 2) << text;
    EXPECT_EQ(reread.GetText(kSavedGameKey, std::string()), "gamelevel=1\n") << text;
  }
  OConfig tree;
  ASSERT_TRUE(tree.ParseText("Game.Options..save=1\nzz=1\n"));
  StoreOptions(Sample(), tree);
  OConfig reread;
  ASSERT_TRUE(reread.ParseText(SettingsText(tree)));
  EXPECT_EQ(reread.GetInt("zz", 0), 1) << "a foreign key that writes back stays";
}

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
  ASSERT_TRUE(tree.ParseText(
      "Game.Options.Sound=1\nGame.Options.Level=1\nGame.Options.Autosave=1\n"));
  EXPECT_FALSE(ReadOptions(tree, o));
}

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
    ReadOptions(tree, o);
    EXPECT_EQ(o.level, c.level) << c.text;
    EXPECT_EQ(o.soundVolume, c.soundVolume) << c.text;
    EXPECT_EQ(o.musicVolume, c.musicVolume) << c.text;
  }
  OConfig tree;
  tree.SetText("Game.Options.PlayerName", std::string(40, 'n'));
  GameOptions o;
  ReadOptions(tree, o);
  EXPECT_EQ(o.playerName, std::string(25, 'n'));
}

}  // namespace
}  // namespace store
