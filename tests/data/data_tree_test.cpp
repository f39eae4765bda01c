// Checks on the data tree the build wrote into the folder the game runs
// from: the configuration, the sound effects and the music, read the way
// the game reads them. Each catches a fault the game would meet at run
// time: an exit at start-up, a hang or crash while dealing, a silent or
// noisy effect, a silent game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "board/rules.h"
#include "data_tree.h"
#include "harness.h"
#include "midi_reader.h"
#include "store/config.h"
#include "store/enciphered.h"
#include "store/files.h"
#include "store/keys.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGroups[] = {"xgenericex_novice", "xgenericex_expert", "xgenericex_master"};

class DataTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_data::DataTree();
    if (root_.empty()) GTEST_SKIP() << "this build makes no data tree";
    if (!fs::is_directory(root_)) GTEST_SKIP() << "the data tree " << root_ << " has not been built";
  }

  // The configuration as the game reads it; fails the test when it cannot.
  bool LoadConfig(store::OConfig& config, std::string* text = nullptr) {
    std::string plain;
    if (!store::ReadEncipheredFile(root_ / "vernalia.cfg", plain, store::kConfigKey)) {
      ADD_FAILURE() << "vernalia.cfg does not decipher with the game's key";
      return false;
    }
    if (text) *text = plain;
    EXPECT_TRUE(config.ParseText(plain)) << "vernalia.cfg: syntax error";
    return true;
  }

  fs::path root_;
};

// Names as the folder lists them, so that a case difference shows even on
// a file system that ignores case.
bool HasEntry(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename().string() == name) return true;
  }
  return false;
}

TEST_F(DataTree, ShippedPathsExistWithExactCase) {
  for (const char* path : {"vernalia.cfg", "wav", "wav/i0.wav", "wav/i1.wav", "music"}) {
    const fs::path p(path);
    EXPECT_TRUE(HasEntry(root_ / p.parent_path(), p.filename().string())) << path;
  }
}

TEST_F(DataTree, ConfigurationIsTheCurrentSourceEndingWithALineFeed) {
  store::OConfig config;
  std::string text, source;
  if (!LoadConfig(config, &text)) return;
  ASSERT_TRUE(store::ReadFileBytes(fs::path(VERNALIA_SOURCE_DIR) / "data/vernalia.cfg.txt", source));
  EXPECT_EQ(text, source) << "vernalia.cfg is older than data/vernalia.cfg.txt";
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(DataTree, ConfigurationHoldsEveryKeyInRange) {
  store::OConfig config;
  if (!LoadConfig(config)) return;
  for (const char* key : {"effectgroup", "dy", "dalpha"}) {
    config.GetInt(key, 0);
    EXPECT_FALSE(config.Failed()) << key << " missing";
  }
  const int effectGroup = config.GetInt("effectgroup", -1);
  EXPECT_TRUE(effectGroup == 0 || effectGroup == 1) << "effectgroup " << effectGroup;

  for (const char* group : kGroups) {
    const std::string g = std::string(group) + ".";
    for (const char* key : {"left", "top", "width", "height", "gridwidth", "gridheight", "prompts", "linelen",
                            "colors", "collectionsize", "dcollectionsize", "bonusrisk", "dbonusrisk",
                            "bonusrisksteps", "start_s", "delta_s", "delda_ls"}) {
      config.GetReal(g + key, 0);
      EXPECT_FALSE(config.Failed()) << g + key << " missing (the game would read 0)";
    }
    const board::BoardSettings s = board::ReadBoardSettings(config, group, 1);
    std::string problem;
    EXPECT_TRUE(board::CheckBoardSettings(s, &problem)) << problem;
    // Clear of the title bar, the command column, the harvest tray and the
    // pause banners.
    EXPECT_GE(s.left, 60) << group;
    EXPECT_LE(s.left + s.width * s.cellWidth, 600) << group;
    EXPECT_GE(s.top, 40) << group;
    EXPECT_LE(s.top + s.height * s.cellHeight, 540) << group;
    EXPECT_GE(s.colorCount, 4) << group << ": with fewer colours in play the deal searches for long";
    EXPECT_LE(s.colorCount, 9) << group;
    EXPECT_GE(s.groupSize, 2) << group;
    EXPECT_EQ(s.prompts, 0) << group << ": the free-turn button would turn an unchecked block";
    EXPECT_GE(s.collectionSize, 1) << group;
    EXPECT_GE(s.startScore, 1) << group;
    EXPECT_GE(s.scoreStep, 0) << group;
  }
  // The board tray is one picture behind every difficulty.
  const board::BoardSettings first = board::ReadBoardSettings(config, kGroups[0], 1);
  for (const char* group : kGroups) {
    const board::BoardSettings s = board::ReadBoardSettings(config, group, 1);
    EXPECT_EQ(std::tie(s.left, s.top, s.width, s.height, s.cellWidth, s.cellHeight),
              std::tie(first.left, first.top, first.width, first.height, first.cellWidth, first.cellHeight))
        << group << " has a board geometry of its own";
  }
}

TEST_F(DataTree, EveryDifficultyDealsFullBoardsWithoutGroups) {
  store::OConfig config;
  if (!LoadConfig(config)) return;
  sim::BoardHarness harness;
  ASSERT_TRUE(harness.ok());
  for (const char* group : kGroups) {
    for (uint64_t clock : {1u, 977u, 123456u}) {
      board::CXGenericGridEx& board = harness.BuildGame(config, group, 1, clock);
      const std::vector<int> cells = board.CellColors();
      ASSERT_EQ(static_cast<int>(cells.size()), board.width * board.height) << group;
      EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), [&](int c) { return c >= 1 && c < board.colorCount; }))
          << group << " clock " << clock << ": an empty cell or a colour out of play";
      EXPECT_EQ(board::FirstGroupCell(cells, board.width, board.height, board.colorCount, board.groupSize), -1)
          << group << " clock " << clock << ": the deal left a group";
      EXPECT_TRUE(board::FindScoringMove(cells, board.width, board.height, board.groupSize).has_value())
          << group << " clock " << clock << ": a new board without a single scoring turn";
    }
  }
}

