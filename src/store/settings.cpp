// Keys, defaults and range checks of the settings file.
#include "store/settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "store/enciphered.h"
#include "store/keys.h"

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

}  // namespace store
