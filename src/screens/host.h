// What the screens and dialogs need from the program around them: the
// shared clip lists, the main window's panel stack and dialog operations,
// the game screen's settings, score and score table, and the players. The
// main window implements it; tests hand the dialogs a stand-in that records
// what they asked for. Passing this one interface keeps the screens free of
// the window and game libraries, which in turn use the screens.
#pragma once

#include <cstdint>
#include <string>

namespace graphics {
class OClip;
}
namespace engine {
class OEngine;
}
namespace store {
class TScoresTable;
struct TStatistics;
}

namespace screens {

class ScreenHost {
 public:
  virtual ~ScreenHost() = default;

  // The shared clip lists: button n (0 to 24), background n (0 to 4),
  // dialog frame n (0 to 9); null when the list has no such clip.
  virtual const graphics::OClip* ButtonClip(int n) const = 0;
  virtual const graphics::OClip* BackgroundClip(int n) const = 0;
  virtual const graphics::OClip* FrameClip(int n) const = 0;

  // The main window's current-panel slot, and the game screen that becomes
  // the bottom panel when the intro ends.
  virtual engine::OEngine** CurrentSlot() = 0;
  virtual engine::OEngine* GameScreen() = 0;
  // Each places its dialog over the board and shows it over the current
  // panel.
  virtual void ShowTopTenDialog() = 0;
  virtual void ShowClearTopTenDialog() = 0;
  virtual void ShowRestartDialog() = 0;
  // Fills the music list from the music folder and starts a piece when
  // music is on (the intro's hand-over).
  virtual void LoadMusicList() = 0;
  // The farewell screen's exit button: the next tick closes the window.
  virtual void RequestQuit() = 0;
  // A start-up error: shows the message and ends the program with exit
  // code 255. (A stand-in in a test records it and returns.)
  virtual void FatalError(const std::string& message) = 0;

  // The game screen's values.
  virtual int Score() const = 0;
  virtual int GameKind() const = 0;
  virtual int Difficulty() const = 0;       // 0 novice, 1 expert, 2 master
  virtual int GameSpeed() const = 0;
  virtual bool SoundSetting() const = 0;    // the screen's sound option
  virtual bool Autosave() const = 0;
  virtual bool VisualEffect() const = 0;
  virtual std::string PlayerName() const = 0;
  virtual void SetPlayerName(const std::string& name) = 0;
  virtual store::TScoresTable& Scores() = 0;
  // Writes the settings file (options, score table).
  virtual void SaveSettings() = 0;
  // The program-wide new-game request, and the game screen's game-over
  // flag.
  virtual void SetNewGameRequest(bool request) = 0;
  virtual void SetGameOver(bool over) = 0;
  // Whether undo or a hint was used in the game in play: its score never
  // enters the top ten.
  virtual bool GameAssisted() const = 0;
  // The garden the game in play was dealt from; 0 when it is unknown.
  virtual uint32_t GardenNumber() const = 0;
  // The player's statistics as last read or written, and their clearing
  // (file and all); the question before it is shown by
  // ShowClearStatisticsDialog.
  virtual store::TStatistics& Statistics() = 0;
  virtual void ClearStatistics() = 0;
  virtual void ShowClearStatisticsDialog() = 0;

  // The sound-effect player and the music player; volumes 0 to 65535.
  virtual bool EffectsEnabled() const = 0;
  virtual void SetEffectsEnabled(bool enabled) = 0;
  virtual int EffectVolume() const = 0;
  virtual void SetEffectVolume(int volume) = 0;
  virtual bool MusicEnabled() const = 0;      // the music setting
  virtual void SetMusicEnabled(bool enabled) = 0;
  virtual int MusicVolume() const = 0;
  virtual void SetMusicVolume(int volume) = 0;
  virtual void PlayMusic() = 0;               // any piece
  virtual void StopMusic() = 0;

  // Opens the link address stored under the configuration's root key
  // `key` ("offer0_about" ...); a link that cannot be opened is ignored.
  virtual void OpenLink(const std::string& key) = 0;
};

}  // namespace screens
