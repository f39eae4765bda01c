// The small MIDI reader of the data checks.
#include "midi_reader.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace data_test {
namespace {

// Walks a MIDI file once from front to back and fills a MidiSummary with its format, note count
// and timing. ReadMidi checks the header and hands each track to ReadTrack, which records absolute
// ticks and puts tempo changes into one map shared by the tracks. TickSeconds runs only after the
// last track, since a tempo found in one track times the others too. Both readers move through
// their data with Bytes, whose Be and Take expect the caller to have asked Left first.
class Bytes {
 public:
  Bytes(std::string_view data) : data_(data) {}
  bool Left(size_t n) const { return pos_ + n <= data_.size(); }
  size_t Pos() const { return pos_; }
  uint32_t Be(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | static_cast<uint8_t>(data_[pos_++]);
    return v;
  }
  // Seven bits a byte, high bits first; a set top bit means another byte follows. 81 48 gives 1 *
  // 128 + 72 = 200. Fails when the data ends early or a fourth byte still asks for more.
  bool Var(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      if (!Left(1)) return false;
      const uint8_t b = static_cast<uint8_t>(data_[pos_++]);
      v = v << 7 | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  std::string_view Take(size_t n) {
    std::string_view s = data_.substr(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

struct TrackEvents {
  uint64_t lastTick = 0;
  // -1 means no note yet, as a note may well start at tick 0.
  int64_t firstNoteTick = -1;
};

bool ReadTrack(std::string_view track, TrackEvents& events, std::map<uint64_t, uint32_t>& tempos,
               MidiSummary& summary, std::string& error) {
  Bytes in(track);
  uint64_t tick = 0;
  uint8_t status = 0;
  while (in.Left(1)) {
    uint32_t delta = 0;
    if (!in.Var(delta)) return error = "bad delta time", false;
    // Deltas count from the previous event; the sum makes ticks comparable between tracks.
    tick += delta;
    if (!in.Left(1)) return error = "event cut off", false;
    uint8_t byte = static_cast<uint8_t>(in.Take(1)[0]);
    if (byte == 0xFF) {
      if (!in.Left(1)) return error = "meta event cut off", false;
      const uint8_t type = static_cast<uint8_t>(in.Take(1)[0]);
      uint32_t length = 0;
      if (!in.Var(length) || !in.Left(length)) return error = "meta event cut off", false;
      std::string_view body = in.Take(length);
      if (type == 0x51 && length == 3) {
        // Microseconds per quarter note: 07 A1 20 is 500000. A later change at the same tick
        // replaces the earlier one.
        tempos[tick] = static_cast<uint8_t>(body[0]) << 16 | static_cast<uint8_t>(body[1]) << 8 |
                       static_cast<uint8_t>(body[2]);
      }
      // Leaves before lastTick is set, so silence ahead of the end marker does not lengthen the
      // piece.
      if (type == 0x2F) break;
      events.lastTick = tick;
      continue;
    }
    if (byte == 0xF0 || byte == 0xF7) {
      uint32_t length = 0;
      if (!in.Var(length) || !in.Left(length)) return error = "system-exclusive message cut off", false;
      std::string_view body = in.Take(length);
      // Universal real-time, any device, device control, master volume.
      if (body.size() >= 4 && static_cast<uint8_t>(body[0]) == 0x7F && static_cast<uint8_t>(body[2]) == 0x04 &&
          static_cast<uint8_t>(body[3]) == 0x01) {
        summary.masterVolume = true;
      }
      events.lastTick = tick;
      continue;
    }
    if (byte >= 0xF0) return error = "unexpected system message", false;
    // Running status: a data byte reuses the last status.
    std::vector<uint8_t> data;
    if (byte & 0x80) {
      status = byte;
    } else {
      // Zero can mean "none yet" because a real status has its top bit set.
      if (!status) return error = "running status without a status", false;
      data.push_back(byte);
    }
    const int kind = status >> 4;
    // Program change and channel pressure carry one data byte, the other channel messages two.
    // Under running status the first is already in `data`.
    const size_t dataBytes = (kind == 0xC || kind == 0xD) ? 1 : 2;
    while (data.size() < dataBytes) {
      if (!in.Left(1)) return error = "channel event cut off", false;
      data.push_back(static_cast<uint8_t>(in.Take(1)[0]));
    }
    // A note-on with velocity 0 is a note-off and is not counted.
    if (kind == 0x9 && data[1] > 0) {
      ++summary.notes;
      if (events.firstNoteTick < 0) events.firstNoteTick = static_cast<int64_t>(tick);
    }
    events.lastTick = tick;
  }
  return true;
}

// Adds up the stretches between tempo changes. With division 480 and a change to 250000 at tick
// 960, tick 1920 lies at 1.0 + 0.5 = 1.5 seconds.
double TickSeconds(uint64_t tick, const std::map<uint64_t, uint32_t>& tempos, int division) {
  double seconds = 0;
  uint64_t at = 0;
  uint32_t tempo = 500000;  // a quarter note lasts half a second until told otherwise
  for (const auto& [when, value] : tempos) {
    // The map is sorted by tick, so no later entry can matter either.
    if (when >= tick) break;
    seconds += static_cast<double>(when - at) * tempo / 1e6 / division;
    at = when;
    tempo = value;
  }
  return seconds + static_cast<double>(tick - at) * tempo / 1e6 / division;
}

}  // namespace

bool ReadMidi(std::string_view bytes, MidiSummary& summary, std::string& error) {
  summary = MidiSummary{};
  Bytes in(bytes);
  if (!in.Left(14) || in.Take(4) != "MThd") return error = "no MThd header", false;
  if (in.Be(4) != 6) return error = "header length is not 6", false;
  summary.format = static_cast<int>(in.Be(2));
  summary.tracks = static_cast<int>(in.Be(2));
  const uint32_t division = in.Be(2);
  // The top bit marks a division in time-code frames, which TickSeconds cannot convert; zero would
  // make it divide by zero.
  if (division == 0 || (division & 0x8000)) return error = "not a ticks-per-quarter division", false;
  summary.division = static_cast<int>(division);

  std::map<uint64_t, uint32_t> tempos;
  std::vector<TrackEvents> tracks;
  for (int t = 0; t < summary.tracks; ++t) {
    if (!in.Left(8) || in.Take(4) != "MTrk") return error = "track " + std::to_string(t) + ": no MTrk", false;
    const uint32_t length = in.Be(4);
    // Checked before Take, which would otherwise quietly return a shorter track.
    if (!in.Left(length)) return error = "track " + std::to_string(t) + ": cut off", false;
    TrackEvents events;
    if (!ReadTrack(in.Take(length), events, tempos, summary, error)) {
      error = "track " + std::to_string(t) + ": " + error;
      return false;
    }
    tracks.push_back(events);
  }
  if (in.Left(1)) return error = "bytes after the last track", false;

  uint64_t last = 0;
  int64_t first = -1;
  for (const TrackEvents& t : tracks) {
    last = std::max(last, t.lastTick);
    // Tracks without notes are skipped; `first < 0` accepts the first track that has one.
    if (t.firstNoteTick >= 0 && (first < 0 || t.firstNoteTick < first)) first = t.firstNoteTick;
  }
  summary.seconds = TickSeconds(last, tempos, summary.division);
  if (first >= 0) summary.firstNoteSeconds = TickSeconds(static_cast<uint64_t>(first), tempos, summary.division);
  return true;
}

}  // namespace data_test
