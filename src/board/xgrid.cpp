// CXGenericGrid: fading, particles and bursts, the collapse (rise, then
// centring) with its cascade, the level exit and the saved game.
#include "board/xgrid.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "graphics/random.h"
#include "store/config.h"
#include "text/widgets.h"

namespace board {

namespace {

using graphics::OClip;
using graphics::Rand;

// Transparency steps: a removed ball fades by 10 a tick, a particle by 5.
constexpr int kFadeStep = 10;
constexpr int kParticleFadeStep = 5;
// A removed ball starts at transparency 1 and gains 10 a tick, so it shows 11, 21 and so on up to
// 251; the next sum, 261, is past this limit and the ball is taken off instead of drawn.
constexpr int kGone = 254;  // above this a sprite shows nothing

constexpr double kGravity = 0.3;
constexpr double kMaxFall = 4.0;
constexpr double kScreenBottom = 600;
constexpr double kScreenRight = 800;
constexpr double kParticleZ = -1000000000;
constexpr double kBurstZ = -10000;
// Balls in motion are drawn in front of the resting ones.
constexpr double kMovingBallZ = -10;
constexpr double kMovingBackingZ = -9;
constexpr double kExitBallZ = -10000;
constexpr double kExitBackingZ = -9999;
// The saved game's garden number: a quoted decimal text, since the tree's
// whole numbers stop at 2147483647.
constexpr char kGardenKey[] = "gamesave.garden";

// The number a saved game names: decimal digits only, 1 to 4294967295;
// anything else (none, a sign, a letter, too large) names none.
uint32_t ReadGardenNumber(store::OConfig& tree) {
  const std::string text = tree.GetText(kGardenKey, std::string());
  uint64_t value = 0;
  const char* end = text.data() + text.size();
  // Ten characters is the length of 4294967295, so whatever passes here fits easily in the 64-bit
  // value; a ten-digit number that is still too large is caught by the range test after parsing.
  if (text.empty() || text.size() > 10 || text.front() < '0' || text.front() > '9') return kNoGarden;
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // Parsing stops at the first character that is not a digit, so "12a" yields 12 with stop short
  // of end and is refused.
  if (ec != std::errc() || stop != end || value > UINT32_MAX) return kNoGarden;
  return static_cast<uint32_t>(value);
}

// A board being deleted leaves its particles falling this long.
constexpr int kParticleAfterlifeMs = 5000;

// Ball sequence 2 is the opening animation; backing frame 4 starts its
// lighting up.
constexpr int kOpeningSequence = 2;
constexpr int kBackingOpeningFrame = 4;

}  // namespace

// One value shared by every board in the process: MoveParticles changes it now and then and adds
// it to the sideways speed of each particle.
double& Wind() {
  static double wind = 0.01;
  return wind;
}

CXGenericGrid::CXGenericGrid(engine::OEngine* targetPanel, const SpriteList* ballSprites,
                             const SpriteList* extraSprites, store::OConfig* configuration,
                             std::string keyPrefix, int boardLevel, uint32_t gardenNumber)
    : CGenericGrid(targetPanel, ballSprites, extraSprites, configuration, std::move(keyPrefix), boardLevel,
                   gardenNumber) {
  particles.clear();
  bursts.clear();
  if (collectionCounter) collectionCounter->SetVisible(false);
  if (secondCounter) secondCounter->SetVisible(false);
  if (indicator) indicator->visible = false;
  if (indicatorBacking) indicatorBacking->visible = false;
  StartOpening();
}

// The panel owns the clips, so the particles are only given a remaining life and forgotten, and
// they outlast the board. The bursts are taken off at once.
CXGenericGrid::~CXGenericGrid() {
  for (OClip* particle : particles) particle->life = kParticleAfterlifeMs;
  particles.clear();
  DropBursts();
}

// ---------------------------------------------------------------------------
// Helpers

void CXGenericGrid::StartOpening() {
  for (auto& ball : cells) {
    if (!ball) continue;
    ball->ballClip->SetFrame(0, kOpeningSequence);
    ball->ballClip->stopped = false;
    ball->backingClip->SetFrame(kBackingOpeningFrame, -1);
    ball->backingClip->stopped = false;
    // Each ball gets its own frame time of 100 to 199 ms, so the balls do not open in step; the
    // backing keeps the time it already had.
    SetBallDurations(*ball, Rand() % 100 + 100, ball->backingFrameMs);
  }
}

// The speed is 6.00 to 7.99 times pace: a draw of 150 gives 0.01 * 150 + 6.0 = 7.5. Every call
// draws afresh, so clips that must travel together have to be given the same point.
graphics::PointSpeed CXGenericGrid::PathPoint(double x, double y) const {
  graphics::PointSpeed point;
  point.x = x;
  point.y = y;
  point.speed = (0.01 * (Rand() % 200) + 6.0) * pace;
  return point;
}

// All random choices go into the mark before anything is placed, so the same burst can be put back
// later from its mark alone. The position falls within x 605 to 735 and y 285 to 360.
void CXGenericGrid::AddBurst(int color) {
  BurstMark mark;
  mark.color = color;
  mark.sequence = Rand() % 3;
  mark.x = Rand() % 131 + 605;
  mark.y = Rand() % 76 + 285;
  PlaceBurst(mark);
}

void CXGenericGrid::PlaceBurst(const BurstMark& mark) {
  const OClip* sprite = Entry(extraSet, mark.color + 2);
  auto burst = sprite ? std::make_unique<OClip>(*sprite, 0) : std::make_unique<OClip>();
  burst->SetFrame(0, mark.sequence);
  burst->x = mark.x;
  burst->y = mark.y;
  burst->z = kBurstZ;
  // The clip and its mark are listed together or not at all. RestoreBursts pops both lists in step
  // and relies on equal lengths.
  if (panel && engine::OEngine::Accepts(*burst)) {
    bursts.push_back(panel->AddClip(std::move(burst)));
    burstMarks.push_back(mark);
  }
}

void CXGenericGrid::DropBursts() {
  if (panel) {
    for (OClip* burst : bursts) panel->RemoveClip(burst, true);
  }
  bursts.clear();
  burstMarks.clear();
}

// Cuts the newest bursts until count are left, then places the given marks after them: with 5
// bursts, a count of 3 and 2 marks, the first 3 stay and 2 new ones follow. The span must not
// point into burstMarks, which changes while this runs.
void CXGenericGrid::RestoreBursts(size_t count, std::span<const BurstMark> more) {
  while (bursts.size() > count) {
    if (panel) panel->RemoveClip(bursts.back(), true);
    bursts.pop_back();
    burstMarks.pop_back();
  }
  for (const BurstMark& mark : more) PlaceBurst(mark);
}

// ---------------------------------------------------------------------------
// Time

void CXGenericGrid::Tick(uint32_t elapsedMs) {
  CGenericGrid::Tick(elapsedMs);
  MoveParticles();
  // Comes after the base tick, so the indicator ends every tick hidden whatever the base tick did
  // with it.
  if (indicator) indicator->visible = false;
}

void CXGenericGrid::StepRemoval() {
  for (auto& ball : cells) {
    if (!ball || !ball->removalMark || ball->ballClip->transparency == 0) continue;
    ball->ballClip->transparency = 1;
    // Moving the pointer out empties the cell at once, while the ball goes on fading from the
    // separate list.
    fading.push_back(std::move(ball));
  }
  // The collapse waits for the last fading ball, so nothing rises through a ball that is still
  // visible.
  if (fading.empty()) StartRise();
}

void CXGenericGrid::StepFading() {
  for (size_t i = 0; i < fading.size();) {
    CGenericBall& ball = *fading[i];
    const int t = ball.ballClip->transparency + kFadeStep;
    if (t > kGone) {
      ball.TakeOffPanel();
      // The next ball slides into index i, so the loop continues without advancing; stepping on
      // would skip that ball for this tick.
      fading.erase(fading.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    ball.ballClip->SetTransparency(t);
    // A fading ball sheds a particle on 18 of 50 draws, about 36 percent of its ticks, from a
    // point up to 43 pixels right of and below its corner.
    if (Rand() % 50 < 18) {
      const OClip* sprite = Entry(&ballSet, ball.color + 8);
      auto particle = sprite ? std::make_unique<OClip>(*sprite, 0) : std::make_unique<OClip>();
      const int dx = Rand() % 44;
      const int dy = Rand() % 44;
      particle->x = ball.ballClip->x + dx;
      particle->y = ball.ballClip->y + dy;
      particle->z = kParticleZ;
      particle->SetFrame(0, Rand() % 3);
      // Both speeds are whole numbers from -10 to 9, so a particle may first fly upward before
      // gravity turns it.
      const int vx = Rand() % 20 - 10;
      const int vy = Rand() % 20 - 10;
      particle->vx = vx;
      particle->vy = vy;
      // Only a clip handed to the panel is listed; a refused one dies with its unique_ptr, so the
      // list never holds a pointer to it.
      if (panel && engine::OEngine::Accepts(*particle)) {
        particles.push_back(panel->AddClip(std::move(particle)));
      }
    }
    ++i;
  }
}

void CXGenericGrid::MoveParticles() {
  // On about one call in twenty the wind changes, to a value from -0.20 to 0.19.
  if (Rand() % 2000 < 100) Wind() = 0.01 * (Rand() % 40) - 0.2;
  size_t kept = 0;
  for (OClip* particle : particles) {
    // Only downward speed is capped: a particle starting at -10 slows by 0.3 a tick, while one
    // starting at 9 drops to 4 at once.
    const double vy = std::min(particle->vy + kGravity, kMaxFall);
    particle->vx += Wind();
    particle->vy = vy;
    const int t = std::min(particle->transparency + kParticleFadeStep, 255);
    particle->SetTransparency(t);
    if (particle->y > kScreenBottom || t > kGone) {
      panel->RemoveClip(particle, true);
    } else {
      // Survivors are packed toward the front in their old order, and the resize after the loop
      // cuts off the leftover pointers to removed clips.
      particles[kept++] = particle;
    }
  }
  particles.resize(kept);
}

// ---------------------------------------------------------------------------
// The collapse

void CXGenericGrid::StartRise() { state = static_cast<uint8_t>(BoardState::Rising); }

void CXGenericGrid::StepRise() {
  bool gaps = false;
  if (State() == BoardState::Rising) {
    // One snapshot serves the whole loop, since each column moves at most one ball and only within
    // itself.
    const std::vector<int> colors = CellColors();
    for (int column = 0; column < width; ++column) {
      int from = 0, to = 0;
      if (!RiseCandidate(colors, width, height, column, from, to)) continue;
      gaps = true;
      // A waiting ball tries again next tick: the columns do not rise in step.
      if (Rand() % 100 >= 35) continue;
      CGenericBall& ball = *cells[from];
      int x = 0, y = 0;
      CellToPixel(to, x, y);
      const graphics::PointSpeed point = PathPoint(x, y);
      for (OClip* clip : {ball.ballClip, ball.backingClip}) {
        clip->AppendPath({&point, 1}, true);
        clip->stopped = false;
      }
      ball.ballClip->SetFrameScript(graphics::kActionAdvance, 0, 0, 0, effectGroup);
      ball.backingClip->SetFrameScript(graphics::kActionAdvance, 0, 0, 0, -1);
      ball.ballClip->z = kMovingBallZ;
      ball.backingClip->z = kMovingBackingZ;
      // The ball takes its new cell before its clips arrive, so on the next tick the ball below
      // can already start toward the cell under it.
      cells[to] = std::move(cells[from]);
      checkList.push_back(to);
    }
  }
  // Balls that arrived come to rest, at once or when their animation is
  // back at its first frame.
  bool resting = true;
  for (auto& ball : cells) {
    if (!ball) continue;
    OClip& clip = *ball->ballClip;
    if (!clip.stopped && clip.path.empty()) {
      if (effectGroup == 0) {
        clip.stopped = true;
      } else {
        clip.SetFrameScript(graphics::kActionStop, 0, 0, 0, effectGroup);
      }
    }
    if (!clip.stopped) resting = false;
  }
  // A column whose ball merely waited still counts as a gap, so centring cannot begin until every
  // column is closed and every ball has stopped.
  if (!gaps && resting) StartCentring();
}

void CXGenericGrid::StartCentring() {
  state = static_cast<uint8_t>(BoardState::Centring);
  // Centring can bring any balls side by side, so the cells noted during the rise give way to the
  // new cell of every ball.
  checkList.clear();
  const std::vector<int> targets = CentringTargets(CellColors(), width, height);
  // Targets may still be occupied by balls not yet handled, hence the second array. In a row of
  // width 6 with balls in columns 0 and 2 only, they go to 2 and 3; written in place, the first
  // would overwrite the second.
  std::vector<std::unique_ptr<CGenericBall>> moved(cells.size());
  for (size_t cell = 0; cell < cells.size(); ++cell) {
    if (!cells[cell]) continue;
    const int target = targets[cell];
    checkList.push_back(target);
    int x = 0, y = 0;
    CellToPixel(target, x, y);
    const graphics::PointSpeed point = PathPoint(x, y);
    cells[cell]->ballClip->AppendPath({&point, 1}, true);
    cells[cell]->backingClip->AppendPath({&point, 1}, true);
    moved[target] = std::move(cells[cell]);
  }
  cells = std::move(moved);
}

void CXGenericGrid::StepCentring() {
  for (const auto& ball : cells) {
    if (ball && (!ball->ballClip->stopped || !ball->ballClip->path.empty())) return;
  }
  ResetBalls();
  // The counters stop at the largest value, since stepping past it would be signed overflow.
  if (passCount < INT32_MAX) ++passCount;
  if (cascadeCount < INT32_MAX) ++cascadeCount;
  // New groups continue the same turn with the raised cascade count; only a pass that finds none
  // reaches the end of the turn below.
  if (FindGroups(true)) {
    PlaySound(kCascadeSound);
    return;
  }
  state = static_cast<uint8_t>(BoardState::Idle);
  OnTurnEnd();
  UpdateStuckFlag();
  scoringOn = false;
  cascadeCount = 0;
  if (IsCollectionDone()) {
    StartLevelExit();
  } else if (HasMoves()) {
    RememberTurn();
  } else {
    StartNoMoves();
  }
}

void CXGenericGrid::UpdateStuckFlag() {}

// ---------------------------------------------------------------------------
// Level end

bool CXGenericGrid::IsCollectionDone() {
  int count = 0;
  for (const auto& ball : cells) {
    if (ball && ball->color == colorCount) ++count;
  }
  // Balls of the colour to collect are counted where they lie on the board, so a collection size
  // of 0 is met even with none.
  return count >= collectionSize;
}

void CXGenericGrid::StartLevelExit() { state = static_cast<uint8_t>(BoardState::LevelExit); }

void CXGenericGrid::StepLevelExit() {
  for (size_t cell = 0; cell < cells.size(); ++cell) {
    // Drawn for every cell, empty or not, before the tests. A resting ball leaves on 3 of 100
    // draws, so the board empties raggedly; one with a path is already on its way.
    const int r = Rand();
    CGenericBall* ball = cells[cell].get();
    if (!ball || !ball->ballClip->path.empty() || r % 100 >= 3) continue;
    const int duration = Rand() % 100 + 100;
    ball->ballClip->z = kExitBallZ;
    SetBallDurations(*ball, duration, duration);
    ball->ballClip->stopped = false;
    ball->backingClip->z = kExitBackingZ;
    ball->backingClip->stopped = false;
    // Up and off the screen, drifting away from the middle column.
    const int64_t side = static_cast<int64_t>(cell % static_cast<size_t>(width)) - width / 2;
    double x = ball->ballClip->x;
    double y = ball->ballClip->y;
    std::vector<graphics::PointSpeed> path;
    while (y > -200) {
      y -= Rand() % 50;
      // The remainder keeps the sign of side: at width 8, column 2 has side -2, and a draw of 37
      // gives -74 % 50 = -24, a step left. Column width / 2 has side 0 and goes straight up. The
      // 64-bit product cannot overflow.
      x += static_cast<double>((int64_t{Rand()} * side) % 50);
      path.push_back(PathPoint(x, y));
    }
    ball->ballClip->AppendPath(path, true);
    ball->backingClip->AppendPath(path, true);
  }
  for (const auto& ball : cells) {
    if (!ball) continue;
    const OClip& clip = *ball->ballClip;
    // One ball still in view keeps the exit going. The lower edge is not tested because the balls
    // leave upward.
    if (clip.y > -cellHeight && clip.x > -cellWidth && clip.x < kScreenRight) return;
  }
  state = static_cast<uint8_t>(BoardState::Finished);
}

// ---------------------------------------------------------------------------
// The saved game

void CXGenericGrid::SaveGame(store::OConfig* tree) {
  if (!tree) return;
  // Writes the remembered turn rather than the cells, which may be halfway through a collapse.
  tree->SetIntList("gamesave.lastturnballs", lastTurn, ' ');
  tree->SetInt("gamesave.tc", passCount);
  if (GardenNumber() != kNoGarden) tree->SetText(kGardenKey, std::to_string(GardenNumber()));
}

bool CXGenericGrid::LoadGame(store::OConfig* tree) {
  if (!tree || !IsValid()) return false;
  // A list that does not fit this board (another difficulty, or a file
  // changed by hand) is refused whole: the caller starts a new game.
  const std::vector<int32_t> values = tree->GetIntList("gamesave.lastturnballs", ' ');
  const size_t count = cells.size();
  // Nothing on the board has been touched up to the end of these checks, so a refused list leaves
  // the current game as it was.
  if (values.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (values[i] < 0 || values[i] >= colorCount) return false;
  }
  // Every pass follows a removal of at least one ball, so a game never
  // counts more passes than its board has cells; a count beyond that (or
  // below 0) comes from a changed file and is brought back into range.
  passCount = std::clamp(tree->GetInt("gamesave.tc", 0), 0, static_cast<int32_t>(count));
  SetGardenNumber(ReadGardenNumber(*tree));
  DropBalls(cells);
  cells.resize(count);
  for (size_t cell = 0; cell < count; ++cell) {
    if (values[cell] == 0) continue;
    cells[cell] = MakeBall(static_cast<int>(cell), values[cell], Rand() % 100 + 100);
  }
  ResetBalls();
  for (auto& ball : cells) {
    if (!ball) continue;
    ball->ballClip->SetFrame(0, kOpeningSequence);
    ball->PutOnPanel(panel);
  }
  RememberTurn();
  state = static_cast<uint8_t>(BoardState::WakingUp);
  if (indicator) indicator->visible = false;
  return true;
}

}  // namespace board
