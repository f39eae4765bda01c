// Runs a board without a window, the way the game screen drives one: a
// panel on the headless backend with the game's 30 ms tick, the in-memory
// sprites, and each tick the panel's (moving and animating the sprites)
// followed by the board's. The replay and play commands and the board
// tests all go through here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/demo.h"
#include "board/xgrid_ex.h"
#include "engine/engine.h"
#include "engine/window.h"
#include "sprites.h"

namespace store {
class OConfig;
}

namespace sim {

inline constexpr uint32_t kTickMs = 30;

class BoardHarness {
 public:
  // `ok()` is false when the sprites could not be made.
  BoardHarness(int cellWidth = 44, int cellHeight = 44);
  ~BoardHarness();
  BoardHarness(const BoardHarness&) = delete;
  BoardHarness& operator=(const BoardHarness&) = delete;

  bool ok() const { return ok_; }

  // Deletes the board (and its panel) and builds a new one on a fresh
  // panel, with the clock at `clockMs`, dealt from `gardenNumber` or,
  // without one, from the number the board takes from the clock: the same
  // clock deals the same board.
  board::CXGenericGridEx& BuildGame(store::OConfig& config, const std::string& prefix, int level,
                                    uint64_t clockMs, uint32_t gardenNumber = board::kNoGarden);
  board::CXGenericGridExDemo& BuildDemo(store::OConfig& config, const std::string& prefix,
                                        uint64_t clockMs, uint32_t gardenNumber = board::kNoGarden);
  // Deletes the board; the panel stays, with what the board left on it.
  void DeleteBoard();

  board::CXGenericGridEx* Board() { return board_.get(); }
  engine::OEngine& Panel() { return *panel_; }
  const BoardSprites& Sprites() const { return sprites_; }

  // One game tick: the panel, then the board (if any).
  void Tick();
  // Ticks until the board is idle (at once when it is). False when it is
  // still busy after `limit` ticks.
  bool TickUntilIdle(int64_t limit);
  // Presses the mouse button over the grid corner in the middle of the
  // block whose top-left cell is `topLeft`: the left button turns it
  // clockwise, the right one counter-clockwise.
  void PressTurn(int topLeft, bool clockwise);
  // Where that corner is, in panel pixels.
  void BlockCorner(int topLeft, int& x, int& y) const;

  // Board ticks so far.
  int64_t Ticks() const { return ticks_; }

 private:
  void NewPanel(uint64_t clockMs);

  bool ok_ = false;
  OWindow window_;
  BoardSprites sprites_;
  std::unique_ptr<engine::OEngine> panel_;
  std::unique_ptr<board::CXGenericGridEx> board_;
  int64_t ticks_ = 0;
};

// A harness sized for the board group `prefix` of `config` at level 1;
// null, with `error` saying why, when the group is unusable or the sprites
// could not be made.
std::unique_ptr<BoardHarness> HarnessFor(store::OConfig& config, const std::string& prefix,
                                         std::string& error);

}  // namespace sim