uint32_t Le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

struct WaveCase {
  const char* path;
  double minMs, maxMs;
};

TEST_F(DataTree, WavesAreCanonicalShortAndLevelled) {
  for (const WaveCase& c : {WaveCase{"wav/i0.wav", 30, 80}, WaveCase{"wav/i1.wav", 300, 700}}) {
    SCOPED_TRACE(c.path);
    std::string b;
    ASSERT_TRUE(store::ReadFileBytes(root_ / c.path, b));
    ASSERT_GE(b.size(), 46u);
    // The player reads the format at byte 20 and the length at byte 40,
    // and takes the samples from byte 44, without looking for chunks.
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(b, 16, 4), 16u);
    EXPECT_EQ(Le(b, 20, 2), 1u) << "not PCM";
    const uint32_t channels = Le(b, 22, 2), rate = Le(b, 24, 4), align = Le(b, 32, 2), bits = Le(b, 34, 2);
    EXPECT_EQ(channels, 1u);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(bits, 16u);
    EXPECT_EQ(align, channels * bits / 8);
    EXPECT_EQ(Le(b, 28, 4), rate * align);
    EXPECT_EQ(b.substr(36, 4), "data");
    const uint32_t length = Le(b, 40, 4);
    ASSERT_EQ(b.size(), 44u + length) << "anything but one data chunk after the header";
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length % align, 0u);

    const size_t count = length / 2;
    const double ms = 1000.0 * count / rate;
    EXPECT_GE(ms, c.minMs);
    EXPECT_LE(ms, c.maxMs);
    int peak = 0;
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int16_t>(Le(b, 44 + 2 * i, 2))));
    const double peakDb = 20 * std::log10(peak / 32768.0);
    EXPECT_NEAR(peakDb, -3, 1);
    // Faded in and out: no click at either end.
    EXPECT_LT(std::abs(static_cast<int16_t>(Le(b, 44, 2))), 100);
    EXPECT_LT(std::abs(static_cast<int16_t>(Le(b, 44 + 2 * (count - 1), 2))), 100);
  }
}

TEST_F(DataTree, MusicHoldsOnlyPlayablePieces) {
  int pieces = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root_ / "music", ec)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    // Plain lower-case names: the folder is searched for "*.mid" and the
    // path is handed to the sequencer inside quotes.
    EXPECT_TRUE(name.size() > 4 && name.ends_with(".mid")) << "not found by the game's *.mid search";
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char ch) {
      return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.';
    }));
    std::string bytes, error;
    ASSERT_TRUE(store::ReadFileBytes(entry.path(), bytes));
    data_test::MidiSummary midi;
    ASSERT_TRUE(data_test::ReadMidi(bytes, midi, error)) << error;
    EXPECT_TRUE(midi.format == 0 || midi.format == 1) << "format " << midi.format;
    EXPECT_GT(midi.notes, 0);
    EXPECT_FALSE(midi.masterVolume) << "sets the master volume";
    // Pieces restart whenever the window comes back into focus: no long
    // silence at the start, and a length that suits the garden.
    EXPECT_GE(midi.firstNoteSeconds, 0);
    EXPECT_LT(midi.firstNoteSeconds, 2);
    EXPECT_GE(midi.seconds, 90);
    EXPECT_LE(midi.seconds, 180);
    ++pieces;
  }
  EXPECT_GE(pieces, 1) << "no music: the game stays silent";
}

}  // namespace
