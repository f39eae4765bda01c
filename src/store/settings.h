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
#include "store/scores.h"

namespace store {

inline constexpr char kSettingsFileName[] = "Vernalia.dat";
inline constexpr char kSavedGameKey[] = "savedgame";
inline constexpr char kScoresTableKey[] = "Game.Scores.Table";
// A damaged settings file is kept once under its name with this added.
inline constexpr char kDamagedSuffix[] = ".damaged";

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

// The settings file of one running game, with what the rules leave out:
// the game never loses a player's file or a top-ten entry to a damaged
// file, an unwritable folder or a second copy of the game.
// - Read: as ReadSettingsFile; a file that is there but does not read
//   whole (not deciphered, a syntax error, no score table) is named on
//   standard error, and the game goes on with the reset values.
// - Write: under a lock on the file's folder, so that copies take turns.
//   A damaged file found there is first kept once as "<file>.damaged" (an
//   existing one is never overwritten). When the file changed since this
//   game last read or wrote it, another copy saved in between: the score
//   changes it made are merged into `scores` (TScoresTable::MergeChanges),
//   while the options, the saved game and other keys are this copy's, the
//   one that saved last. Then the score table and the tree are written. A
//   failure is reported on standard error; false when nothing was written.
// An empty path stands for "nowhere to keep the settings": nothing is read
// or written (the caller says so once).
class OSettingsFile {
 public:
  bool Read(const std::filesystem::path& path, OConfig& tree);
  bool Write(const std::filesystem::path& path, OConfig& tree, TScoresTable& scores);

 private:
  // Renames a damaged file out of the way; false when it is still there.
  bool KeepDamaged(const std::filesystem::path& path);
  // `table`: the score table text of a whole file; null for none.
  void Remember(const std::filesystem::path& path, std::string bytes, const std::string* table);

  std::filesystem::path path_;  // the file the rest describes
  std::string known_;           // its bytes when last read or written here
  bool knownPresent_ = false;
  TScoresTable base_;           // the score table those bytes hold
};

}  // namespace store
