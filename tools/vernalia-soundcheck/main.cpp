// vernalia-soundcheck: plays a sound effect and a MIDI file through the real
// sound output (OSound, OMusic, the SDL backend) and reports what music
// costs: the processor time of the whole process over the same span with
// the music off and then on. Given the file SDL's disk audio driver writes
// (SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE), it also reports the peak
// and RMS level of the effect and of the music in that file.
//
//   vernalia-soundcheck EFFECT.wav MUSIC.mid [--seconds N] [--raw FILE]
//
// One JSON line on standard output; exit status 0, 1 when the device or a
// file can't be opened, 2 on wrong usage.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sound/music.h"
#include "sound/sound.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Span {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  double Share() const { return wallSeconds > 0 ? 100.0 * cpuSeconds / wallSeconds : 0; }
};

Span Measure(double seconds) {
  const std::clock_t cpu0 = std::clock();
  const auto wall0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  Span span;
  span.cpuSeconds = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
  span.wallSeconds = std::chrono::duration<double>(Clock::now() - wall0).count();
  return span;
}

struct Level {
  double peak = 0;  // of full scale
  double rms = 0;
};

// Signed 16-bit stereo at 44.1 kHz, the device's format, from `from` to
// `to` seconds into the file, or to its end when that comes first.
bool Levels(const std::string& path, double from, double to, Level& level) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  constexpr int kRate = 44100;
  in.seekg(static_cast<std::streamoff>(from * kRate) * 4);
  const size_t frames = static_cast<size_t>((to - from) * kRate);
  std::vector<int16_t> samples(frames * 2);
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
  const size_t got = static_cast<size_t>(in.gcount()) / 2;
  if (got == 0) return false;
  double sum = 0;
  int peak = 0;
  for (size_t i = 0; i < got; ++i) {
    const int v = samples[i];
    peak = std::max(peak, std::abs(v));
    sum += static_cast<double>(v) * v;
  }
  level.peak = peak / 32768.0;
  level.rms = std::sqrt(sum / static_cast<double>(got)) / 32768.0;
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: vernalia-soundcheck EFFECT.wav MUSIC.mid [--seconds N] [--raw FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string effect = argv[1];
  const std::string midi = argv[2];
  double seconds = 30;
  std::string raw;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (arg == "--raw" && i + 1 < argc) {
      raw = argv[++i];
    } else {
      return Usage();
    }
  }
  if (seconds <= 0) return Usage();

  constexpr double kEffectSeconds = 1.0;
  Span off;
  Span on;
  {
    sound::OSound sounds;
    sound::OMusic music;
    if (!sounds.OpenDevice(nullptr, true)) {
      std::fprintf(stderr, "vernalia-soundcheck: no audio device\n");
      return 1;
    }
    if (!sounds.LoadEffect(0, effect) || !sounds.HasBuffer(0)) {
      std::fprintf(stderr, "vernalia-soundcheck: %s: not a playable effect\n", effect.c_str());
      return 1;
    }
    if (!music.AddFile(0, midi)) {
      std::fprintf(stderr, "vernalia-soundcheck: %s: can't be opened\n", midi.c_str());
      return 1;
    }
    sounds.SetVolume(0xFFFF);
    music.SetVolume(0x8000);  // the game's starting music volume
    sounds.Play(0);
    std::this_thread::sleep_for(std::chrono::duration<double>(kEffectSeconds));
    off = Measure(seconds);
    music.Play(sound::OMusic::kAnyTrack);
    on = Measure(seconds);
  }

  std::printf("{\"seconds\":%.1f,\"cpu_off_percent\":%.2f,\"cpu_music_percent\":%.2f,\"music_adds_percent\":%.2f",
              seconds, off.Share(), on.Share(), on.Share() - off.Share());
  if (!raw.empty()) {
    Level click;
    Level tune;
    // Past the start of the piece, where the synthesiser may still be
    // loading its sound font.
    const double musicFrom = kEffectSeconds + seconds + std::min(1.0, seconds / 2);
    if (!Levels(raw, 0, kEffectSeconds, click) || !Levels(raw, musicFrom, kEffectSeconds + 3 * seconds, tune)) {
      std::printf("}\n");
      std::fprintf(stderr, "vernalia-soundcheck: %s: no audio in it\n", raw.c_str());
      return 1;
    }
    std::printf(",\"effect_peak\":%.4f,\"effect_rms\":%.4f,\"music_peak\":%.4f,\"music_rms\":%.4f", click.peak,
                click.rms, tune.peak, tune.rms);
  }
  std::printf("}\n");
  return 0;
}
