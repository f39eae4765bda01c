// Any text as a sequencer command: it is understood or refused, and a
// command that reads must keep the alias it named. Each input starts from a
// fresh sequencer with nothing open and nothing recorded, so no input sees
// what an earlier one left and the backend's record of calls can't grow.
#include <cstdint>
#include <string>

#include "platform/audio.h"
#include "platform/headless_audio.h"
#include "platform/sequencer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  headless::ResetAudio();
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::SequencerCommand command;
  if (platform::ParseSequencerCommand(text, command) && command.alias.empty()) __builtin_trap();
  std::string reply;
  platform::SendSequencerCommand(text, reply);
  return 0;
}
