// The headless backend's sound: nothing is heard, everything is recorded.
// Buffers are converted as on the real device (44.1 kHz, 16-bit stereo) so
// that the same formats are refused, and they sound for their length on the
// headless clock. The music thread calls the sequencer, so everything here
// is behind one lock.
#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "platform/audio.h"
#include "platform/audio_convert.h"
#include "platform/effect_table.h"
#include "platform/headless_audio.h"
#include "platform/platform.h"
#include "platform/sequencer.h"

namespace {

using platform::VolumeLine;

// The piece player behind the sequencer. Its methods take no lock themselves: they run while the
// caller holds State::lock, and since std::mutex is not recursive, locking again here would
// deadlock.
class RecordingDriver : public platform::SequencerDriver {
 public:
  bool Load(const std::string& path) override;
  bool Start() override {
    playing = true;
    // Clearing `ended` lets a piece that EndPiece finished sound again when it is started anew.
    ended = false;
    return true;
  }
  bool IsSounding() override { return playing && !ended; }
  void Unload() override;

  std::string path;
  bool loaded = false;
  bool playing = false;
  bool ended = false;
};

// No samples are kept, only the length and the last start, from which Sounding works out the rest.
struct Buffer {
  uint64_t durationMs = 0;
  uint64_t startedAt = 0;
  bool played = false;
};

struct State {
  std::mutex lock;
  bool deviceAvailable = true;
  bool linesAvailable = true;
  // Counts successful OpenAudio calls plus a loaded piece, so effect buffers outlive CloseAudio
  // while a piece is still loaded.
  int users = 0;
  int volumes[2] = {platform::kLineVolumeMax, platform::kLineVolumeMax};
  bool muted[2] = {false, false};
  platform::DeviceFormat device;
  platform::EffectTable<Buffer> buffers;
  uint64_t imageEndsAt = 0;
  headless::AudioRecord record;

  RecordingDriver driver;
  // Members are built in the order they are declared, so `driver` has to stay above the sequencer
  // that is given it.
  platform::Sequencer sequencer{driver};
  bool holdNext = false;
  bool holding = false;
  std::condition_variable released;
};

// Never destroyed: players built as program-wide objects still use it
// during static destruction.
State& A() {
  static State* state = new State;
  return *state;
}

bool RecordingDriver::Load(const std::string& file) {
  // Called under the lock, from the sequencer.
  if (!A().deviceAvailable || !std::ifstream(file, std::ios::binary).is_open()) return false;
  ++A().users;
  path = file;
  loaded = true;
  playing = false;
  ended = false;
  return true;
}

void RecordingDriver::Unload() {
  // Checking `loaded` keeps a second Unload from giving back a user that was already counted off.
  if (loaded) --A().users;
  path.clear();
  loaded = false;
  playing = false;
  ended = false;
}

int LineIndex(VolumeLine line) { return line == VolumeLine::Effects ? 0 : 1; }

// A buffer of 250 ms started at 1000 sounds up to 1249 and is over at 1250. `played` tells a
// buffer never started from one started when the clock stood at 0.
bool Sounding(const Buffer& buffer, uint64_t now) {
  return buffer.played && now < buffer.startedAt + buffer.durationMs;
}

}  // namespace

namespace platform {

bool OpenAudio() {
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.deviceAvailable) return false;
  ++s.users;
  return true;
}

void CloseAudio() {
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  // A close without a matching open leaves the count at 0 instead of taking it negative.
  if (s.users > 0) --s.users;
  if (s.users == 0) s.buffers.Clear();
}

bool IsAudioOpen() {
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.users > 0;
}

