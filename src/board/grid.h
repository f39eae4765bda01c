// CGenericGrid: the base of the board classes. It holds the board's data,
// reads its configuration (with the level sets), builds the action button
// and the hidden collection widgets, deals the first balls (free of
// straight runs) and dispatches each tick by state. The subclasses add the
// collapse and the saved game (CXGenericGrid, xgrid.h), the turns and the
// group search (CXGenericGridEx, xgrid_ex.h) and the self-playing
// demonstration (CXGenericGridExDemo, demo.h); only the last two are ever
// built.
//
// The board draws nothing itself: it puts sprites into the panel it is
// given and moves and animates them there. All chance comes from the
// game's generator (graphics/random.h), which every board seeds from its
// garden number when it is built: the number it was asked for, or one
// taken from the millisecond clock. The deal draws on nothing else, so the
// same number, configuration group and level deal the same board
// everywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/ball.h"
#include "board/rules.h"

namespace engine {
class OEngine;
class OClipControl;
class OClipButton;
}  // namespace engine
namespace graphics {
class OClip;
}
namespace store {
class OConfig;
}
namespace text {
class AClipNum;
}

namespace board {

// The sprites a board is built from, loaded by the game screen: the ball
// set (17 entries: balls 1..8, particles 9..16) and the extra set (11
// entries: action button, backing, digits, bursts 3..10).
using SpriteList = std::vector<graphics::OClip*>;

enum class BoardState : uint8_t {
  Idle = 0,
  TurningClockwise = 1,
  WakingUp = 2,
  Removing = 3,
  Rising = 4,
  TurningCounter = 5,
  Settling = 6,
  LevelExit = 7,
  Finished = 8,
  NoMoves = 9,
  Centring = 10,
};

// Sound effect the board asks for when a collapse pass finds groups.
inline constexpr int kCascadeSound = 1;

// A board's garden number: the seed its deal starts from, 1 to 4294967295.
// 0 stands for no number: "pick one" when a board is built, "unknown"
// for a board loaded from a saved game written before numbers were kept.
inline constexpr uint32_t kNoGarden = 0;

// The number a board built without one takes: the low 32 bits of the
// millisecond clock, or 1 when those are all 0.
uint32_t GardenNumberFromClock(uint64_t clockMs);

// A group that just scored, for whoever shows the points on the board: the
// middle of its cells in panel pixels, the points it added to the score and
// the round of the turn it vanished in (1 for the groups the turn itself
// made, 2 for the first cascade, ...).
struct GroupScored {
  int x = 0;
  int y = 0;
  int64_t points = 0;
  int round = 1;
};

// Where the board puts the action button and the hidden collection widgets.
inline constexpr int kActionButtonX = 690;
inline constexpr int kActionButtonY = 520;

class CGenericGrid {
 public:
  // Reads the group `keyPrefix` of `config` (see ReadBoardSettings) for
  // `level`, seeds the generator from `gardenNumber` (kNoGarden: from the
  // clock, see GardenNumberFromClock) and deals a full board.
  // A configuration that CheckBoardSettings refuses builds an inert board
  // with no cells; callers check the configuration first.
  CGenericGrid(engine::OEngine* panel, const SpriteList* ballSet, const SpriteList* extraSet,
               store::OConfig* config, std::string keyPrefix, int level, uint32_t gardenNumber = kNoGarden);
  CGenericGrid(const CGenericGrid&) = delete;
  CGenericGrid& operator=(const CGenericGrid&) = delete;

  // The operations, in their fixed order. Operations that nothing calls in
  // the boards the game builds keep their place with empty bodies.
  virtual ~CGenericGrid();
  virtual void OnLButtonDown(int x, int y);
  virtual void OnRButtonDown(int x, int y);
  // Every control a click activated; only the board's action button acts.
  virtual engine::OClipControl* OnCommand(engine::OClipControl* control);
  virtual void Tick(uint32_t elapsedMs);
  virtual void OnMouseMove(int x, int y);
  virtual int32_t GetScore();
  virtual void SetScore(int32_t value);
  virtual bool IsFinished();
  // The colour of every cell becomes the snapshot a saved game keeps.
  virtual void RememberTurn();
  virtual void SaveGame(store::OConfig* tree);
  // False, and nothing changed, when the tree does not describe a board of
  // this size and these colours.
  virtual bool LoadGame(store::OConfig* tree);
  virtual void ReplaceBallSet(const SpriteList* newBallSet);
  virtual bool IsLastLevelOfSet();
  virtual int32_t GetBaseWidth();
  virtual int32_t GetBaseHeight();
  virtual int32_t GetBaseColors();
  virtual int32_t GetCollectionSize();
  virtual double GetMeanValue();
  virtual bool IsCollectionDone();
  virtual void StartLevelExit();
  virtual void StepLevelExit();
  virtual void StartNoMoves();
  virtual void StepNoMoves();
  virtual void StartCentring();
  virtual void StepCentring();
  virtual bool HasMoves();
  virtual void StartTurnClockwise();
  virtual void StepTurnClockwise();
  virtual void StartTurnCounter();
  virtual void StepTurnCounter();
  // The first deal: random balls, re-dealt until no straight run of the
  // group size remains.
  virtual void FillBoard();
  virtual void StepWakeUp();
  // Here the straight-run test of the first deal; the subclass's version
  // is the real group search.
  virtual bool FindGroups(bool flag);
  virtual void StepRemoval();
  virtual void StartRise();
  virtual void StepRise();
  virtual void CellToPixel(int cell, int& x, int& y);
  virtual int PixelToCell(int x, int y);
  virtual void RefillEmpty();
  virtual void StepRefill();
  virtual void StepFading();
  virtual void OnTurnEnd();
  virtual void SpreadWildcard(int cell);
  virtual void SearchMove();
  virtual void RateMove();

