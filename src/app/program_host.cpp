// The running game's ScreenHost: every call goes to the main window, the
// shared resources, the players or the game screen.
#include "app/program_host.h"

#include "app/main_window.h"
#include "engine/controls.h"
#include "game/battlefield.h"
#include "resources/resources.h"
#include "sound/music.h"
#include "sound/sound.h"

namespace app {

namespace {

// Gives the screens one interface to the running program and keeps nothing itself: each call is
// passed straight on to the main window, the game screen or the shared resources. Main and Screen
// look their objects up afresh and dereference them unchecked, so the calls that use them need a
// live main window, and those reading game values also need its game screen built.
OMainWindow& Main() { return *TheMainWindow(); }

// The dialogs exist only while the main window does, and the main window
// builds the game screen before any of them.
game::AGameWnd& Screen() { return *Main().gameScreen; }

}  // namespace

const graphics::OClip* ProgramHost::ButtonClip(int n) const { return resources::ButtonClip(n); }
const graphics::OClip* ProgramHost::BackgroundClip(int n) const { return resources::BackgroundClip(n); }
const graphics::OClip* ProgramHost::FrameClip(int n) const { return resources::FrameClip(n); }

// Hands out the address of the slot, not the panel in it, so a screen can show another panel over
// itself or see which one is current.
engine::OEngine** ProgramHost::CurrentSlot() { return &Main().currentPanel; }
// Can return null when no game screen exists, unlike the calls below that go through Screen.
engine::OEngine* ProgramHost::GameScreen() { return Main().gameScreen.get(); }
void ProgramHost::ShowTopTenDialog() { Main().ShowTopTenDialog(); }
void ProgramHost::ShowClearTopTenDialog() { Main().ShowClearTopTenDialog(); }
void ProgramHost::ShowRestartDialog() { Main().ShowRestartDialog(); }
void ProgramHost::LoadMusicList() { resources::LoadMusicList(Main().MusicEnabled()); }
// Only raises a flag. OMainWindow::OnTick closes the window on a later tick, once the farewell
// screen is no longer current.
void ProgramHost::RequestQuit() { Main().quitRequested = true; }
void ProgramHost::FatalError(const std::string& message) { resources::FatalError(message); }

int ProgramHost::Score() const { return Screen().score; }
int ProgramHost::GameKind() const { return Screen().gameKind; }
int ProgramHost::Difficulty() const { return Screen().difficulty; }
int ProgramHost::GameSpeed() const { return Screen().gameSpeed; }
// This is the game screen's stored setting; EffectsEnabled below asks the sound player for its
// present state, and nothing here keeps the two in step.
bool ProgramHost::SoundSetting() const { return Screen().sound; }
bool ProgramHost::Autosave() const { return Screen().autosave; }
bool ProgramHost::VisualEffect() const { return Screen().visualEffect; }
std::string ProgramHost::PlayerName() const { return Screen().playerName; }
// Changes the name in memory only; writing it out is left to SaveSettings.
void ProgramHost::SetPlayerName(const std::string& name) { Screen().playerName = name; }
// A reference to the game screen's own table, so changes show there at once, and it must not be
// kept after the game screen is destroyed.
store::TScoresTable& ProgramHost::Scores() { return Screen().scoreTable; }
void ProgramHost::SaveSettings() { Screen().SaveSettings(); }
void ProgramHost::SetNewGameRequest(bool request) { Screen().newGameRequested = request; }
void ProgramHost::SetGameOver(bool over) { Screen().gameOver = over; }
bool ProgramHost::GameAssisted() const { return Screen().assisted; }
uint32_t ProgramHost::GardenNumber() const { return Screen().gardenNumber; }
store::TStatistics& ProgramHost::Statistics() { return Screen().statistics; }
void ProgramHost::ClearStatistics() { Screen().ClearStatistics(); }
void ProgramHost::ShowClearStatisticsDialog() { Main().ShowClearStatisticsDialog(); }

bool ProgramHost::EffectsEnabled() const { return resources::SoundPlayer().IsEnabled(); }
void ProgramHost::SetEffectsEnabled(bool enabled) { resources::SoundPlayer().SetEnabled(enabled); }
int ProgramHost::EffectVolume() const { return resources::SoundPlayer().GetVolume(); }
void ProgramHost::SetEffectVolume(int volume) { resources::SoundPlayer().SetVolume(volume); }
bool ProgramHost::MusicEnabled() const { return Main().MusicEnabled(); }
// The main window's tick reads this switch to start music but does not stop a playing track when
// it is off, which is why F1 also calls Stop.
void ProgramHost::SetMusicEnabled(bool enabled) { Main().SetMusicEnabled(enabled); }
int ProgramHost::MusicVolume() const { return resources::MusicPlayer().GetVolume(); }
void ProgramHost::SetMusicVolume(int volume) { resources::MusicPlayer().SetVolume(volume); }
// Does not look at the music switch, so a caller that respects it has to test MusicEnabled first.
void ProgramHost::PlayMusic() { resources::MusicPlayer().Play(sound::OMusic::kAnyTrack); }
void ProgramHost::StopMusic() { resources::MusicPlayer().Stop(); }

void ProgramHost::OpenLink(const std::string& key) { resources::OpenLink(key); }

}  // namespace app
