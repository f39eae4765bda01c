// Test controls of the headless backend's sound: an audio device that can be
// made to fail, the two volume lines, and a record of every effect played
// (with its gain) and every sequencer command (with its result). The
// sequencer plays a piece until a test says it ended; a test can also make
// it hang in a command, as a stuck device would. Only tests and tools that
// link the headless backend include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace headless {

// Forgets buffers, records and the open piece; the device and the lines
// become available again and the lines go back to full volume.
void ResetAudio();

// Makes OpenAudio fail (no device), or succeed again.
void SetAudioAvailable(bool available);
// Makes both volume lines unavailable, or available again.
void SetVolumeLinesAvailable(bool available);
// Whether the line is muted: 0 effects, 1 music.
bool IsLineMuted(int line);
int AudioUsers();

struct EffectPlay {
  int buffer = 0;
  double gain = 0.0;
  bool restart = false;
  bool started = false;  // false when the buffer was still sounding and went on
};

struct ImagePlay {
  size_t bytes = 0;
  bool interrupt = false;
  bool started = false;  // false when it was dropped
};

struct SequencerCall {
  std::string command;
  bool ok = false;
  std::string reply;
};

struct AudioRecord {
  std::vector<EffectPlay> plays;
  std::vector<ImagePlay> images;
  std::vector<SequencerCall> sequencer;
};

// A copy: the music thread adds to the record while tests read it.
AudioRecord AudioRecorded();
// Just the sequencer commands, in the order they came.
std::vector<std::string> SequencerCommands();
// Forgets what was recorded, nothing else.
void ClearAudioRecord();

// How long a buffer sounds at the device's rate, in milliseconds of the
// headless clock; 0 for an unknown buffer.
uint64_t SoundBufferDurationMs(int buffer);

// The path of the open piece, empty when none is open.
std::string OpenPiece();
bool IsPiecePlaying();
// The open piece reports that it has ended from now on.
void EndPiece();

// The next sequencer command to arrive is recorded and then waits, without
// holding anything up for other threads, until ReleaseSequencer.
void HoldNextSequencerCommand();
// True while a command is held.
bool IsSequencerHeld();
void ReleaseSequencer();

}  // namespace headless
