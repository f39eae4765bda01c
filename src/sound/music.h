// OMusic: background MIDI music, one piece after another in random order.
// Every sequencer command is sent by one worker thread that the player
// starts when it is built; the user-interface thread only posts commands to
// it (a small mailbox under one lock, taken in the order posted) and never
// waits for the device. The worker also polls once a second for the end of the piece and
// then starts another random one.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "sound/volume_out.h"

namespace sound {

class OMusic {
 public:
  // The selector that asks for any track, chosen at random.
  static constexpr int kAnyTrack = -999999;
  // How long the worker waits for a command before it polls the piece, and
  // how long destruction waits for the worker to end.
  static constexpr int kPollMs = 1000;
  static constexpr int kQuitWaitMs = 1000;

  // The exact commands the worker sends; the open command is
  // open "PATH" type sequencer alias OMusic_Bkground_Music.
  static constexpr const char* kCloseWait = "close OMusic_Bkground_Music wait";
  static constexpr const char* kClose = "close OMusic_Bkground_Music";
  static constexpr const char* kPlay = "play OMusic_Bkground_Music";
  static constexpr const char* kStatus = "status OMusic_Bkground_Music mode wait";
  static std::string OpenCommand(const std::string& path);

  // `pollMs` only differs from kPollMs in tests, which cannot wait seconds
  // for every end of a piece.
  explicit OMusic(int pollMs = kPollMs);
  ~OMusic();
  OMusic(const OMusic&) = delete;
  OMusic& operator=(const OMusic&) = delete;

  // Asks the worker to start the track `selector` (kAnyTrack: a random one)
  // after closing what plays. Returns at once.
  void Play(int selector);
  // Asks the worker to close the piece. Returns at once.
  void Stop();
  // -1 empties the track list; another index removes that entry.
  void ClearList(int index);
  // Stores `path` as track `index` (replacing an entry there) and returns
  // once the worker has it, so a following Play sees it. False, and nothing
  // added, when the file can't be opened for reading.
  bool AddFile(int index, const std::string& path);
  // Stores the volume (0 to 65535) and sets the music line to it.
  void SetVolume(int volume);
  int GetVolume() const { return volume_; }

  // Set by Play, cleared by Stop: the main window looks at it every tick.
  bool IsPlayRequested() const { return playRequested_; }
  bool IsStopRequested() const { return stopRequested_; }

  struct Shared;  // what the two threads share

 private:
  bool playRequested_ = false;
  OVolumeOut mixerLine_{OVolumeOut::kSynthesizer};
  int savedMixerVolume_ = -1;
  int volume_ = 0x8000;
  bool stopRequested_ = false;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace sound
