// CXGenericGrid: the second layer of the board. It adds what happens after
// groups were found: the removed balls fade out shedding particles that
// drift in a shared wind, a burst sprite per group piles up in the harvest
// tray, the remaining balls rise into the gaps and the rows close up toward
// the middle column, after which the board looks for groups again (a
// cascade) until none forms and the turn ends. It also keeps the saved
// game and flies the balls off the board at a level's end.
#pragma once

#include <span>
#include <vector>

#include "board/grid.h"

namespace board {

// The horizontal drift added to every particle each tick, shared by all
// boards of the process (0.01 at start).
double& Wind();

class CXGenericGrid : public CGenericGrid {
 public:
  CXGenericGrid(engine::OEngine* panel, const SpriteList* ballSet, const SpriteList* extraSet,
                store::OConfig* config, std::string keyPrefix, int level, uint32_t gardenNumber = kNoGarden);
  // Particles are left to fall for a few seconds (the panel drops them);
  // bursts are removed at once.
  ~CXGenericGrid() override;

  void Tick(uint32_t elapsedMs) override;
  // The snapshot, the pass count and the garden number (left out when
  // the board has none).
  void SaveGame(store::OConfig* tree) override;
  // A tree without a garden number, or with one that is not 1 to
  // 4294967295, loads as before and leaves the board with kNoGarden: the
  // balls did not come from any number this board could name.
  bool LoadGame(store::OConfig* tree) override;
  bool IsCollectionDone() override;
  void StartLevelExit() override;
  void StepLevelExit() override;
  void StartCentring() override;
  void StepCentring() override;
  void StepRemoval() override;
  void StartRise() override;
  void StepRise() override;
  void StepFading() override;

  // The one operation this layer adds: judge whether the board is stuck
  // (the next layer has the test).
  virtual void UpdateStuckFlag();

  // Fields, in their fixed order: sprites the panel owns and the board
  // moves or keeps.
  std::vector<graphics::OClip*> particles;
  std::vector<graphics::OClip*> bursts;

  // What each burst in the tray shows, in the order of `bursts`, so that a
  // turn taken back and played again can put its bursts back as they were.
  struct BurstMark {
    int32_t color = 0;
    int32_t sequence = 0;
    double x = 0;
    double y = 0;

    bool operator==(const BurstMark&) const = default;
  };
  std::vector<BurstMark> burstMarks;

  // Keeps the first `count` bursts (all when there are fewer), removes the
  // others, then adds `more` after them.
  void RestoreBursts(size_t count, std::span<const BurstMark> more);

 protected:
  // One burst sprite of `color` into the harvest tray, its look and place
  // drawn from the generator.
  void AddBurst(int color);
  // The burst `mark` describes, into the tray.
  void PlaceBurst(const BurstMark& mark);
  // Falling particles: gravity, wind, fading; gone below the screen or
  // when faded.
  void MoveParticles();
  // Removes and destroys every burst sprite.
  void DropBursts();
  // A path point toward (x, y) at a speed drawn from the generator, times
  // the board's pace.
  graphics::PointSpeed PathPoint(double x, double y) const;
  // The start-up animation of every ball (opening sequence playing, its
  // backing lighting up, a random pace).
  void StartOpening();
};

}  // namespace board
