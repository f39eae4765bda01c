// OSound: effect entries, their device buffers and the volume arithmetic.
#include "sound/sound.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace sound {
namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  std::vector<uint8_t> data(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) return false;
  bytes.swap(data);
  return true;
}

// The quietest a buffer can be set, in hundredths of a decibel.
constexpr int kBufferVolumeFloor = -10000;

}  // namespace

bool ReadCanonicalWave(const uint8_t* image, size_t size, CanonicalWave& wave) {
  if (!image || size < CanonicalWave::kHeaderSize) return false;
  const uint8_t* fmt = image + CanonicalWave::kFormatOffset;
  wave.format.formatTag = Le16(fmt);
  wave.format.channels = Le16(fmt + 2);
  wave.format.samplesPerSec = static_cast<int>(std::min<uint32_t>(Le32(fmt + 4), 0x7FFFFFFF));
  wave.format.bitsPerSample = Le16(fmt + 14);
  wave.dataLength = Le32(image + CanonicalWave::kLengthOffset);
  if (wave.dataLength > size) return false;
  wave.samples = image + CanonicalWave::kHeaderSize;
  wave.present = std::min<size_t>(wave.dataLength, size - CanonicalWave::kHeaderSize);
  return true;
}

// ---------------------------------------------------------------------------
// OSoundData

std::unique_ptr<OSoundData> OSoundData::Create(const std::vector<uint8_t>& image) {
  CanonicalWave wave;
  if (!ReadCanonicalWave(image.data(), image.size(), wave) || wave.dataLength == 0) return nullptr;
  const uint8_t* samples = wave.samples;
  std::vector<uint8_t> padded;
  if (wave.present < wave.dataLength) {
    // The header claims a little more than the file holds: the rest sounds
    // as silence rather than as whatever lies past the end.
    padded.assign(wave.dataLength, wave.format.bitsPerSample == 8 ? 128 : 0);
    std::copy_n(wave.samples, wave.present, padded.begin());
    samples = padded.data();
  }
  const int buffer = platform::CreateSoundBuffer(wave.format, samples, wave.dataLength);
  if (buffer == 0) return nullptr;
  std::unique_ptr<OSoundData> data(new OSoundData());
  data->format_ = wave.format;
  data->dataLength_ = wave.dataLength;
  data->buffer_ = buffer;
  return data;
}

OSoundData::~OSoundData() { platform::DestroySoundBuffer(buffer_); }

// ---------------------------------------------------------------------------
// OSound

OSound::OSound() { savedMixerVolume_ = mixerLine_.GetVolume(); }

OSound::~OSound() {
  CloseDevice();
  // Also when a device is open: the line may have been changed while an
  // earlier device was closed.
  mixerLine_.SetVolume(savedMixerVolume_);
}

bool OSound::OpenDevice(const void* /*window*/, bool enable) {
  if (enable == deviceOpen_) return true;
  if (deviceOpen_) {
    CloseDevice();
    deviceOpen_ = false;
    return true;
  }
  if (!platform::OpenAudio()) return false;
  for (auto& entry : effects_) entry.second.data = OSoundData::Create(entry.second.image);
  deviceOpen_ = true;
  return true;
}

bool OSound::LoadEffect(int id, const std::string& path) {
  UnloadEffect(id);
  WavInfoStruct& entry = effects_[id];
  entry.path = path;
  std::vector<uint8_t> image;
  if (!ReadWholeFile(path, image)) return false;
  entry.image.swap(image);
  if (deviceOpen_) entry.data = OSoundData::Create(entry.image);
  return true;
}

void OSound::UnloadEffect(int id) { effects_.erase(id); }

void OSound::Play(int id, bool restart) {
  const auto found = effects_.find(id);
  if (found == effects_.end() || enabled_ == 0) return;
  const WavInfoStruct& entry = found->second;
  if (deviceOpen_) {
    if (entry.data) platform::PlaySoundBuffer(entry.data->Buffer(), GainOf(BufferVolume(volume_)), restart);
    return;
  }
  // Without restart the image player does not cut a sound short: while one
  // plays, the new one is dropped.
  if (!entry.image.empty()) platform::PlayWaveImage(entry.image.data(), entry.image.size(), restart);
}

void OSound::SetVolume(int volume) {
  volume_ = volume;
  if (!deviceOpen_) mixerLine_.SetVolume(volume);
}

void OSound::CloseDevice() {
  for (auto& entry : effects_) entry.second.data.reset();
  if (deviceOpen_) platform::CloseAudio();
  deviceOpen_ = false;
}

int OSound::GetVolume() { return deviceOpen_ ? volume_ : mixerLine_.GetVolume(); }

bool OSound::HasBuffer(int id) const {
  const auto found = effects_.find(id);
  return found != effects_.end() && found->second.data != nullptr;
}

int OSound::BufferVolume(int volume) {
  const double db = static_cast<double>(volume) / 65535.0 * 3000.0 - 3000.0;
  // A volume outside 0 to 65535 would ask the buffer to amplify, or to go
  // below what a buffer can be set to: keep it within the buffer's range.
  return static_cast<int>(std::clamp(std::trunc(db), static_cast<double>(kBufferVolumeFloor), 0.0));
}

double OSound::GainOf(int hundredthsDb) { return std::pow(10.0, hundredthsDb / 2000.0); }

}  // namespace sound
