// The shared clip lists, the players, the link addresses and the fatal
// error of start-up.
#include "resources/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/controls.h"
#include "graphics/clip.h"
#include "locale/catalogue.h"
#include "locale/data_file.h"
#include "platform/platform.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "store/config.h"
#include "store/files.h"
#include "store/notice.h"

namespace resources {

namespace {

namespace fs = std::filesystem;

// Loads the numbered clip lists, the sound effects and the music list on request, turns link keys
// into addresses, and ends the process when a clip is missing. Each piece of shared state is a
// static inside an accessor function, so it is built on first use and outlives every caller. The
// clip getters give null until the matching load has run and again after the matching free. Link
// lookups work from the defaults at once, and ReadLinkAddresses overwrites them from the
// configuration. Bad sound or music files bring only a warning, while a bad clip goes to
// FatalError, which does not return.
template <typename Clip>
struct ClipList {
  std::vector<std::unique_ptr<Clip>> clips;
  bool loaded = false;
};

ClipList<engine::OClipButton>& Buttons() {
  static ClipList<engine::OClipButton> list;
  return list;
}
ClipList<graphics::OClip>& Backgrounds() {
  static ClipList<graphics::OClip> list;
  return list;
}
ClipList<graphics::OClip>& Frames() {
  static ClipList<graphics::OClip> list;
  return list;
}

template <typename Clip>
void LoadList(ClipList<Clip>& list, const char* pattern, int count) {
  if (list.loaded) return;
  // Set before the loop, yet no caller can meet a half-filled list, because a failed clip ends the
  // process in FatalError.
  list.loaded = true;
  for (int n = 0; n < count; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    // Appended before it is loaded, so a clip's position always equals its file number: n = 24
    // with "clp/but%d.clp" loads "clp/but24.clp" into slot 24.
    list.clips.push_back(std::make_unique<Clip>());
    if (!list.clips.back()->Load(name)) {
      char text[1024];
      // The translated text serves as the format string, so every translation must keep exactly
      // one %s and no other conversion.
      std::snprintf(text, sizeof text, locale::TrUtf8("Error: file %s not found!").c_str(), name);
      FatalError(text);
    }
  }
}

template <typename Clip>
void FreeList(ClipList<Clip>& list) {
  // Destroys the clips, so pointers handed out earlier by Entry dangle from here on. Clearing the
  // flag lets the next load fill the list again from index 0.
  list.clips.clear();
  list.loaded = false;
}

template <typename Clip>
const Clip* Entry(const ClipList<Clip>& list, int n) {
  // An unloaded list has size 0, so even index 0 yields null. The list keeps ownership of what is
  // returned.
  if (n < 0 || n >= static_cast<int>(list.clips.size())) return nullptr;
  return list.clips[static_cast<size_t>(n)].get();
}

// Whether a wave file would give its effect a sound: a RIFF wave whose
// canonical header the effect player reads, with samples.
bool WaveReads(const std::string& name) {
  std::string bytes;
  if (!store::ReadFileBytes(name, bytes)) return false;
  // The size test has to come first: compare at offset 8 throws on a string shorter than that.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    return false;
  }
  sound::CanonicalWave wave;
  return sound::ReadCanonicalWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), wave) &&
         wave.dataLength > 0;
}

// Whether a file starts as a standard MIDI file does (or its RIFF form).
bool MidiReads(const fs::path& piece) {
  std::string bytes;
  if (!store::ReadFileBytes(piece, bytes)) return false;
  // A file shorter than four bytes, or an empty one, simply compares unequal.
  return bytes.compare(0, 4, "MThd") == 0 || bytes.compare(0, 4, "RIFF") == 0;
}

// Returns a reference so that SetMusicEnabled can write through it. Changing the switch neither
// stops nor starts the player.
bool& MusicSwitch() {
  static bool on = true;
  return on;
}

// The manual and the page on four more puzzles are HTML pages of the data
// folder; the page has a section for each puzzle the farewell screen
// recommends, in the screen's order, and a puzzle's install link is its
// AppStream address where it has one.
const std::map<std::string, std::string, std::less<>>& DefaultLinks() {
  static const std::map<std::string, std::string, std::less<>> links = {
      {"link_manual", "doc/index.html"},
      {"link_puzzles", "doc/puzzles.html"},
      {"offer0_about", "doc/puzzles.html#swell-foop"},
      {"offer0_install", "appstream://org.gnome.SwellFoop"},
      {"offer1_about", "doc/puzzles.html#five-or-more"},
      {"offer1_install", "appstream://org.gnome.five-or-more"},
      {"offer2_about", "doc/puzzles.html#sgt-puzzles"},
      {"offer2_install", "doc/puzzles.html#sgt-puzzles"},
      {"offer3_about", "doc/puzzles.html#klickety"},
      {"offer3_install", "appstream://org.kde.klickety"},
  };
  return links;
}

// Begins as a copy of the defaults. The transparent std::less<> lets LinkAddress search with a
// string_view without building a string.
std::map<std::string, std::string, std::less<>>& Links() {
  static std::map<std::string, std::string, std::less<>> links = DefaultLinks();
  return links;
}

}  // namespace

