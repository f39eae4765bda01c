// Any text as the settings file's content: the options read from it must be
// in range, and written back and read again they must come back the same,
// whatever foreign keys the text held.
#include <cstdint>
#include <string>
#include <string_view>

#include "store/config.h"
#include "store/settings.h"

namespace {

bool Same(const store::GameOptions& a, const store::GameOptions& b) {
  return a.autosave == b.autosave && a.sound == b.sound && a.soundVolume == b.soundVolume &&
         a.music == b.music && a.musicVolume == b.musicVolume && a.paused == b.paused &&
         a.level == b.level && a.gameSpeed == b.gameSpeed && a.score == b.score &&
         a.gameKind == b.gameKind && a.newGameNeeded == b.newGameNeeded &&
         a.windowMode == b.windowMode && a.effectType == b.effectType &&
         a.playerName == b.playerName && a.scoresTable == b.scoresTable;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  store::OConfig tree;
  tree.ParseText(text);
  store::GameOptions options;
  store::ReadOptions(tree, options);
  if (options.level < 0 || options.level > 2) __builtin_trap();
  if (options.soundVolume < 0 || options.soundVolume > store::kMaxVolume) __builtin_trap();
  if (options.musicVolume < 0 || options.musicVolume > store::kMaxVolume) __builtin_trap();
  if (options.playerName.size() > 25) __builtin_trap();

  store::StoreOptions(options, tree);
  store::OConfig reread;
  if (!reread.ParseText(store::SettingsText(tree))) __builtin_trap();
  store::GameOptions again;
  if (!store::ReadOptions(reread, again)) __builtin_trap();
  if (!Same(options, again)) __builtin_trap();
  return 0;
}
