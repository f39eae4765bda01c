// CGenericGrid: configuration, level sets, the first deal, the tick
// dispatcher and the plain operations every board shares.
#include "board/grid.h"

#include <cmath>
#include <unordered_map>

#include "engine/controls.h"
#include "engine/engine.h"
#include "graphics/clip.h"
#include "graphics/random.h"
#include "platform/platform.h"
#include "store/config.h"
#include "text/widgets.h"

namespace board {

namespace {

// Where the hidden collection widgets sit (right of the board, in the
// harvest tray); they are built because the layout reserves them, but no
// rule of this game ever shows them.
constexpr double kIndicatorX = 731;
constexpr double kIndicatorY = 311;
constexpr double kIndicatorZ = -10000;
constexpr double kCounterZ = -500;

}  // namespace

// The cast keeps the low 32 bits: a clock of 4294967301 gives 5, while 4294967296 gives 0, which
// would read as no number and so becomes 1.
uint32_t GardenNumberFromClock(uint64_t clockMs) {
  const auto number = static_cast<uint32_t>(clockMs);
  return number != kNoGarden ? number : 1;
}

CGenericGrid::CGenericGrid(engine::OEngine* targetPanel, const SpriteList* ballSprites,
                           const SpriteList* extraSprites, store::OConfig* configuration,
                           std::string keyPrefix, int boardLevel, uint32_t gardenNumber)
    : panel(targetPanel), level(boardLevel), config(configuration), extraSet(extraSprites) {
  gardenNumber_ = gardenNumber != kNoGarden ? gardenNumber : GardenNumberFromClock(platform::NowMs());
  // Seeding has to come before the deal at the end of this constructor, or the garden number would
  // not decide the board.
  graphics::SeedRand(gardenNumber_);
  passCount = 0;
  score = 0;
  turnSteps = 25;
  if (ballSprites) ballSet = *ballSprites;
  if (config) settings_ = ReadBoardSettings(*config, keyPrefix, level);
  // Without a configuration the check is skipped and the board counts as invalid, so it takes the
  // early return below.
  valid_ = config && CheckBoardSettings(settings_, nullptr);

  left = settings_.left;
  top = settings_.top;
  width = settings_.width;
  height = settings_.height;
  cellWidth = settings_.cellWidth;
  cellHeight = settings_.cellHeight;
  prompts = settings_.prompts;
  groupSize = settings_.groupSize;
  colorCount = settings_.colorCount;
  effectGroup = settings_.effectGroup;
  collectionSize = settings_.collectionSize;
  startScore = settings_.startScore;
  scoreStep = settings_.scoreStep;
  // The base values are kept before the level's own size and colour count replace them further
  // down.
  baseWidth = width;
  baseHeight = height;
  baseColors = colorCount;
  scoringOn = false;
  cascadeCount = 0;
  if (!valid_) {
    // Nothing to deal on: no cells, and sizes that divide safely.
    width = height = 0;
    cellWidth = cellHeight = 1;
    return;
  }

  // The level: fewer colours and a smaller board further on, and within a
  // set the ball pictures rotate so that each level looks different.
  levelInSet = settings_.place.r;
  collectionSize = settings_.playCollectionSize;
  colorCount = settings_.playColorCount;
  // Entries 1 to colorCount rotate by one per step; entry 0 and those above stay put. With
  // colorCount 4 and place 2, the pictures 1 2 3 4 become 2 3 4 1 and then 3 4 1 2. The size test
  // makes sure that entry colorCount exists.
  if (static_cast<int>(ballSet.size()) > colorCount) {
    for (int i = 0; i < settings_.place.r; ++i) {
      graphics::OClip* first = ballSet[1];
      ballSet.erase(ballSet.begin() + 1);
      ballSet.insert(ballSet.begin() + colorCount, first);
    }
  }
  height = settings_.playHeight;
  width = settings_.playWidth;
  left = settings_.playLeft;
  top = settings_.playTop;
  startScore = settings_.playStartScore;

  if (panel) {
    auto button = std::make_unique<engine::OClipButton>();
    if (const graphics::OClip* sprite = Entry(extraSet, 0)) button->CopyFrom(sprite, 0);
    button->x = kActionButtonX;
    button->y = kActionButtonY;
    // The panel owns the button from here on. The plain pointer kept is what the destructor later
    // uses to have it removed.
    actionButton = static_cast<engine::OClipButton*>(panel->AddControl(std::move(button)));

    auto place = [this](const graphics::OClip* sprite, double z) -> graphics::OClip* {
      if (!sprite) return nullptr;
      auto clip = std::make_unique<graphics::OClip>(*sprite, 0);
      clip->x = kIndicatorX;
      clip->y = kIndicatorY;
      clip->z = z;
      return panel->AddClip(std::move(clip));
    };
    // Colours in play end at colorCount - 1, so this takes the picture just past them, one no ball
    // of the deal wears.
    indicator = place(Entry(&ballSet, colorCount), kIndicatorZ);
    indicatorBacking = place(Entry(extraSet, 1), kIndicatorZ + 1);
    collectionCounter = std::make_unique<text::AClipNum>(panel, Entry(extraSet, 2), 0, 2, 676, 329, 5, kCounterZ);
    secondCounter = std::make_unique<text::AClipNum>(panel, Entry(extraSet, 2), 0, 3, 690, 398, 5, kCounterZ);
  }

  // Virtual calls made in a constructor do not reach a subclass, and the qualified names say so.
  // The snapshot must follow the deal, since it copies the colours of the cells.
  CGenericGrid::FillBoard();
  CGenericGrid::RememberTurn();
}

// Everything the board put on the panel is taken off through the panel pointer, so the panel has
// to outlive the board.
CGenericGrid::~CGenericGrid() {
  if (panel) {
    panel->RemoveClip(indicator, true);
    panel->RemoveClip(indicatorBacking, true);
  }
  indicator = indicatorBacking = nullptr;
  collectionCounter.reset();
  secondCounter.reset();
  // These are borrowed pointers, so clearing the list deletes no sprite; the balls work on copies
  // of their own.
  ballSet.clear();
  DropBalls(cells);
  DropBalls(fading);
  if (panel && actionButton) panel->RemoveControl(actionButton, true);
  actionButton = nullptr;
}

// ---------------------------------------------------------------------------
// Helpers

const graphics::OClip* CGenericGrid::Entry(const SpriteList* list, int index) {
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
  return (*list)[index];
}

// Builds the ball from copies of the shared sprites, so moving or animating one leaves the others
// alone. A colour past the end of the set yields an empty clip, not a null one. The backing gets
// depth 1 against the ball's 0, which puts it behind. The caller still has to put the ball on the
// panel.
std::unique_ptr<CGenericBall> CGenericGrid::MakeBall(int cell, int32_t color, int durationMs) {
  auto ball = std::make_unique<CGenericBall>(this, Entry(&ballSet, color), Entry(extraSet, 1), color);
  int x = 0, y = 0;
  CellToPixel(cell, x, y);
  ball->ballClip->x = ball->backingClip->x = x;
  ball->ballClip->y = ball->backingClip->y = y;
  ball->ballClip->z = 0;
  ball->backingClip->z = 1.0;
  SetBallDurations(*ball, durationMs, durationMs);
  return ball;
}

// The unscaled durations are stored and only the sprites get the scaled ones, so repeated pace
// changes never pile up rounding errors. At pace 1.5 a duration of 100 ms becomes 67, and going
// back to pace 1 gives 100 again.
void CGenericGrid::SetBallDurations(CGenericBall& ball, int ballMs, int backingMs) const {
  ball.ballFrameMs = ballMs;
  ball.backingFrameMs = backingMs;
  auto paced = [this](int ms) { return static_cast<int>(std::lround(ms / pace)); };
  ball.ballClip->SetFrameDuration(paced(ballMs), -1);
  ball.backingClip->SetFrameDuration(paced(backingMs), -1);
}

void CGenericGrid::SetPace(double newPace) {
  // Written as a negation so that a NaN is refused along with zero and negative values; the pace
  // is a divisor.
  if (!(newPace > 0) || newPace == pace) return;
  pace = newPace;
  for (auto* balls : {&cells, &fading}) {
    for (auto& ball : *balls) {
      if (ball) SetBallDurations(*ball, ball->ballFrameMs, ball->backingFrameMs);
    }
  }
}

// Needs a colorCount of at least 2, or the remainder divides by zero. With 7, the remainders 0 to
// 5 become the colours 1 to 6; 0 is left to mean an empty cell.
int32_t CGenericGrid::RandomColor() const { return graphics::Rand() % (colorCount - 1) + 1; }

// Marks the sprites of all the balls as expired, collects them from the panel in one call and
// returns each to its ball by pointer. Only then are the balls deleted, so each frees its own
// sprites. Without a panel the balls are simply deleted. Null entries are skipped, and the list
// ends up empty.
void CGenericGrid::DropBalls(std::vector<std::unique_ptr<CGenericBall>>& balls) {
  if (panel) {
    std::unordered_map<const graphics::OClip*, CGenericBall*> owners;
    for (auto& ball : balls) {
      if (!ball) continue;
      ball->ballClip->life = 0;
      ball->backingClip->life = 0;
      owners[ball->ballClip] = ball.get();
      owners[ball->backingClip] = ball.get();
    }
    // The panel hands back every expired clip; ours go back to their balls,
    // and anything else that had expired is destroyed here, as the panel
    // would have done on its next tick.
    for (auto& clip : panel->RemoveExpiredClips(false)) {
      auto owner = owners.find(clip.get());
      if (owner != owners.end()) owner->second->Reclaim(clip);
    }
  }
  balls.clear();
}

void CGenericGrid::SeparateBalls() {
  for (const auto& [cell, color] : SeparateColors(CellColors(), width, height, colorCount)) {
    // Asked before the new ball is assigned, because the assignment destroys the old one and takes
    // its sprites off the panel. During the first deal no ball is shown yet, and FillBoard puts
    // them all on the panel afterwards.
    const bool shown = cells[cell] && panel && panel->Contains(cells[cell]->ballClip);
    cells[cell] = MakeBall(cell, color, graphics::Rand() % 50);
    if (shown) cells[cell]->PutOnPanel(panel);
  }
}

void CGenericGrid::PlaySound(int effect) {
  if (playSound) playSound(effect, false);
}

std::vector<int> CGenericGrid::CellColors() const {
  std::vector<int> colors(cells.size(), 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i]) colors[i] = cells[i]->color;
  }
  return colors;
}

