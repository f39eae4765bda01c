// OSound: the short sound effects (a click for controls, a chime for the
// board). Effects are wave files registered under small ids; with the audio
// device open each one gets a buffer of its samples, converted once at load
// to the device's format, and a play only sets the buffer's gain and starts
// it. Without a device effects go to the simple whole-image player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "sound/volume_out.h"

namespace sound {

// A wave file read in the canonical 44-byte layout, without walking its
// chunks: the format record at byte 20, the data length at byte 40, the
// samples from byte 44.
struct CanonicalWave {
  static constexpr size_t kHeaderSize = 44;
  static constexpr size_t kFormatOffset = 20;
  static constexpr size_t kLengthOffset = 40;

  platform::WaveFormat format;
  uint32_t dataLength = 0;       // as the header claims it
  const uint8_t* samples = nullptr;
  size_t present = 0;            // sample bytes the file really holds, <= dataLength
};

// Reads the header of a file image. False for an image shorter than the
// header, or one whose data length exceeds the whole file's size (the rule
// that decides whether a buffer is made; a length that only overruns the
// end by less than the header is made up with silence). The view points
// into `image`.
bool ReadCanonicalWave(const uint8_t* image, size_t size, CanonicalWave& wave);

// One device buffer: the effect's samples, made up to the claimed length
// with silence (128 for 8-bit samples, else 0), on the audio device.
class OSoundData {
 public:
  // Null when the image doesn't read as a wave, holds no samples, or its
  // format can't be converted for the device.
  static std::unique_ptr<OSoundData> Create(const std::vector<uint8_t>& image);
  ~OSoundData();
  OSoundData(const OSoundData&) = delete;
  OSoundData& operator=(const OSoundData&) = delete;

  int Buffer() const { return buffer_; }
  const platform::WaveFormat& Format() const { return format_; }
  uint32_t DataLength() const { return dataLength_; }

 private:
  OSoundData() = default;

  platform::WaveFormat format_;
  uint32_t dataLength_ = 0;
  int buffer_ = 0;  // the device's buffer handle
};

class OSound {
 public:
  struct WavInfoStruct {
    std::string path;
    std::vector<uint8_t> image;         // the whole file, for the image player
    std::unique_ptr<OSoundData> data;   // null without a device buffer
  };

  OSound();
  ~OSound();
  OSound(const OSound&) = delete;
  OSound& operator=(const OSound&) = delete;

  // Opens (enable true) or closes the audio device. Returns true when the
  // device ends up as asked, or already was; false when it can't be opened.
  // `window` is the owner window of the device; any pointer, or null.
  bool OpenDevice(const void* window, bool enable);
  // Registers the file under `id`, replacing an earlier entry. False when
  // the file can't be read (the path stays registered, silent).
  bool LoadEffect(int id, const std::string& path);
  void UnloadEffect(int id);
  // Plays once, asynchronously. An effect that is still sounding keeps
  // playing, unless `restart`.
  void Play(int id, bool restart = false);
  // 0 to 65535. With a device it applies from the next Play; without one it
  // goes to the effects volume line.
  void SetVolume(int volume);
  // Drops every buffer and releases the device; the entries stay.
  void CloseDevice();
  // The stored volume while a device is open, otherwise the effects line's
  // volume (-1 when that line is not available).
  int GetVolume();

  // Effects sound only while enabled (the sound setting of the options).
  bool IsEnabled() const { return enabled_ != 0; }
  void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
  bool IsDeviceOpen() const { return deviceOpen_; }
  bool HasBuffer(int id) const;

  // The buffer attenuation for a volume, in hundredths of a decibel: -3000
  // at 0, 0 at 65535, truncated toward zero.
  static int BufferVolume(int volume);
  // The linear gain of an attenuation in hundredths of a decibel.
  static double GainOf(int hundredthsDb);

 private:
  uint8_t enabled_ = 1;
  OVolumeOut mixerLine_{OVolumeOut::kWaveOut};
  int savedMixerVolume_ = -1;
  int volume_ = 0x8000;
  bool deviceOpen_ = false;
  std::map<int, WavInfoStruct> effects_;
};

}  // namespace sound
