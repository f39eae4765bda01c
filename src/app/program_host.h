// The ScreenHost of the running game: the main window's panel stack and
// dialog operations, the shared resources and players, and the game
// screen's values. It belongs to the program, the one layer that sees the
// window, the game screen and the screens together.
#pragma once

#include "screens/host.h"

namespace app {

class ProgramHost : public screens::ScreenHost {
 public:
  const graphics::OClip* ButtonClip(int n) const override;
  const graphics::OClip* BackgroundClip(int n) const override;
  const graphics::OClip* FrameClip(int n) const override;

  engine::OEngine** CurrentSlot() override;
  engine::OEngine* GameScreen() override;
  void ShowTopTenDialog() override;
  void ShowClearTopTenDialog() override;
  void ShowRestartDialog() override;
  void LoadMusicList() override;
  void RequestQuit() override;
  void FatalError(const std::string& message) override;

  int Score() const override;
  int GameKind() const override;
  int Difficulty() const override;
  int GameSpeed() const override;
  bool SoundSetting() const override;
  bool Autosave() const override;
  bool VisualEffect() const override;
  std::string PlayerName() const override;
  void SetPlayerName(const std::string& name) override;
  store::TScoresTable& Scores() override;
  void SaveSettings() override;
  void SetNewGameRequest(bool request) override;
  void SetGameOver(bool over) override;
  bool GameAssisted() const override;
  uint32_t GardenNumber() const override;
  store::TStatistics& Statistics() override;
  void ClearStatistics() override;
  void ShowClearStatisticsDialog() override;

  bool EffectsEnabled() const override;
  void SetEffectsEnabled(bool enabled) override;
  int EffectVolume() const override;
  void SetEffectVolume(int volume) override;
  bool MusicEnabled() const override;
  void SetMusicEnabled(bool enabled) override;
  int MusicVolume() const override;
  void SetMusicVolume(int volume) override;
  void PlayMusic() override;
  void StopMusic() override;

  void OpenLink(const std::string& key) override;
};

}  // namespace app
