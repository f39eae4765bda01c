// OVolumeOut: one volume line of the game's sound output, the effects line
// or the music line. The players each embed one, save its volume when they
// are built and write it back when they go, so volume changes made while
// the game runs never outlive it. The lines are the game's own volumes
// inside the audio layer; the system mixer is never touched.
#pragma once

#include <cstdint>

namespace sound {

class OVolumeOut {
 public:
  // Which line: effects, music, or the speakers, which the game has no
  // control over (that line is never available).
  enum LineKind : uint8_t { kWaveOut = 0, kSynthesizer = 1, kSpeakers = 2 };

  using ChangeCallback = void (*)(int volume, uint32_t user);

  explicit OVolumeOut(uint8_t lineKind);
  ~OVolumeOut();
  OVolumeOut(const OVolumeOut&) = delete;
  OVolumeOut& operator=(const OVolumeOut&) = delete;

  // Virtual operations, in their fixed order.
  virtual bool IsAvailable();
  // Unmutes the line.
  virtual void EnableLine();
  // Mutes the line (its volume is kept).
  virtual void DisableLine();
  // -1 when not available.
  virtual int GetSteps();
  virtual int GetMinimum();
  virtual int GetMaximum();
  // The line's volume, or -1 when not available.
  virtual int GetVolume();
  // Sets the line when available and minimum <= value <= maximum; any
  // other value is ignored, not clamped.
  virtual void SetVolume(int value);
  // Called with the new volume and `user` whenever this line's volume
  // changes, while this is the most recently built OVolumeOut.
  virtual void SetChangeCallback(ChangeCallback callback, uint32_t user);

 private:
  void NotifyChange();

  uint8_t lineKind_;
  bool mixerOpen_ = false;
  bool lineReady_ = false;
  bool available_ = false;
  int channels_ = 0;
  int minimum_ = -1;
  int maximum_ = -1;
  int steps_ = 0;
  ChangeCallback callback_ = nullptr;
  uint32_t user_ = 0;
};

}  // namespace sound