Geometry CGenericGrid::GetGeometry() const {
  return Geometry{left, top, width, height, cellWidth, cellHeight};
}

// Brings the balls to a common resting state whatever they were doing. Empty cells are skipped.
// The frames are rewound only when effectGroup is not 0; otherwise the sprites keep the frame they
// had.
void CGenericGrid::ResetBalls() {
  for (auto& ball : cells) {
    if (!ball) continue;
    ball->removalMark = false;
    auto rest = [](graphics::OClip& clip, double z) {
      clip.vx = clip.vy = clip.vz = 0;
      clip.z = z;
      clip.stopped = true;
      clip.movable = true;
      clip.path.clear();
    };
    rest(*ball->ballClip, 0);
    ball->ballClip->SetFrameScript(graphics::kActionAdvance, 0, 0, 0, effectGroup);
    rest(*ball->backingClip, 1.0);
    ball->backingClip->SetFrameScript(graphics::kActionAdvance, 0, 0, 0, -1);
    if (effectGroup != 0) {
      ball->backingClip->SetFrame(0, 0);
      ball->ballClip->SetFrame(0, effectGroup);
    }
  }
}

// ---------------------------------------------------------------------------
// The first deal

void CGenericGrid::FillBoard() {
  const int count = width * height;
  cells.clear();
  cells.resize(static_cast<size_t>(count));
  for (int cell = 0; cell < count; ++cell) {
    // The colour is drawn in a statement of its own, before the duration. As two arguments of one
    // call the draws could happen in either order, and the same garden number could then deal
    // different boards.
    const int32_t color = RandomColor();
    cells[cell] = MakeBall(cell, color, graphics::Rand() % 50);
  }
  // Re-deal the first ball of a straight run and look again from the top,
  // until a whole scan finds none. The scan is done on the colours alone;
  // the straight-run test then runs on the cell it found, as the scan's
  // test of that cell would have. A deal that cannot settle stops drawing
  // after its share of re-deals and separates the colours instead.
  std::vector<int> colors = CellColors();
  const int64_t limit = RedealLimit(count);
  for (int64_t redeals = 0;; ++redeals) {
    const int cell = FirstStraightRun(colors, width, height, colorCount, groupSize);
    if (cell < 0) break;
    // Tested after the scan, so a board that the last allowed re-deal has cleared is kept as it
    // is. With a limit of 3, up to three balls are re-dealt and the fourth scan decides.
    if (redeals == limit) {
      SeparateBalls();
      break;
    }
    checkList.assign(1, cell);
    // FindGroups reports through the state, so what the previous round left there is cleared
    // first.
    state = static_cast<uint8_t>(BoardState::Idle);
    CGenericGrid::FindGroups(true);
    const int32_t color = RandomColor();
    cells[cell] = MakeBall(cell, color, graphics::Rand() % 50);
    // The scan reads this copy and not the balls, so it must follow every re-deal or the same run
    // would be found again.
    colors[cell] = color;
  }
  for (auto& ball : cells) {
    // Shown only now that the deal is settled, so the balls replaced on the way never reached the
    // panel.
    ball->PutOnPanel(panel);
    ball->ballClip->stopped = false;
    ball->backingClip->stopped = false;
  }
  // Set last, because the search above may have left the state at Removing.
  state = static_cast<uint8_t>(BoardState::WakingUp);
}

