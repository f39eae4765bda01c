// Conversion of wave samples to the audio device's format, shared by both
// backends so that the tests refuse exactly the formats the product does.
// Internal to the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

namespace platform {

// The device's sample format as SDL numbers it (for example 0x8010 for
// signed 16-bit little-endian), its channels and its rate.
struct DeviceFormat {
  uint16_t sdlFormat = 0x8010;
  int channels = 2;
  int rate = 44100;
};

// Converts the whole frames among `bytes` to `device`. False for a format
// SDL can't convert (or that is out of the sensible range), for less than
// one frame, or when the result would be unreasonably large.
bool ConvertSamples(const WaveFormat& format, const uint8_t* samples, size_t bytes,
                    const DeviceFormat& device, std::vector<uint8_t>& converted);

// Milliseconds that `bytes` of device samples last.
uint64_t DeviceDurationMs(const DeviceFormat& device, size_t bytes);

}  // namespace platform
