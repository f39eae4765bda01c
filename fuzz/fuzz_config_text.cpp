// Any text through the configuration reader, the writer and every getter;
// and any text through SetText and back, directly and through the written
// tree, which must give it back unchanged.
#include <cstdint>
#include <string>
#include <string_view>

#include "store/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  store::OConfig config;
  config.ParseText(text);
  for (const auto& [key, value] : config.GetEntries()) {
    config.GetInt(key, -1);
    config.GetReal(key, -1.0);
    config.GetIntList(key, ' ');
    config.GetIntList(key, ',');
    config.GetText(key, std::string());
    config.GetText(key, "");
  }
  store::OConfig reread;
  reread.ParseText(config.WriteText());

  store::OConfig texts;
  texts.SetText("Game.Options.PlayerName", text);
  texts.SetText("savedgame", text);
  if (texts.GetText("Game.Options.PlayerName", std::string()) != text) __builtin_trap();
  store::OConfig written;
  if (!written.ParseText(texts.WriteText())) __builtin_trap();
  if (written.GetEntries() != texts.GetEntries()) __builtin_trap();
  return 0;
}
