// CXGenericGridEx: the board the game plays on. It adds the player's move
// (a quarter turn of the two-by-two block nearest the pointer, clockwise
// with the left button, counter-clockwise with the right), the search for
// four-connected groups with its score, and the stuck test that ends the
// game. Its constructor re-deals until no group of the group size is left,
// so a new board never starts with something to remove.
#pragma once

#include <vector>

#include "board/xgrid.h"

namespace board {

class CXGenericGridEx : public CXGenericGrid {
 public:
  CXGenericGridEx(engine::OEngine* panel, const SpriteList* ballSet, const SpriteList* extraSet,
                  store::OConfig* config, std::string keyPrefix, int level, uint32_t gardenNumber = kNoGarden);
  ~CXGenericGridEx() override;

  void OnLButtonDown(int x, int y) override;
  void OnRButtonDown(int x, int y) override;
  engine::OClipControl* OnCommand(engine::OClipControl* control) override;
  void OnMouseMove(int x, int y) override;
  bool IsFinished() override;
  bool HasMoves() override;
  void StartTurnClockwise() override;
  void StepTurnClockwise() override;
  void StartTurnCounter() override;
  void StepTurnCounter() override;
  bool FindGroups(bool flag) override;
  void OnTurnEnd() override;
  void UpdateStuckFlag() override;

  // The block selection shared by the mouse handlers: stores the block
  // whenever the point is over the board, and says whether it is one that
  // can turn.
  Selection Select(int x, int y);
  // The stuck test on the board as it stands (false unless idle).
  bool StuckTest();

  // Fields, in their fixed order.
  std::vector<int32_t> groupCells;  // scratch of the flood fill
  bool stuck = false;               // the last stuck test; IsFinished
  Block block{-1, -1, -1, -1};      // the last block stored by a selection
  bool blockStored = false;         // a selection has stored one

  // Ticks of the running turn, one counter per direction.
  int32_t clockwiseTicks = 0;
  int32_t counterTicks = 0;

  // Not part of the rules' data: the outline drawn around the block a click
  // would turn. The screen hands the sprite over (not owned; none: no
  // outline); the board keeps a copy of it on the panel while it has one.
  const graphics::OClip* outlineSprite = nullptr;
  graphics::OClip* outline = nullptr;

  // Shows the outline around the stored block while the board is idle, the
  // pointer (or the keyboard) last chose a block that can turn and that
  // block still can; hides it otherwise, so it is never seen while balls
  // move. The mouse handlers and the start of a turn call it; the screen
  // calls it after every tick.
  void UpdateOutline();

  // Puts the board back to `colors` at once (an undo or a redo): new balls
  // at rest in every cell that holds one, nothing moving or marked, the
  // board idle. False, and nothing changed, when the colours do not fit
  // this board (size, or a colour outside 0 .. colorCount - 1).
  bool RestoreCells(std::span<const int> colors);

 private:
  void StartTurn(BoardState turning);
  // One tick of a turn: move the four balls round the block's centre, or,
  // past the last step, commit them to their new cells.
  void StepTurn(int32_t& ticks, bool clockwise);

  bool outlineWanted_ = false;  // the last selection while idle was valid
};

}  // namespace board
