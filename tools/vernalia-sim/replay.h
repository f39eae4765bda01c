// Replays: a hand-made board and a list of turns, written as a
// configuration text, played through a real board on the headless runner.
//
//   board = {
//   	width=4
//   	height=4
//   	colors=4           // colours in play are 1 .. colors - 1
//   	linelen=3
//   	start_s=10
//   	delta_s=5
//   	cells=[1 2 3 1 ...] // width * height values in cell order, 0 for empty
//   	moves="cw 0 ccw 5" // a direction and the block's top-left cell, per turn
//   }
//
// The board is a level-1 board with 44-pixel cells at the panel's origin;
// every other key is 0, except a collection size that is never reached.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/config.h"

namespace sim {

class BoardHarness;

inline constexpr char kReplayPrefix[] = "board";
inline constexpr int kReplayCellSize = 44;

struct ReplayMove {
  bool clockwise = true;
  int topLeft = 0;
};

struct ReplayScript {
  int width = 0;
  int height = 0;
  int colors = 0;
  int groupSize = 0;
  int startScore = 0;
  int scoreStep = 0;
  std::vector<int32_t> cells;
  std::vector<ReplayMove> moves;
};

// Reads and checks a replay text. False with `error` naming the key and
// the problem ("board.cells: 15 values, but width x height is 16").
bool ParseReplay(std::string_view text, ReplayScript& script, std::string& error);

// The configuration the replay board is built from, under kReplayPrefix.
store::OConfig ReplayConfig(const ReplayScript& script);

// What the board shows after one turn has come to rest.
struct MoveResult {
  std::vector<int> cells;
  int32_t score = 0;
  int32_t passes = 0;  // collapse passes so far
  bool stuck = false;  // IsFinished
};

// {"cells": [...], "score": N, "passes": N, "stuck": BOOL}
std::string MoveResultJson(const MoveResult& result);

// Builds the board, loads the cells, lets it wake up, then plays each move
// and hands over the board as it rests after it. False with `error` when
// the board refuses the cells or does not come to rest within
// `tickLimit` ticks.
bool RunReplay(BoardHarness& harness, const ReplayScript& script,
               const std::function<void(const MoveResult&)>& onMove, std::string& error,
               int64_t tickLimit = 1000000);

}  // namespace sim
