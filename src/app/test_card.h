// The test card: what the program shows until the game's own screens exist.
// It exercises every bitmap operation once on an 800x600 picture (fills,
// keyed, plane and constant-weight copies, a silhouette, a sub-pixel sprite
// that glides for two seconds and then rests, text in two faces, a scaled
// picture) so that a look at the window tells whether the foundation works.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/window.h"
#include "graphics/bitmap.h"

class ATestCard : public OWindow {
 public:
  ATestCard();
  ~ATestCard() override;

  bool OnCreate() override;
  void OnDestroy() override;
  void OnTick(uint32_t elapsedMs) override;
  void OnPaint() override;
  // A click leaves a mark where it landed, so that the mapping of mouse
  // positions can be seen, windowed and full screen (F11 switches).
  void OnLButtonDown(int x, int y) override;
  void OnKeyDown(int key, int modifiers) override;

  // Where the glider's centre is at a given time since the card opened.
  static double GliderX(uint32_t sinceOpenMs);
  static constexpr uint32_t kGlideMs = 2000;
  static constexpr int kGliderY = 520;

  // Tick lateness (elapsed beyond one period) of every tick so far.
  const std::vector<int>& Lateness() const { return lateness_; }

 private:
  void Compose();
  void SetIcon();
  void DrawGlider(bool first);

  std::unique_ptr<graphics::OBitmap> card_;    // everything that does not move
  std::unique_ptr<graphics::OBitmap> back_;    // the card with the glider on it
  std::unique_ptr<graphics::OBitmap> glider_;  // an orb with a transparency plane
  uint32_t sinceOpen_ = 0;
  bool resting_ = false;
  int lastLeft_ = 0;
  int lastTop_ = 0;
  std::vector<int> lateness_;
};
