// Any text as a saved game: read as a configuration tree and loaded into a
// small board. A tree the board takes must come back unchanged from
// SaveGame, and the board must then wake up and play (the demonstration's
// search picks the turns) without fault; a tree it refuses must leave the
// board exactly as it was.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/rules.h"
#include "harness.h"
#include "replay.h"
#include "store/config.h"

namespace {

constexpr int kWidth = 4;
constexpr int kHeight = 3;

store::OConfig& BoardConfig() {
  static store::OConfig config = [] {
    sim::ReplayScript script;
    script.width = kWidth;
    script.height = kHeight;
    script.colors = 5;
    script.groupSize = 3;
    script.startScore = 10;
    script.scoreStep = 5;
    return sim::ReplayConfig(script);
  }();
  return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static sim::BoardHarness harness;
  store::OConfig tree;
  tree.ParseText(std::string_view(reinterpret_cast<const char*>(data), size));
  board::CXGenericGridEx& board = harness.BuildGame(BoardConfig(), sim::kReplayPrefix, 1, 1000);
  const std::vector<int> dealt = board.CellColors();
  const std::vector<int32_t> values = tree.GetIntList("gamesave.lastturnballs", ' ');

  if (!board.LoadGame(&tree)) {
    if (board.CellColors() != dealt || board.passCount != 0) __builtin_trap();
    return 0;
  }
  store::OConfig saved;
  board.SaveGame(&saved);
  const std::vector<int32_t> kept(values.begin(), values.begin() + kWidth * kHeight);
  if (saved.GetIntList("gamesave.lastturnballs", ' ') != kept) __builtin_trap();
  // The pass count comes back as read, brought within what a game can reach.
  const int32_t passes = std::clamp(tree.GetInt("gamesave.tc", 0), 0, kWidth * kHeight);
  if (saved.GetInt("gamesave.tc", -1) != passes) __builtin_trap();
  // The garden number goes back in its plain form, or not at all when the
  // tree named none.
  const std::string number = saved.GetText("gamesave.garden", std::string());
  if (board.GardenNumber() == board::kNoGarden ? !number.empty()
                                                : number != std::to_string(board.GardenNumber())) {
    __builtin_trap();
  }

  if (!harness.TickUntilIdle(100)) __builtin_trap();
  for (int turn = 0; turn < 3; ++turn) {
    const auto move = board::FindScoringMove(board.CellColors(), kWidth, kHeight, board.groupSize);
    if (!move) break;
    harness.PressTurn(move->topLeft, move->clockwise);
    if (!harness.TickUntilIdle(20000)) __builtin_trap();
  }
  return 0;
}
