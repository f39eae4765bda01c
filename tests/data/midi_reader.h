// Just enough of a Standard MIDI File reader to check the music: the
// header, the track chunks, the tempo map and where the last event falls,
// and whether any system-exclusive message sets the master volume.
#pragma once

#include <string>
#include <string_view>

namespace data_test {

struct MidiSummary {
  int format = -1;
  int tracks = 0;
  int division = 0;     // ticks per quarter note
  double seconds = 0;   // time of the last event of any track
  double firstNoteSeconds = -1;
  int notes = 0;
  bool masterVolume = false;
};

// False with `error` when the bytes are not a well-formed file.
bool ReadMidi(std::string_view bytes, MidiSummary& summary, std::string& error);

}  // namespace data_test
