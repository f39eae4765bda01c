// The options dialog: difficulty, ball animation, sound and music with
// their volumes, game speed and autosave. Sound, music and the volumes act
// at once while the dialog is open and are put back on Cancel; the game
// screen takes the rest from the dialog when it closes with OK. A new
// difficulty asks whether to restart first.
#pragma once

#include <memory>

#include "engine/framed.h"
#include "screens/host.h"

namespace text {
class AProgressBar;
class ARadioGroup;
}  // namespace text

namespace screens {

inline constexpr int kMaxVolume = 65535;
inline constexpr int kVolumeBoxes = 5;

// A volume as a level of a five-box bar, and back.
int VolumeLevel(int volume);
int LevelVolume(int level);

class AOptionsWnd : public engine::AFramedWnd {
 public:
  AOptionsWnd(OWindow* owner, ScreenHost& host, int x, int y, int width, int height);
  ~AOptionsWnd() override;

  bool Init() override;
  // Loads every control from the current settings and players.
  void Show(engine::OEngine** currentSlot) override;
  engine::OClipControl* OnLButtonUp(int x, int y) override;
  // Keeps the music box in step with the music switch (F1 may clear it).
  void Tick(uint32_t elapsedMs) override;
  void OnOk() override;
  void OnCancel() override;
  void OnChildClosed(engine::OEngine* panel, int result) override;

  // What the game screen takes after OK.
  int DifficultyChoice() const { return difficultyChoice_; }
  bool SoundChecked() const;
  int EffectChoice() const;  // 0 calm balls, 1 lively balls
  bool AutosaveChecked() const;
  int SpeedLevel() const;

  // The controls, for the game screen and for tests.
  text::ARadioGroup* DifficultyGroup() const { return difficulty_.get(); }
  text::ARadioGroup* EffectGroup() const { return effect_.get(); }
  text::AProgressBar* SpeedBar() const { return speed_.get(); }
  text::AProgressBar* EffectVolumeBar() const { return effectVolume_.get(); }
  text::AProgressBar* MusicVolumeBar() const { return musicVolume_.get(); }
  engine::OClipCheckBox* SoundBox() const { return soundBox_; }
  engine::OClipCheckBox* MusicBox() const { return musicBox_; }
  engine::OClipCheckBox* AutosaveBox() const { return autosaveBox_; }

 private:
  engine::OClipCheckBox* AddBox(int x, int y, int hitWidth);

  ScreenHost& host_;
  std::unique_ptr<text::ARadioGroup> difficulty_;
  int difficultyAtShow_ = 0;
  bool savedMusic_ = true;
  bool savedSound_ = true;
  int savedMusicVolume_ = 0;
  int savedEffectVolume_ = 0;
  engine::OClipCheckBox* soundBox_ = nullptr;
  engine::OClipCheckBox* musicBox_ = nullptr;
  engine::OClipCheckBox* autosaveBox_ = nullptr;
  std::unique_ptr<text::ARadioGroup> effect_;
  std::unique_ptr<text::AProgressBar> effectVolume_;
  std::unique_ptr<text::AProgressBar> musicVolume_;
  std::unique_ptr<text::AProgressBar> speed_;
  int difficultyChoice_ = 0;
};

}  // namespace screens
