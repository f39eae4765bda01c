// The self-playing demonstration board.
#include "board/demo.h"

#include <algorithm>
#include <vector>

#include "board/hint.h"
#include "graphics/random.h"

namespace board {

// Plays a board with nobody at the mouse. Each tick lets the base class advance the board, and
// once that is idle picks the next turn: a scoring one if there is any, else a quiet one leading
// to a board this run has not shown. The chosen block and move are stored before the turn starts.
// Finding neither sets the flag that IsFinished reports and that stops further picking.
CXGenericGridExDemo::CXGenericGridExDemo(engine::OEngine* targetPanel, const SpriteList* ballSprites,
                                         const SpriteList* extraSprites, store::OConfig* configuration,
                                         std::string keyPrefix, int boardLevel, uint32_t gardenNumber)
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
  if (State() == BoardState::Idle && !pending) PlayNextTurn();
}

std::optional<Move> CXGenericGridExDemo::QuietTurn() {
  std::vector<Move> turns = SettingUpTurns(*this);
  if (turns.empty()) turns = PlayableMoves(CellColors(), width, height);
  // Never back to a board this run of quiet turns has already shown
  // (turning the last block back, or a block of two diagonal pairs the
  // same way again), so that the run wanders instead of circling.
  std::vector<int> work = CellColors();
  std::vector<Move> fresh;
  for (const Move& move : turns) {
    const Block b = BlockAt(width, move.topLeft);
    // Each turn is tried on the one working copy and undone below, so every candidate starts from
    // the same colours.
    TurnBlock(work, b, move.clockwise);
    if (std::find(quietBoards.begin(), quietBoards.end(), work) == quietBoards.end()) fresh.push_back(move);
    TurnBlock(work, b, !move.clockwise);
  }
  if (fresh.empty()) return std::nullopt;
  return fresh[static_cast<size_t>(graphics::Rand()) % fresh.size()];
}

void CXGenericGridExDemo::PlayNextTurn() {
  const std::optional<Move> back = lastMove ? std::optional<Move>(lastMove->Reversed()) : std::nullopt;
  std::optional<Move> move = FindScoringTurn(*this, static_cast<uint32_t>(graphics::Rand()), back);
  if (move) {
    quietTurns = 0;
    // A scoring turn ends the quiet run, so its count and its boards start over.
    quietBoards.clear();
  } else if (quietTurns < kQuietTurnLimit && !StuckTest()) {
    // Recorded before the search, so that a turn leaving every colour as it was does not pass as
    // fresh.
    quietBoards.push_back(CellColors());
    move = QuietTurn();
    ++quietTurns;
  }
  if (!move) {
    pending = true;
    return;
  }
  block = BlockAt(width, move->topLeft);
  blockStored = true;
  lastMove = move;
  if (move->clockwise) {
    StartTurnClockwise();
  } else {
    StartTurnCounter();
  }
}

}  // namespace board
