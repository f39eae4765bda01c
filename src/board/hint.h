// The turn search on a board as it stands, one piece of code for the
// player's hint and for the demonstration board: which block turns, which
// way, so that a group forms at once; and, when none does, which turns set
// one up. Nothing here plays a turn.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/rules.h"

namespace board {

class CXGenericGridEx;

// Every turn of the board that makes a group at once, in the move
// search's order (ScanScoringMoves); none unless the board is idle.
std::vector<Move> ScoringTurns(const CXGenericGridEx& board);

// One turn that makes a group at once: the `choice`-th of ScoringTurns,
// counted round, passing over `avoid` while another turn is there. None
// when no turn makes a group or the board is not idle. The block it turns
// is BlockAt(board.width, move.topLeft).
std::optional<Move> FindScoringTurn(const CXGenericGridEx& board, uint32_t choice = 0,
                                    std::optional<Move> avoid = std::nullopt);

// The turns after which some turn makes a group at once, in row order,
// clockwise first; none unless the board is idle.
std::vector<Move> SettingUpTurns(const CXGenericGridEx& board);

}  // namespace board
