// The farewell screen, shown when the player asks to quit: a full picture
// recommending four other puzzle games, each with an "About" button (its
// section of the game's manual) and an "Install" button (its software
// centre page), and the exit button. Showing it confirms the close, so any
// later close request ends the program; keys do nothing here.
#pragma once

#include <array>
#include <string>

#include "engine/engine.h"
#include "screens/host.h"

namespace screens {

inline constexpr int kOfferCount = 4;

// The configuration key of offer i's "About" or "Install" address.
std::string OfferLinkKey(int offer, bool install);

class AReklamaWnd : public engine::OEngine {
 public:
  AReklamaWnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height);

  // Loads the picture and the buttons; a missing file is a start-up error.
  virtual bool Init();

  // Takes the picture's size for itself and the window, and confirms the
  // close.
  void Show(engine::OEngine** currentSlot) override;
  engine::OClipControl* OnLButtonUp(int x, int y) override;
  int OnKeyDown(int key, int modifiers) override;
  void OnCommand(engine::OClipControl* control) override;

  graphics::OClip* Background() const { return background_; }
  engine::OClipControl* ExitButton() const { return exit_; }
  engine::OClipControl* AboutButton(int offer) const { return about_[offer]; }
  engine::OClipControl* InstallButton(int offer) const { return install_[offer]; }

 private:
  // Loads `file` into `clip`; on failure reports it as a start-up error.
  bool LoadOrFail(graphics::OClip& clip, const char* file);

  ScreenHost& host_;
  graphics::OClip* background_ = nullptr;
  engine::OClipControl* exit_ = nullptr;
  std::array<engine::OClipControl*, kOfferCount> about_{};
  std::array<engine::OClipControl*, kOfferCount> install_{};
  int backgroundWidth_ = 0;
  int backgroundHeight_ = 0;
};

}  // namespace screens
