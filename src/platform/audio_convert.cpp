// Sample conversion through SDL's converter; needs no open device.
#include "platform/audio_convert.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace {

// Effects are short: a converted effect above this size is a broken header,
// not a sound.
constexpr size_t kMaxConvertedBytes = size_t{64} << 20;

// Turns wave samples into the device's format in memory. ConvertSamples maps the format through
// SdlFormat, lets SDL convert in place in an enlarged work buffer, and swaps the result out only
// at the end, so a refusal leaves `converted` as it was. DeviceDurationMs works on byte counts of
// that output.
bool SdlFormat(const WaveFormat& format, SDL_AudioFormat& out) {
  if (format.formatTag == 1) {
    switch (format.bitsPerSample) {
      case 8: out = AUDIO_U8; return true;
      case 16: out = AUDIO_S16LSB; return true;
      case 32: out = AUDIO_S32LSB; return true;
      default: return false;
    }
  }
  if (format.formatTag == 3 && format.bitsPerSample == 32) {
    out = AUDIO_F32LSB;
    return true;
  }
  return false;
}

}  // namespace

bool ConvertSamples(const WaveFormat& format, const uint8_t* samples, size_t bytes,
                    const DeviceFormat& device, std::vector<uint8_t>& converted) {
  SDL_AudioFormat from = 0;
  if (!SdlFormat(format, from)) return false;
  if (format.channels < 1 || format.channels > 8) return false;
  if (format.samplesPerSec < 1000 || format.samplesPerSec > 384000) return false;
  const size_t frame = static_cast<size_t>(format.channels) * static_cast<size_t>(format.bitsPerSample / 8);
  // Rounds down to whole frames: 1003 bytes of 16-bit stereo, 4 bytes a frame, become 1000. The
  // checks above keep `frame` from being zero.
  const size_t whole = bytes / frame * frame;
  if (whole == 0 || !samples) return false;

  SDL_AudioCVT cvt;
  // Zero means no conversion is needed and is no failure; only a negative result is.
  if (SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(format.channels), format.samplesPerSec,
                        device.sdlFormat, static_cast<Uint8>(device.channels), device.rate) < 0) {
    return false;
  }
  // The division comes first, so the product below cannot overflow and the length fits SDL's int.
  if (whole > static_cast<size_t>(INT32_MAX) / static_cast<size_t>(cvt.len_mult) ||
      whole * static_cast<size_t>(cvt.len_mult) > kMaxConvertedBytes) {
    return false;
  }
  std::vector<uint8_t> work(whole * static_cast<size_t>(cvt.len_mult));
  std::memcpy(work.data(), samples, whole);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(whole);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
  // `len_mult` gives the room needed while converting; `len_cvt` is the size actually produced.
  work.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : whole);
  if (work.empty()) return false;
  converted.swap(work);
  return true;
}

uint64_t DeviceDurationMs(const DeviceFormat& device, size_t bytes) {
  const size_t frame = static_cast<size_t>(device.channels) * SDL_AUDIO_BITSIZE(device.sdlFormat) / 8;
  if (frame == 0 || device.rate <= 0) return 0;
  // Multiplies before dividing to keep fractions of a second: 441 frames at 44100 give 10 ms, not
  // 0.
  return static_cast<uint64_t>(bytes / frame) * 1000u / static_cast<uint64_t>(device.rate);
}

}  // namespace platform
