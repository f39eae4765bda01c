// Keys, defaults and range checks of the settings file.
#include "store/settings.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "locale/catalogue.h"
#include "platform/file_sync.h"
#include "store/enciphered.h"
#include "store/files.h"
#include "store/keys.h"
#include "store/notice.h"

namespace store {

namespace {

constexpr size_t kMaxNameLength = 25;

bool GetBool(OConfig& tree, const char* key, bool defaultValue) {
  return tree.GetInt(key, defaultValue ? 1 : 0) != 0;
}

}  // namespace

bool ReadSettingsFile(const std::filesystem::path& path, OConfig& tree) {
  std::string text;
  if (!ReadEncipheredFile(path, text, kSettingsKey)) {
    tree.Clear();
    return false;
  }
  tree.ParseText(text);
  return true;
}

bool ReadOptions(OConfig& tree, GameOptions& o) {
  o.autosave = GetBool(tree, "Game.Options.Autosave", false);
  o.sound = GetBool(tree, "Game.Options.Sound", false);
  o.soundVolume = std::clamp(tree.GetInt("Game.Options.SoundVolume", o.soundVolume), 0, kMaxVolume);
  o.music = GetBool(tree, "Game.Options.Music", true);
  o.musicVolume = std::clamp(tree.GetInt("Game.Options.MusicVolume", o.musicVolume), 0, kMaxVolume);
  o.paused = GetBool(tree, "Game.Options.Paused", false);
  o.level = tree.GetInt("Game.Options.Level", 0);
  // A level the game has no board for would leave it without a board.
  if (o.level < 0 || o.level > 2) o.level = 0;
  o.gameSpeed = tree.GetInt("Game.Options.GameSpeed", 2);
  o.score = tree.GetInt("Game.Options.Score", 100);
  o.gameKind = tree.GetInt("Game.Options.GameKind", 0);
  o.newGameNeeded = GetBool(tree, "Game.Options.NewGameNeeded", false);
  o.windowMode = GetBool(tree, "Game.Options.WindowMode", false);
  o.effectType = GetBool(tree, "Game.Options.EffectType", false);
  o.playerName = tree.GetText("Game.Options.PlayerName", std::string());
  if (o.playerName.size() > kMaxNameLength) o.playerName.resize(kMaxNameLength);
  o.scoresTable = tree.GetText("Game.Scores.Table", std::string());
  return !tree.Failed();
}

void StoreOptions(const GameOptions& o, OConfig& tree) {
  tree.SetInt("Game.Options.Autosave", o.autosave ? 1 : 0);
  tree.SetInt("Game.Options.Sound", o.sound ? 1 : 0);
  tree.SetInt("Game.Options.SoundVolume", o.soundVolume);
  tree.SetInt("Game.Options.Music", o.music ? 1 : 0);
  tree.SetInt("Game.Options.MusicVolume", o.musicVolume);
  tree.SetInt("Game.Options.Paused", o.paused ? 1 : 0);
  tree.SetInt("Game.Options.Level", o.level);
  tree.SetInt("Game.Options.GameSpeed", o.gameSpeed);
  tree.SetInt("Game.Options.Score", o.score);
  tree.SetInt("Game.Options.GameKind", o.gameKind);
  tree.SetText("Game.Options.PlayerName", o.playerName);
  tree.SetInt("Game.Options.NewGameNeeded", o.newGameNeeded ? 1 : 0);
  tree.SetInt("Game.Options.WindowMode", o.windowMode ? 1 : 0);
  tree.SetInt("Game.Options.EffectType", o.effectType ? 1 : 0);
  tree.SetText("Game.Scores.Table", o.scoresTable);
}

namespace {

bool IsOwnKey(const std::string& key) {
  static const char* const kOwn[] = {
      "Game.Options.Autosave",    "Game.Options.Sound",      "Game.Options.SoundVolume",
      "Game.Options.Music",       "Game.Options.MusicVolume", "Game.Options.Paused",
      "Game.Options.Level",       "Game.Options.GameSpeed",   "Game.Options.Score",
      "Game.Options.GameKind",    "Game.Options.PlayerName",  "Game.Options.NewGameNeeded",
      "Game.Options.WindowMode",  "Game.Options.EffectType",  "Game.Scores.Table",
      kSavedGameKey};
  for (const char* own : kOwn) {
    if (key == own) return true;
  }
  return false;
}

}  // namespace

std::string SettingsText(OConfig& tree) {
  // Each pass finds the first entry that does not come back; the key to
  // blame is that entry when it is foreign, else the foreign key before it
  // that swallowed it. Every pass removes one foreign key.
  for (;;) {
    std::string text = tree.WriteText();
    OConfig check;
    const bool parsed = check.ParseText(text);
    const std::string* blame = nullptr;
    const std::string* lastForeign = nullptr;
    bool broken = !parsed || check.GetEntries().size() != tree.GetEntries().size();
    bool failed = false;
    for (const auto& [key, value] : tree.GetEntries()) {
      const bool own = IsOwnKey(key);
      if (failed) {
        // An own entry spoilt by a foreign key written after it (a group
        // of the same name).
        if (!own) {
          blame = &key;
          break;
        }
        continue;
      }
      const auto found = check.GetEntries().find(key);
      if (found == check.GetEntries().end() || found->second != value) {
        broken = failed = true;
        blame = own ? lastForeign : &key;
        if (blame) break;
        continue;
      }
      if (!own) lastForeign = &key;
    }
    if (!broken) return text;
    if (!blame) blame = lastForeign;
    if (!blame) return text;  // nothing foreign left to blame
    const std::string key = *blame;
    tree.Remove(key);
  }
}

bool WriteSettingsFile(const std::filesystem::path& path, OConfig& tree) {
  return WriteEncipheredFile(path, SettingsText(tree), kSettingsKey);
}

namespace {

namespace fs = std::filesystem;

// How long a save waits for another copy of the game to finish its own.
constexpr int kLockWaitMs = 3000;

// Whether `bytes` hold a whole settings set: deciphered, parsed to the
// end, with the score table. `tree` gets what could be read (nothing when
// the bytes do not decipher, and `deciphered` then says false).
bool ReadsWhole(std::string_view bytes, OConfig& tree, bool* deciphered = nullptr) {
  std::string text;
  const bool plain = DecipherFileBytes(bytes, text, kSettingsKey);
  if (deciphered) *deciphered = plain;
  if (!plain) {
    tree.Clear();
    return false;
  }
  const bool parsed = tree.ParseText(text);
  return parsed && tree.GetEntries().count(kScoresTableKey) != 0;
}

}  // namespace

void OSettingsFile::Remember(const fs::path& path, std::string bytes, const std::string* table) {
  path_ = path;
  known_ = std::move(bytes);
  knownPresent_ = table != nullptr;
  base_.ClearRows();
  if (table) base_.ReadRows(*table);
}

bool OSettingsFile::Read(const fs::path& path, OConfig& tree) {
  if (path.empty()) {
    tree.Clear();
    Remember(path, {}, nullptr);
    return false;
  }
  std::string bytes;
  std::error_code error;
  if (!ReadFileBytes(path, bytes)) {
    tree.Clear();
    if (fs::exists(path, error)) {
      Report(Fill(locale::TrUtf8("warning: the settings file %1 cannot be read; the game starts from the default "
                                 "settings"),
                  {QuotedPath(path)}));
    }
    Remember(path, {}, nullptr);
    return false;
  }
  bool deciphered = false;
  const bool whole = ReadsWhole(bytes, tree, &deciphered);
  if (!whole && (bytes != known_ || path != path_)) {
    Report(Fill(locale::TrUtf8("warning: the settings file %1 is damaged; what cannot be read of it takes the "
                               "defaults, and the file is kept as %2 at the first save"),
                {QuotedPath(path), QuotedPath(path.string() + kDamagedSuffix)}));
  }
  // Only what a good file holds can be a base to merge against.
  OConfig copy = tree;
  const std::string table = copy.GetText(kScoresTableKey, std::string());
  Remember(path, std::move(bytes), whole ? &table : nullptr);
  // A file that deciphered keeps the entries read before any damage, as
  // the rules read it.
  return deciphered;
}

bool OSettingsFile::KeepDamaged(const fs::path& path) {
  const fs::path kept = path.string() + kDamagedSuffix;
  std::error_code error;
  if (fs::exists(fs::symlink_status(kept, error))) {
    Report(Fill(locale::TrUtf8("warning: the damaged settings file %1 is replaced; %2 already keeps an earlier one"),
                {QuotedPath(path), QuotedPath(kept)}));
    return true;
  }
  fs::rename(path, kept, error);
  if (error) {
    Report(Fill(locale::TrUtf8("the damaged settings file %1 could not be kept as %2 (%3); the settings are not "
                               "saved"),
                {QuotedPath(path), QuotedPath(kept), error.message()}));
    return false;
  }
  Report(Fill(locale::TrUtf8("the damaged settings file %1 is kept as %2"), {QuotedPath(path), QuotedPath(kept)}));
  return true;
}

bool OSettingsFile::Write(const fs::path& path, OConfig& tree, TScoresTable& scores) {
  if (path.empty()) return false;
  if (path != path_) Remember(path, {}, nullptr);
  const platform::FolderLock lock(path.parent_path().string(), kLockWaitMs);
  std::error_code error;
  const bool present = fs::exists(fs::symlink_status(path, error));
  std::string current;
  if (present) {
    OConfig theirs;
    if (!ReadFileBytes(path, current) || !ReadsWhole(current, theirs)) {
      if (!KeepDamaged(path)) return false;
    } else if (!knownPresent_ || current != known_) {
      // Another copy of the game saved since we last looked.
      TScoresTable other;
      other.ReadRows(theirs.GetText(kScoresTableKey, std::string()));
      scores.MergeChanges(base_, other);
    }
  }
  const std::string table = scores.WriteRows();
  tree.SetText(kScoresTableKey, table);
  std::string bytes = EncipherFileBytes(SettingsText(tree), kSettingsKey);
  std::string why;
  if (!ReplaceFile(path, bytes, &why)) {
    Report(Fill(locale::TrUtf8("could not save the settings in %1: %2"), {QuotedPath(path), why}));
    return false;
  }
  Remember(path, std::move(bytes), &table);
  return true;
}

}  // namespace store