// Tests each listed cell, marks the balls of the runs it finds and empties the list, so callers
// fill it anew for each search. Indexes outside the board are ignored. The answer is read from the
// state, so it is also true when the state was Removing before the call.
bool CGenericGrid::FindGroups(bool) {
  const std::vector<int> colors = CellColors();
  std::vector<int> marked;
  for (int cell : checkList) {
    if (cell < 0 || cell >= static_cast<int>(colors.size())) continue;
    marked.clear();
    if (!StraightRuns(colors, width, height, colorCount, groupSize, cell, marked)) continue;
    for (int m : marked) cells[m]->removalMark = true;
    state = static_cast<uint8_t>(BoardState::Removing);
  }
  checkList.clear();
  return State() == BoardState::Removing;
}

// ---------------------------------------------------------------------------
// Time

void CGenericGrid::Tick(uint32_t) {
  // The state is read once per tick, so a step that changes it hands over to the next step on the
  // following tick.
  switch (State()) {
    case BoardState::TurningClockwise:
      StepTurnClockwise();
      break;
    case BoardState::TurningCounter:
      StepTurnCounter();
      break;
    case BoardState::WakingUp:
      StepWakeUp();
      break;
    case BoardState::Removing:
      StepRemoval();
      break;
    case BoardState::Rising:
    case BoardState::Settling:
      StepRise();
      break;
    case BoardState::LevelExit:
      StepLevelExit();
      break;
    case BoardState::NoMoves:
      StepNoMoves();
      break;
    case BoardState::Centring:
      StepCentring();
      break;
    case BoardState::Idle:
    case BoardState::Finished:
      break;
  }
  // Runs after the step of every state, idle and finished included, so fading does not depend on
  // what the rest of the board is doing.
  StepFading();
}