int CreateSoundBuffer(const WaveFormat& format, const uint8_t* samples, size_t bytes) {
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  std::vector<uint8_t> converted;
  // Handles start at 1, so 0 can report both a closed device and a format that does not convert.
  if (s.users == 0 || !ConvertSamples(format, samples, bytes, s.device, converted)) return 0;
  Buffer buffer;
  // The length is taken after conversion, so it is counted in the device's format: at 44.1 kHz,
  // 16-bit stereo, a second is 176,400 bytes and 88,200 bytes last 500 ms.
  buffer.durationMs = DeviceDurationMs(s.device, converted.size());
  return s.buffers.Add(buffer);
}

void DestroySoundBuffer(int buffer) {
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  s.buffers.Remove(buffer);
}

void PlaySoundBuffer(int buffer, double gain, bool restart) {
  const uint64_t now = NowMs();
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  Buffer* found = s.buffers.Find(buffer);
  // A play with an unknown handle leaves no trace in the record.
  if (!found) return;
  Buffer& b = *found;
  headless::EffectPlay play;
  play.buffer = buffer;
  play.gain = gain;
  play.restart = restart;
  // With a 500 ms buffer started at 1000, a play at 1200 without restart is recorded as not
  // started and the end stays at 1500; with restart the buffer begins again and ends at 1700.
  play.started = restart || !Sounding(b, now);
  if (play.started) {
    b.played = true;
    b.startedAt = now;
  }
  s.record.plays.push_back(play);
}

bool IsSoundBufferPlaying(int buffer) {
  const uint64_t now = NowMs();
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  const Buffer* found = s.buffers.Find(buffer);
  return found && Sounding(*found, now);
}

void PlayWaveImage(const uint8_t* image, size_t bytes, bool interrupt) {
  const uint64_t now = NowMs();
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  headless::ImagePlay play;
  play.bytes = bytes;
  play.interrupt = interrupt;
  // Without `interrupt`, an image is dropped while an earlier one still sounds. Dropped images are
  // recorded too, with `started` false.
  if (s.users > 0 && image && bytes > 0 && (interrupt || now >= s.imageEndsAt)) {
    // The real image player reads the file properly, chunks and all; so
    // does SDL's own reader here, for the length of the sound.
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // SDL takes the size as an int, so larger sizes are capped before the cast.
    SDL_RWops* in = SDL_RWFromConstMem(image, static_cast<int>(std::min<size_t>(bytes, INT32_MAX)));
    // The 1 makes SDL close the stream whether or not loading succeeds, so it is not closed here.
    // The samples, however, are SDL's allocation and go back through SDL_FreeWAV.
    if (in && SDL_LoadWAV_RW(in, 1, &spec, &samples, &length)) {
      // `length` counts bytes in the file's own format, so the duration is worked out from that
      // format and not from the device's.
      DeviceFormat format;
      format.sdlFormat = spec.format;
      format.channels = spec.channels;
      format.rate = spec.freq;
      s.imageEndsAt = now + DeviceDurationMs(format, length);
      play.started = true;
      SDL_FreeWAV(samples);
    }
  }
  s.record.images.push_back(play);
}

bool IsVolumeLineAvailable(VolumeLine) {
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.linesAvailable;
}

int GetLineVolume(VolumeLine line) {
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.linesAvailable ? s.volumes[LineIndex(line)] : -1;
}

bool SetLineVolume(VolumeLine line, int volume) {
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  // A volume out of range is refused, not clamped, and the old one stays.
  if (!s.linesAvailable || volume < kLineVolumeMin || volume > kLineVolumeMax) return false;
  s.volumes[LineIndex(line)] = volume;
  return true;
}

bool SetLineMuted(VolumeLine line, bool muted) {
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.linesAvailable) return false;
  s.muted[LineIndex(line)] = muted;
  return true;
}

