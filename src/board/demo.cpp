// The self-playing demonstration board.
#include "board/demo.h"

namespace board {

CXGenericGridExDemo::CXGenericGridExDemo(engine::OEngine* targetPanel, const SpriteList* ballSprites,
                                         const SpriteList* extraSprites, store::OConfig* configuration,
                                         std::string keyPrefix, int boardLevel,
                                         uint32_t gardenNumber)
    : CXGenericGridEx(targetPanel, ballSprites, extraSprites, configuration, std::move(keyPrefix),
                      boardLevel, gardenNumber) {
  pending = false;
}

CXGenericGridExDemo::~CXGenericGridExDemo() = default;

void CXGenericGridExDemo::OnLButtonDown(int, int) {}
void CXGenericGridExDemo::OnRButtonDown(int, int) {}
void CXGenericGridExDemo::OnMouseMove(int, int) {}
bool CXGenericGridExDemo::IsFinished() { return pending; }

void CXGenericGridExDemo::Tick(uint32_t elapsedMs) {
  CXGenericGrid::Tick(elapsedMs);
  if (State() == BoardState::Idle) PlayNextTurn();
}

void CXGenericGridExDemo::PlayNextTurn() {
  const std::optional<Move> move = FindScoringMove(CellColors(), width, height, groupSize);
  if (!move) {
    pending = true;
    return;
  }
  block = BlockAt(width, move->topLeft);
  blockStored = true;
  if (move->clockwise) {
    StartTurnClockwise();
  } else {
    StartTurnCounter();
  }
}

}  // namespace board