void LoadButtonClips() { LoadList(Buttons(), "clp/but%d.clp", kButtonClipCount); }
void LoadBackgroundClips() { LoadList(Backgrounds(), "clp/bg%d.clp", kBackgroundClipCount); }
void LoadFrameClips() { LoadList(Frames(), "clp/jp%d.clp", kFrameClipCount); }
void FreeButtonClips() { FreeList(Buttons()); }
void FreeBackgroundClips() { FreeList(Backgrounds()); }
void FreeFrameClips() { FreeList(Frames()); }

const engine::OClipButton* ButtonClip(int n) { return Entry(Buttons(), n); }
const graphics::OClip* BackgroundClip(int n) { return Entry(Backgrounds(), n); }
const graphics::OClip* FrameClip(int n) { return Entry(Frames(), n); }

sound::OSound& SoundPlayer() {
  static sound::OSound player;
  return player;
}

sound::OMusic& MusicPlayer() {
  static sound::OMusic player;
  return player;
}

bool MusicEnabled() { return MusicSwitch(); }
void SetMusicEnabled(bool enabled) { MusicSwitch() = enabled; }

void LoadSoundEffects() {
  sound::OSound& player = SoundPlayer();
  player.OpenDevice(nullptr, true);
  for (int n = 0; n < kEffectCount; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "wav/i%d.wav", n);
    // WaveReads runs only after LoadEffect has succeeded, and catches a file that was accepted but
    // holds no samples. Either failure warns and the loop goes on to the next effect.
    if (!player.LoadEffect(n, name) || !WaveReads(name)) {
      store::WarnDataFile(name, "that sound effect stays silent");
    }
  }
}

void PlaySoundEffect(int id) { SoundPlayer().Play(id, false); }

void LoadMusicList(bool startPlaying) {
  sound::OMusic& music = MusicPlayer();
  music.Stop();
  music.ClearList(-1);
  std::error_code error;
  // If the working directory cannot be read, current_path gives an empty path and the folder
  // becomes the relative "music".
  const fs::path folder = fs::current_path(error) / "music";
  std::vector<fs::path> pieces;
  // A missing folder sets the error, so the loop body never runs and the warning for an empty list
  // follows. The extension test is case-sensitive: "a.MID" is passed over.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".mid" && it->is_regular_file(error)) pieces.push_back(it->path());
  }
  // The same order on every system.
  std::sort(pieces.begin(), pieces.end());
  // Advances only when a piece is accepted, so the numbers have no gaps: if the second of three
  // files fails, the others get 0 and 1.
  int index = 0;
  for (const fs::path& piece : pieces) {
    const std::string shown = "music/" + piece.filename().string();
    if (!MidiReads(piece)) {
      store::WarnDataFile(shown, "that piece is left out");
    } else if (music.AddFile(index, piece.string())) {
      ++index;
    } else {
      store::WarnDataFile(shown, "that piece is left out");
    }
  }
  if (index == 0) store::WarnDataFile("music/", "no music plays");
  if (startPlaying) music.Play(kAnyTrack);
}

namespace {
std::string& DataFolderNote() {
  static std::string note;
  return note;
}
}  // namespace

void SetDataFolderNote(std::string searched) { DataFolderNote() = std::move(searched); }

void FatalError(const std::string& text) {
  char message[1024];
  // Text beyond 1023 characters is cut off in the box.
  std::snprintf(message, sizeof message, "%s", text.c_str());
  platform::ShowMessageBox("", message);
  // Which installation failed is what whoever reads this needs next.
  std::string searched = DataFolderNote();
  if (searched.empty()) {
    std::error_code error;
    searched = fs::current_path(error).string();
  }
  store::Report(store::Fill(locale::TrUtf8("looked for the game's data in %1"), {searched}));
  // Runs the destructors of static objects, such as the clip lists, but not those of locals in the
  // calling functions.
  std::exit(255);
}

void ReadLinkAddresses(store::OConfig& config) {
  // Walks the default keys, so other configuration entries are ignored. An empty value counts as
  // missing, a value opening with a quote is read through GetText, and anything else is taken as
  // it stands.
  for (const auto& [key, fallback] : DefaultLinks()) {
    auto found = config.GetEntries().find(key);
    if (found == config.GetEntries().end() || found->second.empty()) {
      Links()[key] = fallback;
    } else if (found->second.front() == '"') {
      Links()[key] = config.GetText(key, fallback);
    } else {
      Links()[key] = found->second;
    }
  }
}

std::string LinkAddress(std::string_view key) {
  auto found = Links().find(key);
  if (found == Links().end()) return "";
  const std::string& value = found->second;
  if (value.find("://") != std::string::npos) return value;
  // A file of the data folder, which is the working directory: the
  // language's own page where it has one (the manual in its words).
  const size_t hash = value.find('#');
  // The part after '#' is split off so that it is not taken for part of the file name:
  // "doc/puzzles.html#klickety" gives the file "doc/puzzles.html" and the part "#klickety".
  // Without a '#', substr takes the whole value.
  const fs::path file = locale::DataFile(value.substr(0, hash));
  const std::string part = hash == std::string::npos ? "" : value.substr(hash);
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error);
  if (error) return "";
  return "file://" + absolute.lexically_normal().generic_string() + part;
}

void OpenLink(std::string_view key) {
  const std::string address = LinkAddress(key);
  if (!address.empty()) platform::OpenUrl(address.c_str());
}

}  // namespace resources
