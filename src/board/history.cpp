// The record of turns behind undo and redo.
#include "board/history.h"

#include <cstddef>

#include "board/xgrid_ex.h"

namespace board {

namespace {

// Keeps each turn as a pair of full snapshots, so going back or forward copies one of them onto
// the board. BeginTurn parks the state in pending_, and EndTurn pairs it with the state
// afterwards; without a pending start nothing is recorded. position_ splits turns_: entries below
// it are played, entries from it on can be redone. Undo and Redo both go through Restore, which
// also sets the bursts.
std::vector<uint8_t> Narrow(std::span<const int> colors) {
  // Colours stay below kMaxColorCount, so a byte each holds them.
  return std::vector<uint8_t>(colors.begin(), colors.end());
}

size_t SnapshotBytes(const BoardSnapshot& snapshot) {
  // Capacity, not size, is what the vectors occupy.
  return snapshot.cells.capacity() + snapshot.lastTurn.capacity();
}

}  // namespace

BoardSnapshot TakeSnapshot(const CXGenericGridEx& board, const ScreenCounters& screen) {
  BoardSnapshot snapshot;
  snapshot.cells = Narrow(board.CellColors());
  snapshot.lastTurn = Narrow(board.lastTurn);
  snapshot.score = board.score;
  snapshot.passCount = board.passCount;
  snapshot.cascadeCount = board.cascadeCount;
  snapshot.prompts = board.prompts;
  // The count is enough to cut back to this state; the marks a turn adds are kept in its Turn.
  snapshot.burstCount = static_cast<uint32_t>(board.bursts.size());
  snapshot.stuck = board.stuck;
  snapshot.scoringOn = board.scoringOn;
  snapshot.screen = screen;
  return snapshot;
}

bool CTurnHistory::BeginTurn(const CXGenericGridEx& board, const ScreenCounters& screen) {
  if (board.State() != BoardState::Idle) return false;
  pending_ = TakeSnapshot(board, screen);
  return true;
}

bool CTurnHistory::EndTurn(const CXGenericGridEx& board, const ScreenCounters& screen) {
  if (!pending_ || board.State() != BoardState::Idle) return false;
  Turn turn;
  turn.before = std::move(*pending_);
  // Moving out of the optional leaves it engaged, so it is reset by hand; a second EndTurn without
  // a new BeginTurn then returns false.
  pending_.reset();
  turn.after = TakeSnapshot(board, screen);
  // A click the board refused, or a turn of four balls of one colour.
  if (turn.after.cells == turn.before.cells && turn.after.score == turn.before.score) return false;
  for (size_t i = turn.before.burstCount; i < board.burstMarks.size(); ++i) turn.bursts.push_back(board.burstMarks[i]);
  // The redoable turns are cut only after the change test, so a refused click leaves them in
  // place.
  turns_.resize(position_);
  turns_.push_back(std::move(turn));
  ++position_;
  size_t dropped = 0;
  // Counts how many of the oldest turns must go, then erases them in one step. The list ends at
  // the turn just played, so position_ equals its size and cannot fall below 1.
  for (size_t bytes = Bytes(); bytes > byteLimit_ && turns_.size() - dropped > 1; ++dropped) {
    bytes -= TurnBytes(turns_[dropped]);
  }
  if (dropped > 0) {
    turns_.erase(turns_.begin(), turns_.begin() + static_cast<std::ptrdiff_t>(dropped));
    position_ -= dropped;
  }
  return true;
}

bool CTurnHistory::Restore(CXGenericGridEx& board, const BoardSnapshot& snapshot, uint32_t keptBursts,
                           std::span<const CXGenericGrid::BurstMark> bursts) {
  // The step that can refuse comes first, before any other field is written.
  if (!board.RestoreCells(std::vector<int>(snapshot.cells.begin(), snapshot.cells.end()))) return false;
  board.lastTurn.assign(snapshot.lastTurn.begin(), snapshot.lastTurn.end());
  board.score = snapshot.score;
  board.passCount = snapshot.passCount;
  board.cascadeCount = snapshot.cascadeCount;
  board.prompts = snapshot.prompts;
  board.stuck = snapshot.stuck;
  board.scoringOn = snapshot.scoringOn;
  board.RestoreBursts(keptBursts, bursts);
  return true;
}

bool CTurnHistory::Undo(CXGenericGridEx& board, ScreenCounters& screen) {
  if (!CanUndo() || board.State() != BoardState::Idle) return false;
  const Turn& turn = turns_[position_ - 1];
  if (!Restore(board, turn.before, turn.before.burstCount, {})) return false;
  --position_;
  // A start taken earlier no longer matches the board.
  pending_.reset();
  screen = turn.before.screen;
  return true;
}

bool CTurnHistory::Redo(CXGenericGridEx& board, ScreenCounters& screen) {
  if (!CanRedo() || board.State() != BoardState::Idle) return false;
  const Turn& turn = turns_[position_];
  // Bursts are cut to the count at the turn's start, then its own are added back.
  if (!Restore(board, turn.after, turn.before.burstCount, turn.bursts)) return false;
  ++position_;
  pending_.reset();
  screen = turn.after.screen;
  return true;
}

void CTurnHistory::Clear() {
  turns_.clear();
  position_ = 0;
  pending_.reset();
}

size_t CTurnHistory::TurnBytes(const Turn& turn) {
  return sizeof(Turn) + SnapshotBytes(turn.before) + SnapshotBytes(turn.after) +
         turn.bursts.capacity() * sizeof(CXGenericGrid::BurstMark);
}

size_t CTurnHistory::Bytes() const {
  // The list's spare room counts too: a turn's share of it at the least.
  size_t bytes = sizeof(*this) + (turns_.capacity() - turns_.size()) * sizeof(Turn);
  for (const Turn& turn : turns_) bytes += TurnBytes(turn);
  if (pending_) bytes += SnapshotBytes(*pending_);
  return bytes;
}

}  // namespace board
