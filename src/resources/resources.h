// What every screen shares: the three clip lists loaded from numbered clip
// files (25 buttons, 5 backgrounds, 10 dialog frames, addressed by index
// everywhere), the sound-effect player with its two effects, the music
// player with its list of pieces, the link addresses and the one fatal
// error path of start-up.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class OClipButton;
}
namespace graphics {
class OClip;
}
namespace store {
class OConfig;
}
namespace sound {
class OSound;
class OMusic;
}  // namespace sound

namespace resources {

inline constexpr int kButtonClipCount = 25;
inline constexpr int kBackgroundClipCount = 5;
inline constexpr int kFrameClipCount = 10;

// Sound effects: 0 the click of a control, 1 the board's cascade.
inline constexpr int kClickSound = 0;
inline constexpr int kEffectCount = 2;

// The music player's selector for "any piece, at random".
inline constexpr int kAnyTrack = -999999;

// Fill a list in index order from "clp/but%d.clp", "clp/bg%d.clp",
// "clp/jp%d.clp". A missing or broken file ends the program (FatalError
// with "Error: file %s not found!"); the rest of the list is not loaded.
// Loading a list that is loaded does nothing.
void LoadButtonClips();
void LoadBackgroundClips();
void LoadFrameClips();
// Delete every clip of the list and forget that it was loaded.
void FreeButtonClips();
void FreeBackgroundClips();
void FreeFrameClips();

// The n-th clip of a list, or null outside the list or before it loaded.
const engine::OClipButton* ButtonClip(int n);
const graphics::OClip* BackgroundClip(int n);
const graphics::OClip* FrameClip(int n);

// The players, alive for the whole process.
sound::OSound& SoundPlayer();
sound::OMusic& MusicPlayer();

// Background music on or off: the music follows this switch (F1 clears
// it; the settings and the options dialog set it). On at start.
bool MusicEnabled();
void SetMusicEnabled(bool enabled);

// Opens the effect player for the window and loads "wav/i0.wav" and
// "wav/i1.wav"; a missing file leaves its effect silent.
void LoadSoundEffects();
// Plays effect `id` once (nothing when the player is switched off).
void PlaySoundEffect(int id);
// Stops the music, refills the list with every "*.mid" of the "music"
// folder of the working directory (names sorted) and starts a random piece
// when `startPlaying`.
void LoadMusicList(bool startPlaying);

// Shows `text` in a message box with an empty caption and ends the process
// with exit code 255, after a line on standard error naming where the data
// was looked for (the note below, else the working directory).
[[noreturn]] void FatalError(const std::string& text);
// Whoever searched for the data folder says where it looked, so that a
// fatal error can name the installation that failed.
void SetDataFolderNote(std::string searched);

// The link addresses are settings: root keys of the game configuration
// (for example "link_manual", "link_puzzles", "offer0_about" ...
// "offer3_install"), each with a default. Call once the configuration is
// read; until then (and for a key the configuration lacks) the defaults
// hold.
void ReadLinkAddresses(store::OConfig& config);
// The address stored under `key`, made absolute: a plain file name (with
// an optional "#part") becomes a file:// address in the data folder (the language's own file,
// locale/<code>/NAME, where it has one); an address with a scheme is kept.
// Empty for an unknown key.
std::string LinkAddress(std::string_view key);
// Opens the address of `key` in the desktop's handler; a link that cannot
// be opened is ignored.
void OpenLink(std::string_view key);

}  // namespace resources
