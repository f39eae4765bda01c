// CXGenericGridExDemo: the board that plays by itself behind the pause
// banners. It ignores the mouse; whenever it is idle it plays a turn the
// way a player might: one of the turns that make a group (the hint's
// search, picked with the game's generator), never the turn that would
// put back the one it just played while another is there. When no turn
// makes a group but the stuck test still sees play, it makes a quiet turn
// instead, one that sets a group up if any does; after kQuietTurnLimit
// quiet turns in a row, or on a board judged stuck, it reports itself
// finished so that the screen deals a new one. Its turns never score.
#pragma once

#include <optional>
#include <vector>

#include "board/rules.h"
#include "board/xgrid_ex.h"

namespace board {

class CXGenericGridExDemo : public CXGenericGridEx {
 public:
  // Quiet turns in a row after which the demonstration gives up on a board
  // the stuck test cannot yet call stuck.
  static constexpr int32_t kQuietTurnLimit = 300;

  CXGenericGridExDemo(engine::OEngine* panel, const SpriteList* ballSet, const SpriteList* extraSet,
                      store::OConfig* config, std::string keyPrefix, int level, uint32_t gardenNumber = kNoGarden);
  ~CXGenericGridExDemo() override;

  void OnLButtonDown(int x, int y) override;
  void OnRButtonDown(int x, int y) override;
  void Tick(uint32_t elapsedMs) override;
  void OnMouseMove(int x, int y) override;
  bool IsFinished() override;

  bool pending = false;  // the demonstration found no turn it would play

  // The last turn played, how many turns in a row made no group, and the
  // boards those turns started from.
  std::optional<Move> lastMove;
  int32_t quietTurns = 0;
  std::vector<std::vector<int>> quietBoards;

 private:
  void PlayNextTurn();
  // A turn that makes no group but keeps play going: one that sets a group
  // up, else any; never the reversal of the last turn while another is
  // there.
  std::optional<Move> QuietTurn();
};

}  // namespace board
