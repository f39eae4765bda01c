// The intro: a picture and the version line in a 400x400 window, shown for
// seven seconds or until a key or a click. Then it hands over to the game
// screen: the music list is read and started, the window grows to the
// game screen's size and the game screen becomes the bottom panel.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "screens/host.h"

namespace text {
class AScrollText;
}

namespace screens {

inline constexpr uint32_t kIntroMs = 7000;
inline constexpr int kIntroSize = 400;
inline constexpr uint32_t kIntroBackground = 0xC8C8C8;

class AIntroWnd : public engine::OEngine {
 public:
  // Loads the picture (a missing one is a start-up error) and lays out the
  // version line.
  AIntroWnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height);

  void Tick(uint32_t elapsedMs) override;
  engine::OClipControl* OnLButtonUp(int x, int y) override;
  int OnKeyDown(int key, int modifiers) override;
  void Show(engine::OEngine** currentSlot) override;
  // The hand-over to the game screen.
  void Close(int result) override;

  uint32_t ShownMs() const { return shownMs_; }
  graphics::OClip* Picture() const { return picture_; }
  text::AScrollText* Version() const { return version_; }

 private:
  ScreenHost& host_;
  uint32_t shownMs_ = 0;
  graphics::OClip* picture_ = nullptr;
  text::AScrollText* version_ = nullptr;
};

}  // namespace screens
