// Any bytes as a sound effect file: the canonical header reading, the
// silence that makes up a short tail, and the conversion to the device's
// format. Whatever the header claims, nothing is read past the image.
#include <cstdint>
#include <vector>

#include "platform/audio.h"
#include "platform/headless_audio.h"
#include "sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool open = platform::OpenAudio();
  if (!open) return 0;
  // A copy of exactly `size` bytes, so that the sanitizer sees an over-read.
  const std::vector<uint8_t> image(data, data + size);
  sound::CanonicalWave wave;
  if (sound::ReadCanonicalWave(image.data(), image.size(), wave)) {
    if (wave.present > wave.dataLength || wave.present > image.size()) __builtin_trap();
  }
  auto effect = sound::OSoundData::Create(image);
  if (effect) platform::PlaySoundBuffer(effect->Buffer(), 0.5, false);
  // The backend records every play; forgotten here so that the record does
  // not grow from input to input.
  headless::ClearAudioRecord();
  return 0;
}
