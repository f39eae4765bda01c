// The turn search shared by the hint and the demonstration.
#include "board/hint.h"

#include <algorithm>

#include "board/xgrid_ex.h"

namespace board {

namespace {

// Searches a copy of the board's colours, so the board itself stays as it is. Each search passes
// this test, directly or through ScoringTurns, and a busy or invalid board yields no turns.
bool Searchable(const CXGenericGridEx& board) { return board.IsValid() && board.State() == BoardState::Idle; }

}  // namespace

std::vector<Move> ScoringTurns(const CXGenericGridEx& board) {
  if (!Searchable(board)) return {};
  return ScoringMoves(board.CellColors(), board.width, board.height, board.groupSize);
}

std::optional<Move> FindScoringTurn(const CXGenericGridEx& board, uint32_t choice, std::optional<Move> avoid) {
  std::vector<Move> turns = ScoringTurns(board);
  // A lone turn is kept even when it is the one to avoid.
  if (avoid && turns.size() > 1) std::erase(turns, *avoid);
  if (turns.empty()) return std::nullopt;
  // With 3 turns, choice 7 gives index 1.
  return turns[choice % turns.size()];
}

std::vector<Move> SettingUpTurns(const CXGenericGridEx& board) {
  std::vector<Move> turns;
  if (!Searchable(board)) return turns;
  std::vector<int> work = board.CellColors();
  for (const Move& move : PlayableMoves(work, board.width, board.height)) {
    const Block block = BlockAt(board.width, move.topLeft);
    TurnBlock(work, block, move.clockwise);
    if (FindScoringMove(work, board.width, board.height, board.groupSize)) turns.push_back(move);
    // The opposite turn restores work, so the next move starts from the board's own colours.
    TurnBlock(work, block, !move.clockwise);
  }
  return turns;
}

}  // namespace board
