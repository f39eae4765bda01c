// CTurnHistory: undo and redo of the player's turns. At the start of each
// turn it takes down everything a turn can change on the board (the
// colours, the score, the pass count, the cascade count, the free turns,
// the stuck judgement, the saved game's snapshot, the bursts in the tray)
// together with counters of the screen's own; when the turn and its whole
// cascade are over it takes them down again. Undo puts back the state the
// last turn started from, redo the state it ended in, both at once and
// without replaying anything. A new turn after an undo drops the turns
// that could have been redone. The history keeps within a memory budget:
// past it, the oldest turns can no longer be taken back.
//
// The screen wires it like this: BeginTurn just before it hands a click
// (or key) that may turn a block to the board, EndTurn when the board is
// idle again after it was busy, Clear on every new board. Undo and redo
// work only on an idle board: while balls move they return false and do
// nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "board/xgrid.h"

namespace board {

class CXGenericGridEx;

// Counters the screen keeps beside the board and wants back with it. The
// history never reads them; the screen decides what they mean.
struct ScreenCounters {
  int64_t shownScore = 0;
  int64_t turnsPlayed = 0;
  std::array<int64_t, 2> more{};

  bool operator==(const ScreenCounters&) const = default;
};

// The board as it stood, idle, between two turns.
struct BoardSnapshot {
  std::vector<uint8_t> cells;     // colour per cell, 0 for an empty one
  std::vector<uint8_t> lastTurn;  // the saved game's snapshot
  int32_t score = 0;
  int32_t passCount = 0;
  int32_t cascadeCount = 0;
  int32_t prompts = 0;
  uint32_t burstCount = 0;
  bool stuck = false;
  bool scoringOn = false;
  ScreenCounters screen;

  bool operator==(const BoardSnapshot&) const = default;
};

// What `board` holds now, with the screen's counters.
BoardSnapshot TakeSnapshot(const CXGenericGridEx& board, const ScreenCounters& screen);

class CTurnHistory {
 public:
  // What the history may hold, in bytes (see Bytes): on the game's board a
  // turn takes about a kilobyte, so about a thousand turns stay undoable.
  static constexpr size_t kDefaultByteLimit = size_t{1} << 20;

  explicit CTurnHistory(size_t byteLimit = kDefaultByteLimit) : byteLimit_(byteLimit) {}

  // Takes down the board as the coming turn finds it; false, and nothing
  // taken, unless the board is idle. A later BeginTurn replaces it.
  bool BeginTurn(const CXGenericGridEx& board, const ScreenCounters& screen);
  // Records the turn that began: true when the board, idle again, differs
  // from how the turn found it. The turns an undo left for redo go, and
  // the oldest turns while the history holds more than its limit (the
  // newest always stays).
  bool EndTurn(const CXGenericGridEx& board, const ScreenCounters& screen);

  // The last turn taken back whole; `screen` gets the counters it started
  // with. False, and nothing changed, when there is none or the board is
  // not idle.
  bool Undo(CXGenericGridEx& board, ScreenCounters& screen);
  // The last turn taken back played again, at once; `screen` gets the
  // counters it ended with. False, and nothing changed, when there is none
  // or the board is not idle.
  bool Redo(CXGenericGridEx& board, ScreenCounters& screen);

  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ < turns_.size(); }
  // Turns recorded, and how many of them are played (the rest can be
  // redone).
  size_t Turns() const { return turns_.size(); }
  size_t Played() const { return position_; }
  void Clear();

  // The memory the history holds, in bytes.
  size_t Bytes() const;

 private:
  struct Turn {
    BoardSnapshot before;
    BoardSnapshot after;
    std::vector<CXGenericGrid::BurstMark> bursts;  // the bursts the turn added
  };

  // What one recorded turn holds, in bytes.
  static size_t TurnBytes(const Turn& turn);
  // Puts the board back to `snapshot`: of the bursts, the first
  // `keptBursts` stay and `bursts` are added after them. False, and
  // nothing changed, when the snapshot does not fit the board.
  static bool Restore(CXGenericGridEx& board, const BoardSnapshot& snapshot, uint32_t keptBursts,
                      std::span<const CXGenericGrid::BurstMark> bursts);

  size_t byteLimit_;
  std::vector<Turn> turns_;
  size_t position_ = 0;
  std::optional<BoardSnapshot> pending_;
};

}  // namespace board
