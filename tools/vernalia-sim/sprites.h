// Small board sprites made in memory, for running boards without the game's
// data files: the 17 entries of the ball set and the 11 of the extra set,
// each built as a clip file and loaded through the game's own loader. They
// have the structure the board relies on (a ball's opening sequence ends in
// a stop, its idle sequences return to their first frame and stop, the
// backing has its opening from frame 4, particles and bursts have three
// sequences), with plain coloured pictures.
#pragma once

#include <memory>
#include <vector>

#include "board/grid.h"
#include "graphics/clip.h"

namespace sim {

struct BoardSprites {
  std::vector<std::unique_ptr<graphics::OClip>> owned;
  board::SpriteList ballSet;   // 17 entries
  board::SpriteList extraSet;  // 11 entries
};

// Sprites for cells of `cellWidth` by `cellHeight` pixels. False only if the
// clip writer or loader refuses one (which would be a fault of this code).
bool MakeBoardSprites(int cellWidth, int cellHeight, BoardSprites& sprites);

}  // namespace sim
