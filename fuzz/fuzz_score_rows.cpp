// Any text as a score table. Every line the table writes must read back as
// one record: fields never carry a tab or a line break out of a read.
#include <cstdint>
#include <string>
#include <string_view>

#include "store/scores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  store::TScoresTable table;
  table.ReadRows(text);
  table.RemoveCategory("1");
  const std::string written = table.WriteRows();

  store::TScoresTable reread;
  reread.ReadRows(written);
  size_t lines = 0;
  for (char c : written) lines += c == '\n';
  if (reread.Size() != lines) __builtin_trap();
  if (lines > table.Size()) __builtin_trap();
  return 0;
}
