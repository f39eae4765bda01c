// Shared set-up of the board tests: the headless runner of vernalia-sim
// (a panel with the game's 30 ms tick and in-memory sprites), and small
// configurations for hand-made boards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/xgrid.h"
#include "harness.h"
#include "platform/headless.h"
#include "replay.h"
#include "store/config.h"
#include "store/files.h"

namespace board_test {

// The configuration of a replay board: level 1, 44-pixel cells at the
// origin, under the group "board".
inline store::OConfig SmallConfig(int width, int height, int colors, int groupSize, int startScore = 10,
                                  int scoreStep = 5) {
  sim::ReplayScript script;
  script.width = width;
  script.height = height;
  script.colors = colors;
  script.groupSize = groupSize;
  script.startScore = startScore;
  script.scoreStep = scoreStep;
  return sim::ReplayConfig(script);
}

// The draft configuration's board: 12 x 11 cells of 44 pixels at (68, 48).
inline store::OConfig GameConfig(int colors, int groupSize = 3, const char* prefix = "g") {
  store::OConfig config;
  const std::string p = prefix;
  config.SetInt(p + ".left", 68);
  config.SetInt(p + ".top", 48);
  config.SetInt(p + ".width", 12);
  config.SetInt(p + ".height", 11);
  config.SetInt(p + ".gridwidth", 44);
  config.SetInt(p + ".gridheight", 44);
  config.SetInt(p + ".linelen", groupSize);
  config.SetInt(p + ".colors", colors);
  config.SetInt(p + ".collectionsize", 1);
  config.SetInt(p + ".start_s", 10);
  config.SetInt(p + ".delta_s", 5);
  config.SetInt("effectgroup", 1);
  return config;
}

// The configuration the game ships (data/vernalia.cfg.txt, before it is
// enciphered); empty, with a test failure, when it cannot be read.
inline store::OConfig ShippedConfig() {
  store::OConfig config;
  std::string text;
  EXPECT_TRUE(store::ReadFileBytes(std::string(VERNALIA_SOURCE_DIR) + "/data/vernalia.cfg.txt", text));
  EXPECT_TRUE(config.ParseText(text));
  return config;
}

// The configuration groups of the three difficulties.
inline constexpr const char* kDifficultyGroups[] = {"xgenericex_novice", "xgenericex_expert",
                                                    "xgenericex_master"};

// A saved-game tree holding `cells` and `passes`.
inline store::OConfig SavedTree(const std::vector<int32_t>& cells, int passes = 0) {
  store::OConfig tree;
  tree.SetIntList("gamesave.lastturnballs", cells, ' ');
  tree.SetInt("gamesave.tc", passes);
  return tree;
}

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset(1000);
    board::Wind() = 0.01;
    ASSERT_TRUE(harness.ok());
  }

  // A level-1 replay board holding `cells`, awake and idle.
  board::CXGenericGridEx& Loaded(int width, int height, int colors, int groupSize,
                                 const std::vector<int32_t>& cells, int startScore = 10, int scoreStep = 5) {
    config = SmallConfig(width, height, colors, groupSize, startScore, scoreStep);
    board::CXGenericGridEx& board = harness.BuildGame(config, sim::kReplayPrefix, 1, 1000);
    store::OConfig tree = SavedTree(cells);
    EXPECT_TRUE(board.LoadGame(&tree));
    EXPECT_TRUE(harness.TickUntilIdle(1000));
    return board;
  }

  // Ticks until the board is idle, failing the test if it never is.
  void Settle(int64_t limit = 100000) { ASSERT_TRUE(harness.TickUntilIdle(limit)); }

  store::OConfig config;
  sim::BoardHarness harness;
};

}  // namespace board_test
