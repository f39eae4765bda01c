// Sound output as the game sees it: one audio device shared by the effect
// player and the music sequencer, effect buffers converted once to the
// device's format, the game's own two volume lines, and a small sequencer
// that takes text commands ("open", "play", "close", "status ... mode").
// Both backends implement it; no SDL type crosses this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// ---------------------------------------------------------------------------
// The device

// Counts the caller in as a user of the audio device, opening it when it is
// the first; false (and not counted) when no device can be opened.
bool OpenAudio();
// Counts one user out; the device closes with the last.
void CloseAudio();
bool IsAudioOpen();

// ---------------------------------------------------------------------------
// Effect buffers

// The PCM description of a wave file's format record.
struct WaveFormat {
  int formatTag = 0;  // 1 integer PCM, 3 floating point
  int channels = 0;
  int samplesPerSec = 0;
  int bitsPerSample = 0;
};

// Makes a buffer of the samples, converted now to the device's format.
// Returns a handle above 0, or 0 when no device is open or the format can't
// be converted; a trailing part frame is dropped.
int CreateSoundBuffer(const WaveFormat& format, const uint8_t* samples, size_t bytes);
void DestroySoundBuffer(int buffer);
// Plays a buffer once at a linear gain (0 to 1). A buffer that is still
// sounding keeps playing from where it is, at the new gain, unless
// `restart` asks for it to start again from its beginning.
void PlaySoundBuffer(int buffer, double gain, bool restart);
bool IsSoundBufferPlaying(int buffer);

// Plays a whole wave file image once, at the effects line's volume, on the
// open device (silent without one). While an image handed over earlier
// still sounds the new one is dropped, unless `interrupt` stops the old.
void PlayWaveImage(const uint8_t* image, size_t bytes, bool interrupt);

// ---------------------------------------------------------------------------
// Volume lines: the game's own volumes for effects and music, 0 to 65535,
// applied inside the program (the system mixer is never touched).

enum class VolumeLine { Effects, Music };

constexpr int kLineVolumeMin = 0;
constexpr int kLineVolumeMax = 65535;

bool IsVolumeLineAvailable(VolumeLine line);
// -1 when the line is not available.
int GetLineVolume(VolumeLine line);
// False, and nothing changes, outside 0 to 65535 or without the line.
bool SetLineVolume(VolumeLine line, int volume);
bool SetLineMuted(VolumeLine line, bool muted);

// ---------------------------------------------------------------------------
// The sequencer

// Carries out one command and returns true on success, with the command's
// answer in `reply` (empty when it has none). Understood, with any device
// alias and words in any case:
//   open "PATH" type sequencer alias ALIAS [wait]
//   play ALIAS [wait]     (starts the piece once and returns at once)
//   close ALIAS [wait]
//   status ALIAS mode [wait]   (reply "playing", or "stopped" once it ended)
// Anything else fails. One piece can be open at a time. Safe to call from
// any thread.
bool SendSequencerCommand(const std::string& command, std::string& reply);

}  // namespace platform
