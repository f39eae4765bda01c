// One ball: its two sprites and who holds them.
#include "board/ball.h"

#include "engine/engine.h"

namespace board {

namespace {

// Moves ownership of two sprites back and forth between a ball and a panel. A null held pointer
// means the panel has that sprite, while the plain pointers go on naming both, which is how
// take-back and reclaim recognise them. The destructor takes back first.
std::unique_ptr<graphics::OClip> CopyOf(const graphics::OClip* sprite) {
  if (!sprite) return std::make_unique<graphics::OClip>();
  return std::make_unique<graphics::OClip>(*sprite, 0);
}

}  // namespace

CGenericBall::CGenericBall(CGenericGrid* grid, const graphics::OClip* ballSprite,
                           const graphics::OClip* backingSprite, int32_t ballColor)
    : color(ballColor), owner(grid), heldBall_(CopyOf(ballSprite)), heldBacking_(CopyOf(backingSprite)) {
  ballClip = heldBall_.get();
  backingClip = heldBacking_.get();
}

CGenericBall::~CGenericBall() { TakeOffPanel(); }

void CGenericBall::PutOnPanel(engine::OEngine* panel) {
  if (!panel) return;
  TakeOffPanel();
  panel_ = panel;
  if (engine::OEngine::Accepts(*heldBall_)) panel->AddClip(std::move(heldBall_));
  if (engine::OEngine::Accepts(*heldBacking_)) panel->AddClip(std::move(heldBacking_));
}

void CGenericBall::TakeOffPanel() {
  if (!panel_) return;
  // A refused sprite is still held, so it is not looked for on the panel.
  if (!heldBall_) heldBall_ = panel_->RemoveClip(ballClip, false);
  if (!heldBacking_) heldBacking_ = panel_->RemoveClip(backingClip, false);
  panel_ = nullptr;
}

bool CGenericBall::Reclaim(std::unique_ptr<graphics::OClip>& clip) {
  if (!clip) return false;
  if (clip.get() == ballClip && !heldBall_) {
    heldBall_ = std::move(clip);
  } else if (clip.get() == backingClip && !heldBacking_) {
    heldBacking_ = std::move(clip);
  } else {
    return false;
  }
  // With one sprite still out the panel is remembered, so that a later take-off can reach it.
  if (heldBall_ && heldBacking_) panel_ = nullptr;
  return true;
}

}  // namespace board