// Waits until every ball's wake-up animation has stopped. The deal gives the balls different frame
// durations, so they need not stop together, and one still running holds back the whole board.
void CGenericGrid::StepWakeUp() {
  for (const auto& ball : cells) {
    if (ball && !ball->ballClip->stopped) return;
  }
  for (auto& ball : cells) {
    if (ball) ball->ballClip->SetFrame(0, effectGroup);
  }
  // The state becomes Idle before the hook runs, so that a state set by an override of OnTurnEnd
  // is not overwritten here.
  state = static_cast<uint8_t>(BoardState::Idle);
  OnTurnEnd();
}

// ---------------------------------------------------------------------------
// Plain operations

int32_t CGenericGrid::GetScore() { return score; }
void CGenericGrid::SetScore(int32_t value) { score = value; }
bool CGenericGrid::IsFinished() { return State() == BoardState::Finished; }
void CGenericGrid::RememberTurn() {
  // Filling with 0 first gives empty cells their value and drops whatever an earlier snapshot
  // held.
  lastTurn.assign(cells.size(), 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i]) lastTurn[i] = cells[i]->color;
  }
}
// Both conditions must hold: with a colorCount of 7, only place 6 on a board 8 cells wide ends the
// set.
bool CGenericGrid::IsLastLevelOfSet() { return levelInSet + 1 == colorCount && width == 8; }
int32_t CGenericGrid::GetBaseWidth() { return baseWidth; }
int32_t CGenericGrid::GetBaseHeight() { return baseHeight; }
int32_t CGenericGrid::GetBaseColors() { return baseColors; }
int32_t CGenericGrid::GetCollectionSize() { return collectionSize; }
// The two counters it divides are never raised in this game.
double CGenericGrid::GetMeanValue() { return 0; }
bool CGenericGrid::HasMoves() { return true; }
// The board:: prefix is needed here and in PixelToCell: inside the class the plain name finds the
// member, which hides the free function of the same name.
void CGenericGrid::CellToPixel(int cell, int& x, int& y) { board::CellToPixel(GetGeometry(), cell, x, y); }
int CGenericGrid::PixelToCell(int x, int y) { return board::PixelToCell(GetGeometry(), x, y); }

