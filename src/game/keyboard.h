// Keyboard play on the game screen: a block cursor the arrow keys move
// over the board. The cursor only ever names blocks; turning one goes
// through the board's own mouse handlers at a point inside the block, so
// the keyboard makes exactly the selections (and the same highlight) the
// mouse makes and cannot bend a rule.
#pragma once

#include <span>

#include "board/rules.h"

namespace game {

// Key numbers of keyboard play.
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyN = 'N';
inline constexpr int kKeyP = 'P';
inline constexpr int kKeyS = 'S';

// A block by the column and row of its top-left cell.
struct BlockCursor {
  int column = -1;
  int row = -1;
  bool Set() const { return column >= 0 && row >= 0; }
};

// The point the mouse would hover to choose this block: the corner its
// four cells share, which the board's selection maps back to this block.
void BlockPoint(const board::Geometry& g, BlockCursor cursor, int& x, int& y);

// Whether the block lies on the board and its four cells hold balls.
bool PlayableAt(const board::Geometry& g, std::span<const int> colors, BlockCursor cursor);

// The playable block nearest the board's centre; unset when none is.
BlockCursor CentreBlock(const board::Geometry& g, std::span<const int> colors);

// The first playable block met stepping from `from` in the direction
// (dx, dy), looking ever wider to both sides at each step, so that holes
// left by cleared groups are jumped; `from` itself when there is none. An
// unset or off-board `from` gives CentreBlock.
BlockCursor NextBlock(const board::Geometry& g, std::span<const int> colors, BlockCursor from,
                      int dx, int dy);

// `cursor` when playable, else the playable block nearest it (unset when
// the board has none).
BlockCursor NearestBlock(const board::Geometry& g, std::span<const int> colors, BlockCursor cursor);

}  // namespace game
