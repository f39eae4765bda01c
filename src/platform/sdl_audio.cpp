// The product's sound on SDL_mixer. Effects are mixer chunks, each on a
// channel of its own so that a click and a chime can sound together and an
// effect that still sounds is not cut short. MIDI pieces go through
// SDL_mixer's music, which synthesises them with FluidSynth and the
// system's General MIDI sound font. The device opens with a small buffer so
// that a click follows the press closely.
#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/audio.h"
#include "platform/audio_convert.h"
#include "platform/effect_table.h"
#include "platform/sequencer.h"

namespace platform {
namespace {

constexpr int kRate = 44100;
// 512 frames, about 12 ms at 44.1 kHz, on top of what the sound server adds.
constexpr int kBufferFrames = 512;
// Channel 0 is the image player's; effect buffers take the others.
constexpr int kImageChannel = 0;
constexpr int kFirstChannels = 8;

struct Slot {
  Mix_Chunk* chunk = nullptr;
  int channel = 0;
};

struct Audio {
  std::mutex lock;
  int users = 0;
  DeviceFormat device;
  int channels = 0;  // allocated mixer channels
  EffectTable<Slot> buffers;
  Mix_Chunk* image = nullptr;
  int volumes[2] = {kLineVolumeMax, kLineVolumeMax};
  bool muted[2] = {false, false};
};

// Never destroyed: the players are program-wide objects whose destructors
// still use the device during static destruction.
Audio& Au() {
  static Audio* audio = new Audio;
  return *audio;
}

int LineIndex(VolumeLine line) { return line == VolumeLine::Effects ? 0 : 1; }

int MixerVolume(const Audio& a, int index) {
  if (a.muted[index]) return 0;
  return static_cast<int>(std::lround(a.volumes[index] * static_cast<double>(MIX_MAX_VOLUME) / kLineVolumeMax));
}

void ApplyLines(const Audio& a) {
  Mix_MasterVolume(MixerVolume(a, 0));
  Mix_VolumeMusic(MixerVolume(a, 1));
}

int FreeChannel(Audio& a) {
  const int channel = a.buffers.FreeSlot(kImageChannel + 1, [](const Slot& slot) { return slot.channel; });
  if (channel >= a.channels) a.channels = Mix_AllocateChannels(channel + kFirstChannels);
  return channel < a.channels ? channel : -1;
}

// Both under the audio lock.
bool OpenDevice(Audio& a) {
  if (a.users > 0) {
    ++a.users;
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_MID);
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  a.device.sdlFormat = format;
  a.device.channels = channels;
  a.device.rate = rate;
  a.channels = Mix_AllocateChannels(kFirstChannels);
  ApplyLines(a);
  a.users = 1;
  return true;
}

void CloseDevice(Audio& a) {
  if (a.users == 0) return;
  if (--a.users > 0) return;
  for (const Slot& slot : a.buffers.TakeAll()) Mix_FreeChunk(slot.chunk);
  Mix_HaltChannel(-1);
  if (a.image) Mix_FreeChunk(a.image);
  a.image = nullptr;
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---------------------------------------------------------------------------
// MIDI through SDL_mixer

// The General MIDI sound font: one an environment variable names, else the
// first of Debian's usual ones. Empty when there is none.
std::string FindSoundFont() {
  std::error_code error;
  if (const char* named = std::getenv("VERNALIA_SOUNDFONT")) {
    if (*named && std::filesystem::is_regular_file(named, error)) return named;
  }
  for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                           "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return {};
}

class MixerDriver : public SequencerDriver {
 public:
  bool Load(const std::string& path) override {
    if (!fontSearched_) {
      font_ = FindSoundFont();
      fontSearched_ = true;
      if (!font_.empty()) Mix_SetSoundFonts(font_.c_str());
    }
    // Without a sound font SDL_mixer would look for other synthesisers;
    // the music is silent instead.
    if (font_.empty() || !OpenAudio()) return false;
    music_ = Mix_LoadMUS(path.c_str());
    if (music_ && Mix_GetMusicType(music_) != MUS_MID) {
      Mix_FreeMusic(music_);
      music_ = nullptr;
    }
    if (!music_) CloseAudio();
    return music_ != nullptr;
  }

  bool Start() override { return music_ && Mix_PlayMusic(music_, 0) == 0; }

  bool IsSounding() override { return music_ && Mix_PlayingMusic() != 0; }

  void Unload() override {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    CloseAudio();
  }

 private:
  Mix_Music* music_ = nullptr;
  std::string font_;
  bool fontSearched_ = false;
};

struct Sequencing {
  // Timed, so that the thread that shuts the music down can never hang
  // behind one stuck in a command.
  std::timed_mutex lock;
  MixerDriver driver;
  Sequencer sequencer{driver};
};

// Never destroyed, like the device: the music player's destructor sends
// its last command during static destruction.
Sequencing& Seq() {
  static Sequencing* sequencing = new Sequencing;
  return *sequencing;
}

}  // namespace

bool OpenAudio() {
  Audio& a = Au();
  std::lock_guard<std::mutex> guard(a.lock);
  return OpenDevice(a);
}

void CloseAudio() {
  Audio& a = Au();
  std::lock_guard<std::mutex> guard(a.lock);
  CloseDevice(a);
}

bool IsAudioOpen() {
  Audio& a = Au();
  std::lock_guard<std::mutex> guard(a.lock);
  return a.users > 0;
}

int CreateSoundBuffer(const WaveFormat& format, const uint8_t* samples, size_t bytes) {
  Audio& a = Au();
  std::lock_guard<std::mutex> guard(a.lock);
  std::vector<uint8_t> converted;
  if (a.users == 0 || !ConvertSamples(format, samples, bytes, a.device, converted)) return 0;
  const int channel = FreeChannel(a);
  if (channel < 0) return 0;
  auto* copy = static_cast<Uint8*>(SDL_malloc(converted.size()));
  if (!copy) return 0;
  std::memcpy(copy, converted.data(), converted.size());
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(copy, static_cast<Uint32>(converted.size()));
  if (!chunk) {
    SDL_free(copy);
    return 0;
  }
  chunk->allocated = 1;  // the chunk frees the samples with itself
  return a.buffers.Add(Slot{chunk, channel});
}

void DestroySoundBuffer(int buffer) {
  Audio& a = Au();
  std::lock_guard<std::mutex> guard(a.lock);
  Slot slot;
  if (!a.buffers.Remove(buffer, &slot)) return;
  Mix_HaltChannel(slot.channel);
  Mix_FreeChunk(slot.chunk);
}

void PlaySoundBuffer(int buffer, double gain, bool restart) {
  Audio& a = Au();
  std::lock_guard<std::mutex> guard(a.lock);
  const Slot* slot = a.buffers.Find(buffer);
  if (!slot) return;
  const double g = gain < 0.0 ? 0.0 : (gain > 1.0 ? 1.0 : gain);
  Mix_Volume(slot->channel, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
  if (!restart && Mix_Playing(slot->channel)) return;
  Mix_PlayChannel(slot->channel, slot->chunk, 0);
}

bool IsSoundBufferPlaying(int buffer) {
  Audio& a = Au();
  std::lock_guard<std::mutex> guard(a.lock);
  const Slot* slot = a.buffers.Find(buffer);
  return slot && Mix_Playing(slot->channel) != 0;
}

void PlayWaveImage(const uint8_t* image, size_t bytes, bool interrupt) {
  Audio& a = Au();
  std::lock_guard<std::mutex> guard(a.lock);
  if (a.users == 0 || !image || bytes == 0 || bytes > INT32_MAX) return;
  if (!interrupt && Mix_Playing(kImageChannel)) return;
  Mix_HaltChannel(kImageChannel);
  if (a.image) Mix_FreeChunk(a.image);
  a.image = Mix_LoadWAV_RW(SDL_RWFromConstMem(image, static_cast<int>(bytes)), 1);
  if (a.image) {
    Mix_Volume(kImageChannel, MIX_MAX_VOLUME);
    Mix_PlayChannel(kImageChannel, a.image, 0);
  }
}

bool IsVolumeLineAvailable(VolumeLine) { return true; }

int GetLineVolume(VolumeLine line) {
  Audio& a = Au();
  std::lock_guard<std::mutex> guard(a.lock);
  return a.volumes[LineIndex(line)];
}

bool SetLineVolume(VolumeLine line, int volume) {
  if (volume < kLineVolumeMin || volume > kLineVolumeMax) return false;
  Audio& a = Au();
  std::lock_guard<std::mutex> guard(a.lock);
  a.volumes[LineIndex(line)] = volume;
  if (a.users > 0) ApplyLines(a);
  return true;
}

bool SetLineMuted(VolumeLine line, bool muted) {
  Audio& a = Au();
  std::lock_guard<std::mutex> guard(a.lock);
  a.muted[LineIndex(line)] = muted;
  if (a.users > 0) ApplyLines(a);
  return true;
}

bool SendSequencerCommand(const std::string& command, std::string& reply) {
  Sequencing& s = Seq();
  std::unique_lock<std::timed_mutex> guard(s.lock, std::chrono::seconds(2));
  if (!guard.owns_lock()) return false;
  return s.sequencer.Execute(command, reply);
}

}  // namespace platform
