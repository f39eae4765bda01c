// Sound effects made from a few numbers: filtered noise bursts and sine
// partials, each with a short attack and an exponential decay, summed,
// faded in and out, and scaled to a set peak; then written as the plain
// 44-byte-header WAVE file the game's player reads without looking for
// chunks (format record at byte 20, data length at byte 40, samples from
// byte 44).
//
// The parameter text uses the configuration notation:
//   rate=44100  duration_ms=50  peak_db=-3  fade_ms=5  seed=7
//   noise1 = { gain=1 center_hz=2400 q=1.2 attack_ms=0.3 decay_ms=6 delay_ms=0 }
//   partial1 = { freq_hz=1200 gain=0.5 attack_ms=1 decay_ms=80 delay_ms=0 }
// with noise1, noise2, ... and partial1, partial2, ... numbered from 1
// without gaps.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace build_tool {

struct Envelope {
  double gain = 1;
  double attackMs = 1;
  double decayMs = 10;  // time constant of the exponential fall
  double delayMs = 0;   // silence before the attack
};

struct NoiseBurst {
  Envelope envelope;
  double centerHz = 2000;  // band-pass centre
  double q = 1;            // band-pass sharpness
};

struct Partial {
  Envelope envelope;
  double freqHz = 440;
};

struct WaveRecipe {
  int rate = 44100;
  double durationMs = 50;
  double peakDb = -3;
  double fadeMs = 5;
  uint32_t seed = 1;
  std::vector<NoiseBurst> noises;
  std::vector<Partial> partials;
};

// False with `error` naming the key when a value is missing or unusable.
bool ReadWaveRecipe(std::string_view text, WaveRecipe& recipe, std::string& error);

// 16-bit mono samples, peak exactly at the recipe's level (unless silent).
std::vector<int16_t> Synthesise(const WaveRecipe& recipe);

// The file bytes: RIFF, a 16-byte PCM format record, one data chunk; its
// size is 44 plus the data length, nothing else.
std::string CanonicalWave(std::span<const int16_t> samples, int rate);

}  // namespace build_tool
