// CXGenericGridEx: the group-free deal, block selection, the two quarter
// turns, the group search with its score, and the stuck test.
#include "board/xgrid_ex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/controls.h"
#include "engine/engine.h"
#include "graphics/random.h"

namespace board {

namespace {

// Turning balls are drawn in front of all others.
constexpr double kTurningBallZ = -10;
constexpr double kTurningBackingZ = -9;
// The outline lies over the backings' shadows and under the orbs, in the
// gaps around its block.
constexpr double kOutlineZ = 0.5;

// The middle of a group's cells, in pixels, with what it scored.
GroupScored ScoredGroup(const Geometry& g, const FoundGroup& group, int64_t points, int32_t cascade) {
  GroupScored scored;
  scored.points = points;
  scored.round = cascade < INT32_MAX ? cascade + 1 : cascade;
  if (group.cells.empty()) return scored;
  int64_t sumX = 0, sumY = 0;
  for (int cell : group.cells) {
    int x = 0, y = 0;
    CellToPixel(g, cell, x, y);
    sumX += x;
    sumY += y;
  }
  const int64_t n = static_cast<int64_t>(group.cells.size());
  scored.x = static_cast<int>(sumX / n) + g.cellWidth / 2;
  scored.y = static_cast<int>(sumY / n) + g.cellHeight / 2;
  return scored;
}

}  // namespace

CXGenericGridEx::CXGenericGridEx(engine::OEngine* targetPanel, const SpriteList* ballSprites,
                                 const SpriteList* extraSprites, store::OConfig* configuration,
                                 std::string keyPrefix, int boardLevel, uint32_t gardenNumber)
    : CXGenericGrid(targetPanel, ballSprites, extraSprites, configuration, std::move(keyPrefix), boardLevel,
                    gardenNumber) {
  groupCells.clear();
  stuck = false;
  turnSteps = 15;
  if (!IsValid()) return;

  // The first deal only broke up straight runs; bent groups (an L, a
  // square) may remain. Re-deal the first ball of any group and look
  // again from the top until a whole scan finds none. The bursts that
  // this search makes are thrown away after.
  // The scan runs on the colours alone; the group search then runs on the
  // cell it found, exactly as the scan's search of that cell would have
  // (making its burst), while the cells before it would have found nothing.
  const int64_t limit = RedealLimit(static_cast<int>(cells.size()));
  for (int64_t redeals = 0;; ++redeals) {
    const int cell = FirstGroupCell(CellColors(), width, height, colorCount, groupSize);
    if (cell < 0) break;
    if (redeals == limit) {
      SeparateBalls();
      break;
    }
    checkList.assign(1, cell);
    state = static_cast<uint8_t>(BoardState::Idle);
    FindGroups(true);
    // Its burst would only be thrown away with the others at the end;
    // going now keeps the panel's list short while a hard deal goes on.
    DropBursts();
    cells[cell].reset();
    const int32_t color = RandomColor();
    cells[cell] = MakeBall(cell, color, graphics::Rand() % 50);
    cells[cell]->PutOnPanel(panel);
  }
  ResetBalls();
  DropBursts();

  RememberTurn();
  ResetBalls();
  StartOpening();
  state = static_cast<uint8_t>(BoardState::WakingUp);
}

CXGenericGridEx::~CXGenericGridEx() {
  groupCells.clear();
  if (panel && outline) panel->RemoveClip(outline, true);
  outline = nullptr;
}

void CXGenericGridEx::UpdateOutline() {
  const bool show = outlineWanted_ && blockStored && State() == BoardState::Idle &&
                    IsPlayableBlock(CellColors(), block);
  if (!show) {
    if (outline) outline->visible = false;
    return;
  }
  if (!outline) {
    if (!panel || !outlineSprite || !engine::OEngine::Accepts(*outlineSprite)) return;
    auto clip = std::make_unique<graphics::OClip>(*outlineSprite, 0);
    clip->z = kOutlineZ;
    clip->movable = false;
    outline = panel->AddClip(std::move(clip));
    if (!outline) return;
  }
  // Centred on the block: the sprite is the two by two cells and a margin
  // of equal width all round.
  int x = 0, y = 0;
  CellToPixel(block[0], x, y);
  outline->x = x - (outline->width - 2 * cellWidth) / 2;
  outline->y = y - (outline->height - 2 * cellHeight) / 2;
  outline->visible = true;
}

bool CXGenericGridEx::RestoreCells(std::span<const int> colors) {
  if (!IsValid() || colors.size() != cells.size()) return false;
  for (int color : colors) {
    if (color < 0 || color >= colorCount) return false;
  }
  DropBalls(cells);
  DropBalls(fading);
  cells.resize(colors.size());
  for (size_t cell = 0; cell < colors.size(); ++cell) {
    if (colors[cell] == 0) continue;
    cells[cell] = MakeBall(static_cast<int>(cell), colors[cell], graphics::Rand() % 100 + 100);
    cells[cell]->PutOnPanel(panel);
  }
  ResetBalls();
  checkList.clear();
  groupCells.clear();
  clockwiseTicks = counterTicks = 0;
  state = static_cast<uint8_t>(BoardState::Idle);
  UpdateOutline();
  return true;
}

// ---------------------------------------------------------------------------
// Input

Selection CXGenericGridEx::Select(int x, int y) {
  Block found{};
  const Selection selection = SelectBlock(GetGeometry(), CellColors(), x, y, found);
  if (selection != Selection::None) {
    block = found;
    blockStored = true;
  }
  return selection;
}

void CXGenericGridEx::OnMouseMove(int x, int y) {
  if (State() != BoardState::Idle) return;
  outlineWanted_ = Select(x, y) == Selection::Valid;
  UpdateOutline();
  if (outlineWanted_) {
    for (int cell : block) {
      CGenericBall& ball = *cells[cell];
      ball.ballClip->stopped = false;
      ball.ballClip->SetFrameScript(graphics::kActionAdvance, 0, 0, 0, effectGroup);
      ball.backingClip->stopped = false;
      ball.backingClip->SetFrameScript(graphics::kActionAdvance, 0, 0, 0, -1);
    }
  } else {
    for (auto& ball : cells) {
      if (!ball) continue;
      ball->ballClip->SetFrameScript(graphics::kActionStop, 0, 0, 0, effectGroup);
      ball->backingClip->SetFrameScript(graphics::kActionStop, 0, 0, 0, -1);
    }
  }
  // Everything else comes to rest: at the end of its cycle, or at once
  // when the idle animation is off.
  for (size_t cell = 0; cell < cells.size(); ++cell) {
    CGenericBall* ball = cells[cell].get();
    if (!ball || std::find(block.begin(), block.end(), static_cast<int>(cell)) != block.end()) continue;
    if (effectGroup != 0) {
      ball->ballClip->SetFrameScript(graphics::kActionStop, 0, 0, 0, effectGroup);
      ball->backingClip->SetFrameScript(graphics::kActionStop, 0, 0, 0, -1);
    } else {
      ball->ballClip->stopped = true;
      ball->backingClip->stopped = true;
    }
  }
}

void CXGenericGridEx::OnLButtonDown(int x, int y) {
  if (State() != BoardState::Idle) return;
  UpdateStuckFlag();
  if (Select(x, y) != Selection::Valid) return;
  StartTurnClockwise();
  if (State() != BoardState::Idle) {
    scoringOn = true;
    cascadeCount = 0;
  }
}

void CXGenericGridEx::OnRButtonDown(int x, int y) {
  if (State() != BoardState::Idle || Select(x, y) != Selection::Valid) return;
  StartTurnCounter();
  if (State() != BoardState::Idle) {
    scoringOn = true;
    cascadeCount = 0;
  }
}

engine::OClipControl* CXGenericGridEx::OnCommand(engine::OClipControl* control) {
  if (!control || control != actionButton || State() != BoardState::Idle || prompts <= 0) return control;
  HasMoves();
  // A free turn of the last block the pointer chose, but only of one that
  // can still turn: it may never have been set, may have hung off the
  // board, or may have lost balls since.
  if (!blockStored || !IsPlayableBlock(CellColors(), block)) return control;
  StartTurnClockwise();
  return control;
}

// ---------------------------------------------------------------------------
// Turns

void CXGenericGridEx::StartTurnClockwise() { StartTurn(BoardState::TurningClockwise); }
void CXGenericGridEx::StartTurnCounter() { StartTurn(BoardState::TurningCounter); }
void CXGenericGridEx::StepTurnClockwise() { StepTurn(clockwiseTicks, true); }
void CXGenericGridEx::StepTurnCounter() { StepTurn(counterTicks, false); }

void CXGenericGridEx::StartTurn(BoardState turning) {
  if (!blockStored || !IsPlayableBlock(CellColors(), block)) return;
  ResetBalls();
  for (int cell : block) {
    CGenericBall& ball = *cells[cell];
    ball.ballClip->stopped = false;
    ball.backingClip->stopped = false;
    ball.ballClip->z = kTurningBallZ;
    ball.backingClip->z = kTurningBackingZ;
  }
  state = static_cast<uint8_t>(turning);
  UpdateOutline();
}

void CXGenericGridEx::StepTurn(int32_t& ticks, bool clockwise) {
  ++ticks;
  if (ticks <= turnSteps) {
    // Every tick starts again from the resting places, so the angle never
    // drifts: after turnSteps ticks each ball is a quarter turn further.
    int px[4], py[4];
    for (int i = 0; i < 4; ++i) CellToPixel(block[i], px[i], py[i]);
    const int cx = (px[0] + px[1] + px[2] + px[3]) / 4;
    const int cy = (py[0] + py[1] + py[2] + py[3]) / 4;
    const double r = std::sqrt(double(cx - px[0]) * (cx - px[0]) + double(cy - py[0]) * (cy - py[0]));
    if (r <= 0) return;
    const double step = ticks * (std::numbers::pi * 0.5 / turnSteps) * (clockwise ? 1 : -1);
    for (int i = 0; i < 4; ++i) {
      // Cells that are not square put the corners off the circle through
      // the first one; the cosine is kept in range so the angle stays real.
      const double a0 = std::acos(std::clamp((px[i] - cx) / r, -1.0, 1.0));
      const double s = py[i] - cy >= 0 ? 1 : -1;
      const double a = s * a0 + step;
      CGenericBall& ball = *cells[block[i]];
      const double x = cx + std::trunc(std::cos(a) * r);
      const double y = cy + std::trunc(std::sin(a) * r);
      ball.ballClip->x = ball.backingClip->x = x;
      ball.ballClip->y = ball.backingClip->y = y;
    }
    return;
  }

  // Commit: top left, top right, bottom left, bottom right.
  std::array<std::unique_ptr<CGenericBall>, 4> old;
  for (int i = 0; i < 4; ++i) old[i] = std::move(cells[block[i]]);
  if (clockwise) {
    cells[block[0]] = std::move(old[2]);
    cells[block[1]] = std::move(old[0]);
    cells[block[3]] = std::move(old[1]);
    cells[block[2]] = std::move(old[3]);
  } else {
    cells[block[0]] = std::move(old[1]);
    cells[block[1]] = std::move(old[3]);
    cells[block[2]] = std::move(old[0]);
    cells[block[3]] = std::move(old[2]);
  }
  for (int cell : block) {
    int x = 0, y = 0;
    CellToPixel(cell, x, y);
    CGenericBall& ball = *cells[cell];
    ball.ballClip->x = ball.backingClip->x = x;
    ball.ballClip->y = ball.backingClip->y = y;
    checkList.push_back(cell);
  }
  ticks = 0;
  FindGroups(true);
}

// ---------------------------------------------------------------------------
// Groups

bool CXGenericGridEx::FindGroups(bool) {
  const GroupSearch search =
      SearchGroups(CellColors(), width, height, colorCount, groupSize, checkList);
  for (const FoundGroup& group : search.groups) {
    state = static_cast<uint8_t>(BoardState::Removing);
    if (scoringOn) {
      const int size = static_cast<int>(group.cells.size());
      const int32_t before = score;
      score = AddScore(score, GroupScore(startScore, scoreStep, size, groupSize, cascadeCount));
      if (onGroupScored) {
        onGroupScored(ScoredGroup(GetGeometry(), group, int64_t{score} - before, cascadeCount));
      }
    }
    AddBurst(group.color);
  }
  if (search.examined) {
    for (auto& ball : cells) {
      if (ball) ball->removalMark = false;
    }
  }
  groupCells.clear();
  checkList.clear();
  if (State() == BoardState::Removing) {
    for (int cell : search.found) cells[cell]->removalMark = true;
    return true;
  }
  state = static_cast<uint8_t>(BoardState::Idle);
  return false;
}

// ---------------------------------------------------------------------------
// The end of the game

bool CXGenericGridEx::StuckTest() {
  if (State() != BoardState::Idle) return false;
  return IsStuck(CellColors(), width, height, groupSize, colorCount);
}

void CXGenericGridEx::UpdateStuckFlag() { stuck = StuckTest(); }
bool CXGenericGridEx::IsFinished() { return stuck; }
bool CXGenericGridEx::HasMoves() { return true; }
void CXGenericGridEx::OnTurnEnd() {}

}  // namespace board
