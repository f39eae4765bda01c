// The settings file "Vernalia.dat": the player's options, the high-score
// table and the saved game in one configuration tree, stored enciphered
// with the settings key. This is the file side of it: the keys with their
// defaults, reading a tree into a plain record and back, and the file
// itself. The game screen decides when to load and save and applies what
// it reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "store/config.h"

namespace store {

inline constexpr char kSettingsFileName[] = "Vernalia.dat";
inline constexpr char kSavedGameKey[] = "savedgame";

// Volumes run from 0 to 65535.
inline constexpr int32_t kMaxVolume = 65535;

struct GameOptions {
  bool autosave = false;
  bool sound = true;
  int32_t soundVolume = 0x8000;
  bool music = true;
  int32_t musicVolume = 0x8000;
  bool paused = false;
  int32_t level = 0;  // 0 novice, 1 expert, 2 master
  int32_t gameSpeed = 2;
  int32_t score = 100;
  int32_t gameKind = 0;
  bool newGameNeeded = false;
  bool windowMode = false;  // true: full screen
  bool effectType = false;
  std::string playerName;
  std::string scoresTable;  // the high-score table text
};

// Reads and deciphers the file and parses it into `tree` (entries before a
// syntax error stay). False when the file is missing, foreign or damaged;
// the tree is then emptied.
bool ReadSettingsFile(const std::filesystem::path& path, OConfig& tree);

// Reads every option key in the file's order, each with the default of a
// missing key; the volumes default to what `options` holds on entry.
// Values that cannot be right (a level outside 0 to 2, a volume outside
// 0 to 65535, a name longer than 25) are brought into range. Returns false
// when the table key, read last, was missing: the whole set is then to be
// treated as damaged.
bool ReadOptions(OConfig& tree, GameOptions& options);

// Adds or replaces every option key (other keys stay).
void StoreOptions(const GameOptions& options, OConfig& tree);

// The tree's text as the file stores it. Keys of other names are kept, but
// one that the text notation cannot write back faithfully (an empty dotted
// component, a name that reads as a list) would swallow the entries after
// it at the next read; such keys are dropped from the tree first, so the
// options, the table and the saved game always come back.
std::string SettingsText(OConfig& tree);

// Writes SettingsText enciphered, crash-safely; false when it cannot be
// written (a previous file then stays).
bool WriteSettingsFile(const std::filesystem::path& path, OConfig& tree);

}  // namespace store
