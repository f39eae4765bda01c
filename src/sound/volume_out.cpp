// OVolumeOut over the audio layer's volume lines. The change notification
// goes to the most recently built OVolumeOut only, the one program-wide
// target; it hears of changes made through any OVolumeOut of its line.
#include "sound/volume_out.h"

#include "platform/audio.h"

namespace sound {
namespace {

OVolumeOut* g_target = nullptr;
// Meaningful only while g_target is set; the destructor clears the pointer and leaves this value
// behind.
uint8_t g_targetKind = 0;

// Returns false for kSpeakers and unknown kinds and leaves `line` unassigned, so callers must test
// the result before they read it.
bool ToLine(uint8_t kind, platform::VolumeLine& line) {
  switch (kind) {
    case OVolumeOut::kWaveOut: line = platform::VolumeLine::Effects; return true;
    case OVolumeOut::kSynthesizer: line = platform::VolumeLine::Music; return true;
    default: return false;
  }
}

}  // namespace

// An early return leaves available_ false, so the getters give -1 and SetVolume does nothing; it
// also leaves the current notification target in place.
OVolumeOut::OVolumeOut(uint8_t lineKind) : lineKind_(lineKind) {
  platform::VolumeLine line;
  if (!ToLine(lineKind_, line) || !platform::IsVolumeLineAvailable(line)) return;
  mixerOpen_ = true;
  g_target = this;
  g_targetKind = lineKind_;
  channels_ = 2;
  minimum_ = platform::kLineVolumeMin;
  maximum_ = platform::kLineVolumeMax;
  // Both ends count: a range of 0 to 3 would have 4 steps.
  steps_ = platform::kLineVolumeMax - platform::kLineVolumeMin + 1;
  available_ = true;
  lineReady_ = true;
}

// Clears the target only if it is this object, so destroying an older instance does not cut off a
// newer one.
OVolumeOut::~OVolumeOut() {
  if (g_target == this) g_target = nullptr;
}

bool OVolumeOut::IsAvailable() { return available_; }

void OVolumeOut::EnableLine() {
  platform::VolumeLine line;
  if (lineReady_ && ToLine(lineKind_, line)) platform::SetLineMuted(line, false);
}

void OVolumeOut::DisableLine() {
  platform::VolumeLine line;
  if (lineReady_ && ToLine(lineKind_, line)) platform::SetLineMuted(line, true);
}

int OVolumeOut::GetSteps() { return available_ ? steps_ : -1; }
int OVolumeOut::GetMinimum() { return available_ ? minimum_ : -1; }
int OVolumeOut::GetMaximum() { return available_ ? maximum_ : -1; }

int OVolumeOut::GetVolume() {
  platform::VolumeLine line;
  if (!available_ || !ToLine(lineKind_, line)) return -1;
  return platform::GetLineVolume(line);
}

void OVolumeOut::SetVolume(int value) {
  platform::VolumeLine line;
  if (!available_ || value < minimum_ || value > maximum_ || !ToLine(lineKind_, line)) return;
  if (platform::SetLineVolume(line, value)) NotifyChange();
}

// A null callback turns notification off.
void OVolumeOut::SetChangeCallback(ChangeCallback callback, uint32_t user) {
  callback_ = callback;
  user_ = user;
}

// Runs on the object whose volume was set, but calls the target's callback, synchronously within
// SetVolume. The kinds must match, so a music change never reaches an effects target.
void OVolumeOut::NotifyChange() {
  OVolumeOut* target = g_target;
  if (!target || g_targetKind != lineKind_ || !target->callback_) return;
  const int volume = target->GetVolume();
  if (volume != -1) target->callback_(volume, target->user_);
}

}  // namespace sound