// What the subclasses provide; the game never runs these versions.
void CGenericGrid::OnLButtonDown(int, int) {}
void CGenericGrid::OnRButtonDown(int, int) {}
// Returns the control it was given, since nothing in this version uses it up.
engine::OClipControl* CGenericGrid::OnCommand(engine::OClipControl* control) { return control; }
void CGenericGrid::OnMouseMove(int, int) {}
void CGenericGrid::SaveGame(store::OConfig*) {}
// False tells the caller that nothing was loaded, which is true here as the board is left
// untouched.
bool CGenericGrid::LoadGame(store::OConfig*) { return false; }
void CGenericGrid::ReplaceBallSet(const SpriteList*) {}
bool CGenericGrid::IsCollectionDone() { return false; }
void CGenericGrid::StartLevelExit() {}
void CGenericGrid::StepLevelExit() {}
void CGenericGrid::StartNoMoves() {}
void CGenericGrid::StepNoMoves() {}
void CGenericGrid::StartCentring() {}
void CGenericGrid::StepCentring() {}
void CGenericGrid::StartTurnClockwise() {}
void CGenericGrid::StepTurnClockwise() {}
void CGenericGrid::StartTurnCounter() {}
void CGenericGrid::StepTurnCounter() {}
void CGenericGrid::StepRemoval() {}
void CGenericGrid::StartRise() {}
void CGenericGrid::StepRise() {}
void CGenericGrid::RefillEmpty() {}
void CGenericGrid::StepRefill() {}
// Tick calls this every time, so an override has to cope with an empty fading list.
void CGenericGrid::StepFading() {}
// StepWakeUp calls this once the board has gone idle, which lets a subclass act at the end of the
// deal as well as after a turn.
void CGenericGrid::OnTurnEnd() {}
void CGenericGrid::SpreadWildcard(int) {}
void CGenericGrid::SearchMove() {}
void CGenericGrid::RateMove() {}

}  // namespace board
