// Any text as a sequencer command: it is understood or refused, and a
// command that reads must keep the alias it named.
#include <cstdint>
#include <string>

#include "platform/audio.h"
#include "platform/sequencer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::SequencerCommand command;
  if (platform::ParseSequencerCommand(text, command) && command.alias.empty()) __builtin_trap();
  std::string reply;
  platform::SendSequencerCommand(text, reply);
  return 0;
}
