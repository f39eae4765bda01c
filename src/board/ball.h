// CGenericBall: one ball of the board, a colour with two sprites (the ball
// and the backing drawn one depth step behind it). The ball owns its
// sprites, but while they are shown the panel holds them; the ball keeps
// plain pointers to both at all times and takes them back from the panel
// before it goes, so no sprite is ever deleted twice or left behind.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/clip.h"

namespace engine {
class OEngine;
}

namespace board {

class CGenericGrid;

class CGenericBall {
 public:
  // Copies of the two sprites (an empty clip stands in for a missing one).
  CGenericBall(CGenericGrid* owner, const graphics::OClip* ballSprite,
               const graphics::OClip* backingSprite, int32_t color);
  CGenericBall(const CGenericBall&) = delete;
  CGenericBall& operator=(const CGenericBall&) = delete;
  // Destroys both sprites; any still on a panel are taken off it first.
  ~CGenericBall();

  // Hands the ball sprite, then the backing, to `panel`. A sprite the panel
  // refuses (one whose file failed to load) stays with the ball, unseen.
  void PutOnPanel(engine::OEngine* panel);
  // Takes both sprites back from the panel, without destroying them.
  void TakeOffPanel();
  // Takes back a sprite the panel handed out by itself; false when it is
  // neither of this ball's.
  bool Reclaim(std::unique_ptr<graphics::OClip>& clip);

  graphics::OClip* ballClip = nullptr;     // never null
  graphics::OClip* backingClip = nullptr;  // never null
  int32_t color = 0;                       // 1 .. colour count - 1
  bool removalMark = false;  // visited by the flood fill, then: to be removed
  CGenericGrid* owner = nullptr;
  // The frame durations the board chose for the two sprites, before its
  // pace (grid.h) scales them.
  int ballFrameMs = 100;
  int backingFrameMs = 100;

 private:
  // Whichever sprite is not on a panel is held here.
  std::unique_ptr<graphics::OClip> heldBall_;
  std::unique_ptr<graphics::OClip> heldBacking_;
  engine::OEngine* panel_ = nullptr;  // where the sprites not held are
};

}  // namespace board
