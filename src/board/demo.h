// CXGenericGridExDemo: the board that plays by itself behind the pause
// banners. It ignores the mouse; whenever it is idle it turns the first
// block (in row order, clockwise before counter-clockwise) whose quarter
// turn makes a group, and when there is none it reports itself finished
// so that the screen deals a new one. Its turns never score.
#pragma once

#include "board/xgrid_ex.h"

namespace board {

class CXGenericGridExDemo : public CXGenericGridEx {
 public:
  CXGenericGridExDemo(engine::OEngine* panel, const SpriteList* ballSet, const SpriteList* extraSet,
                      store::OConfig* config, std::string keyPrefix, int level, uint32_t gardenNumber = kNoGarden);
  ~CXGenericGridExDemo() override;

  void OnLButtonDown(int x, int y) override;
  void OnRButtonDown(int x, int y) override;
  void Tick(uint32_t elapsedMs) override;
  void OnMouseMove(int x, int y) override;
  bool IsFinished() override;

  bool pending = false;  // the search found no turn that makes a group

 private:
  void PlayNextTurn();
};

}  // namespace board