  // Every ball back at rest: marks cleared, motion and path dropped, depth
  // reset, the idle animation armed to loop.
  void ResetBalls();
  // A new pace (above 0); the balls' frame durations follow at once.
  void SetPace(double newPace);

  // The colour of every cell, 0 for an empty one.
  std::vector<int> CellColors() const;
  Geometry GetGeometry() const;
  BoardState State() const { return static_cast<BoardState>(state); }
  // Whether the configuration was usable (an inert board otherwise).
  bool IsValid() const { return valid_; }
  const BoardSettings& Settings() const { return settings_; }
  // The number this board was dealt from (never kNoGarden for a dealt
  // board), or the one its saved game named (kNoGarden when it named none).
  uint32_t GardenNumber() const { return gardenNumber_; }

  // Fields, in their fixed order.
  int32_t passCount = 0;               // collapse passes so far
  std::vector<int32_t> lastTurn;       // snapshot for the saved game
  int32_t collectionSize = 0;
  int32_t prompts = 0;                 // the action button works while above 0
  engine::OClipButton* actionButton = nullptr;  // on the panel; null if refused
  std::vector<int32_t> checkList;      // cells the next group search starts from
  engine::OEngine* panel = nullptr;
  uint8_t state = static_cast<uint8_t>(BoardState::Idle);
  int32_t colorCount = 0;              // colours in play are 1 .. colorCount - 1
  int32_t level = 1;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t groupSize = 0;               // smallest group that vanishes
  int32_t turnSteps = 25;              // animation ticks of a quarter turn
  int32_t score = 0;
  store::OConfig* config = nullptr;
  SpriteList ballSet;                  // this board's order of the ball sprites
  const SpriteList* extraSet = nullptr;
  std::vector<std::unique_ptr<CGenericBall>> cells;   // null: empty cell
  std::vector<std::unique_ptr<CGenericBall>> fading;  // removed, still fading out
  int32_t startScore = 0;
  int32_t scoreStep = 0;
  bool scoringOn = false;              // from a player's turn to the end of its cascade
  int32_t cascadeCount = 0;
  int32_t levelInSet = 0;
  int32_t baseWidth = 0;
  int32_t baseHeight = 0;
  int32_t baseColors = 0;
  int32_t effectGroup = 0;             // ball sequence of the idle animation

  // Not part of the rules' data: hidden collection widgets and the hook
  // through which the board asks for a sound (the game screen wires it).
  graphics::OClip* indicator = nullptr;
  graphics::OClip* indicatorBacking = nullptr;
  std::unique_ptr<text::AClipNum> collectionCounter;
  std::unique_ptr<text::AClipNum> secondCounter;
  std::function<void(int effect, bool loop)> playSound;
  // How fast the board's balls move, 1 at the rules' pace: the speed along
  // their paths (rising, centring, leaving) and their frame animations
  // (which the board waits for before it goes on) are scaled by it.
  // Whoever ticks the board scales its ticks by the same factor (the game
  // speed), so that the whole board runs faster or slower as one. Set it
  // with SetPace.
  double pace = 1.0;
  // Called for every group that scores, as its points are added (never
  // for the groups of a deal or of the demonstration, which score
  // nothing); unset: nobody is told.
  std::function<void(const GroupScored&)> onGroupScored;

 protected:
  // Sprite `index` of a list, or null past its end.
  static const graphics::OClip* Entry(const SpriteList* list, int index);
  // A new ball of `color` at `cell`'s place (not yet on the panel), with
  // frame duration `durationMs` on both sprites.
  std::unique_ptr<CGenericBall> MakeBall(int cell, int32_t color, int durationMs);
  // A colour drawn from the generator: 1 .. colorCount - 1.
  int32_t RandomColor() const;
  // Gives the ball's two sprites these frame durations, scaled by the pace.
  void SetBallDurations(CGenericBall& ball, int ballMs, int backingMs) const;
  // After a saved game was loaded: the number it named, kNoGarden if none.
  void SetGardenNumber(uint32_t number) { gardenNumber_ = number; }
  // Takes every ball's sprites off the panel in one sweep (life 0, then
  // the panel hands back whatever expired) and deletes the balls.
  void DropBalls(std::vector<std::unique_ptr<CGenericBall>>& balls);
  // The end of a deal that ran out of re-deals: re-deals the balls that
  // share a colour with their left or upper neighbour (see SeparateColors).
  void SeparateBalls();
  void PlaySound(int effect);

 private:
  BoardSettings settings_;
  bool valid_ = false;
  uint32_t gardenNumber_ = kNoGarden;
};

}  // namespace board
