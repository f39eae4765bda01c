// Keyboard play on the game screen: a block cursor the arrow keys move
// over the board. The cursor only ever names blocks; turning one goes
// through the board's own mouse handlers at a point inside the block, so
// the keyboard makes exactly the selections (and the same highlight) the
// mouse makes and cannot bend a rule.
#pragma once

#include <span>

#include "board/rules.h"
#include "platform/keys.h"

namespace game {

// Keys of keyboard play.
using platform::kKeyDown;
using platform::kKeyEnter;
using platform::kKeyEscape;
using platform::kKeyLeft;
using platform::kKeyN;
using platform::kKeyP;
using platform::kKeyS;
using platform::kKeyRight;
using platform::kKeyShift;
using platform::kKeySpace;
using platform::kKeyUp;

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