bool SendSequencerCommand(const std::string& command, std::string& reply) {
  State& s = A();
  // A unique_lock, because the wait below has to let go of the lock and take it again.
  std::unique_lock<std::mutex> guard(s.lock);
  if (s.holdNext) {
    // Disarmed before waiting, so just this one command is held and those from other threads pass
    // through meanwhile.
    s.holdNext = false;
    s.holding = true;
    // The wait gives up the lock, so tests can still call IsSequencerHeld and ReleaseSequencer.
    // The predicate sends the thread back to sleep on a spurious wake-up.
    s.released.wait(guard, [&s] { return !s.holding; });
  }
  headless::SequencerCall call;
  call.command = command;
  // Running and recording under one lock keeps the record in the order of execution; a held
  // command therefore enters it after its release.
  call.ok = s.sequencer.Execute(command, reply);
  call.reply = reply;
  s.record.sequencer.push_back(call);
  return call.ok;
}

}  // namespace platform

namespace headless {

void ResetAudio() {
  State& s = A();
  std::lock_guard<std::mutex> guard(s.lock);
  // Comes before `users` is zeroed: an Unload after that would count the user of a loaded piece
  // off from 0 and leave -1.
  s.sequencer.CloseAll();
  s.deviceAvailable = true;
  s.linesAvailable = true;
  s.users = 0;
  s.volumes[0] = s.volumes[1] = platform::kLineVolumeMax;
  s.muted[0] = s.muted[1] = false;
  s.buffers.Clear();
  s.imageEndsAt = 0;
  s.record = AudioRecord{};
  s.holdNext = false;
  // Lets a held command go. It can only run once this function drops the lock, so it meets the
  // reset state and lands in the new record.
  s.holding = false;
  s.released.notify_all();
}

void SetAudioAvailable(bool available) {
  std::lock_guard<std::mutex> guard(A().lock);
  // Affects later opens and loads only; current users and buffers stay as they are.
  A().deviceAvailable = available;
}

void SetVolumeLinesAvailable(bool available) {
  std::lock_guard<std::mutex> guard(A().lock);
  A().linesAvailable = available;
}

bool IsLineMuted(int line) {
  std::lock_guard<std::mutex> guard(A().lock);
  return A().muted[line == 0 ? 0 : 1];
}

int AudioUsers() {
  std::lock_guard<std::mutex> guard(A().lock);
  return A().users;
}

AudioRecord AudioRecorded() {
  std::lock_guard<std::mutex> guard(A().lock);
  return A().record;
}

std::vector<std::string> SequencerCommands() {
  std::lock_guard<std::mutex> guard(A().lock);
  std::vector<std::string> commands;
  // Reads the record directly, since calling AudioRecorded with the lock held would deadlock.
  for (const SequencerCall& call : A().record.sequencer) commands.push_back(call.command);
  return commands;
}

void ClearAudioRecord() {
  std::lock_guard<std::mutex> guard(A().lock);
  A().record = AudioRecord{};
}

uint64_t SoundBufferDurationMs(int buffer) {
  std::lock_guard<std::mutex> guard(A().lock);
  const Buffer* found = A().buffers.Find(buffer);
  return found ? found->durationMs : 0;
}

std::string OpenPiece() {
  std::lock_guard<std::mutex> guard(A().lock);
  return A().driver.path;
}

bool IsPiecePlaying() {
  std::lock_guard<std::mutex> guard(A().lock);
  return A().driver.IsSounding();
}

void EndPiece() {
  std::lock_guard<std::mutex> guard(A().lock);
  // The flag lasts until the next Load, Start or Unload clears it.
  A().driver.ended = true;
}

void HoldNextSequencerCommand() {
  std::lock_guard<std::mutex> guard(A().lock);
  A().holdNext = true;
}

bool IsSequencerHeld() {
  std::lock_guard<std::mutex> guard(A().lock);
  return A().holding;
}

void ReleaseSequencer() {
  State& s = A();
  {
    // Changing the flag under the lock means the waiting thread cannot miss it between testing its
    // predicate and going to sleep. The inner scope then drops the lock, so the woken thread can
    // take it at once.
    std::lock_guard<std::mutex> guard(s.lock);
    s.holding = false;
  }
  s.released.notify_all();
}

}  // namespace headless
