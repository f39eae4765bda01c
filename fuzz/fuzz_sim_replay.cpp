// Any text as a vernalia-sim replay file: the reader must either refuse it
// with a message or hand over a script that fits the board it describes;
// small accepted scripts are then played through a real board, which must
// come to rest after every move.
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
#include "replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::ReplayScript script;
  std::string error;
  if (!sim::ParseReplay(std::string_view(reinterpret_cast<const char*>(data), size), script, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const size_t cells = static_cast<size_t>(script.width) * static_cast<size_t>(script.height);
  if (script.cells.size() != cells) __builtin_trap();
  for (const sim::ReplayMove& move : script.moves) {
    if (move.topLeft < 0 || static_cast<size_t>(move.topLeft) >= cells) __builtin_trap();
  }
  // Keep each run short: small boards, a few moves.
  if (cells > 64 || script.moves.size() > 8) return 0;
  static sim::BoardHarness harness;
  const bool played = sim::RunReplay(
      harness, script, [](const sim::MoveResult& result) { sim::MoveResultJson(result); }, error, 50000);
  if (!played) __builtin_trap();
  return 0;
}
