// Synthesis of the sound effects and the WAVE writer.
#include "wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "store/config.h"

namespace build_tool {
namespace {

// Turns a recipe text into samples and samples into the bytes of a WAVE file. ReadWaveRecipe pulls
// checked numbers through a RecipeReader, which keeps the first problem and reads on. Synthesise
// adds the bursts and partials into one buffer of doubles, fades both ends and only then scales to
// the peak, so a gain sets the balance between layers, not the loudness. CanonicalWave must get
// the same rate the samples were made with.
constexpr double kMaxDurationMs = 10000;

// A reader over one recipe that remembers the first problem.
class RecipeReader {
 public:
  explicit RecipeReader(store::OConfig& config) : config_(config) {}

  // Relies on Failed() speaking of the latest GetReal, so the two calls must stay together.
  bool Has(const std::string& key) {
    config_.GetReal(key, 0);
    return !config_.Failed();
  }

  // A number in [min, max]; `fallback` when absent and optional.
  double Real(const std::string& key, double min, double max, bool required, double fallback) {
    const double value = config_.GetReal(key, fallback);
    if (config_.Failed()) {
      if (required) Problem(key + ": missing");
      return fallback;
    }
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused
    // too.
    if (!(value >= min && value <= max)) {
      Problem(key + ": " + config_.GetEntries().find(key)->second + " is outside " + Format(min) + " .. " +
              Format(max));
      return fallback;  // never converted to an integer out of range
    }
    return value;
  }

  Envelope ReadEnvelope(const std::string& group) {
    Envelope e;
    e.gain = Real(group + ".gain", 0, 100, true, 1);
    e.attackMs = Real(group + ".attack_ms", 0, kMaxDurationMs, false, 1);
    e.decayMs = Real(group + ".decay_ms", 0.01, kMaxDurationMs, true, 10);
    e.delayMs = Real(group + ".delay_ms", 0, kMaxDurationMs, false, 0);
    return e;
  }

  const std::string& error() const { return error_; }

 private:
  static std::string Format(double v) {
    std::string s = std::to_string(v);
    // std::to_string gives six decimals: 0.010000 becomes 0.01, while 10000.000000 stops at the
    // point, which the next line drops.
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }
  void Problem(std::string text) {
    if (error_.empty()) error_ = std::move(text);
  }

  store::OConfig& config_;
  std::string error_;
};

// The same numbers on every machine: a xorshift generator, not the
// library's distributions.
class Noise {
 public:
  // A xorshift state of 0 would stay 0 for ever, so seed 0 gets a fixed non-zero start.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  double Next() {  // -1 .. 1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state_;
};

// Attack as a quarter sine (no corner to click), then the exponential fall.
double EnvelopeAt(const Envelope& e, double ms) {
  const double t = ms - e.delayMs;
  if (t < 0) return 0;
  // With attackMs 0 this branch is never taken, so nothing is divided by zero. Both branches meet
  // at full gain; with gain 1, attack 1 and decay 10, t = 11 gives exp(-1), about 0.37.
  if (t < e.attackMs) return e.gain * std::sin(0.5 * std::numbers::pi * t / e.attackMs);
  return e.gain * std::exp(-(t - e.attackMs) / e.decayMs);
}

// Constant-peak band-pass biquad over white noise.
void AddNoise(const NoiseBurst& burst, int rate, uint32_t seed, std::vector<double>& out) {
  const double w0 = 2 * std::numbers::pi * burst.centerHz / rate;
  const double alpha = std::sin(w0) / (2 * burst.q);
  const double a0 = 1 + alpha;
  const double b0 = alpha / a0, b2 = -alpha / a0;
  const double a1 = -2 * std::cos(w0) / a0, a2 = (1 - alpha) / a0;
  Noise noise(seed);
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double x = noise.Next();
    const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    // The envelope shapes the output, not the filter's memory, and the filter also runs through
    // the delay, so changing delay_ms moves the envelope over the same noise.
    out[i] += y * EnvelopeAt(burst.envelope, 1000.0 * i / rate);
  }
}

void AddPartial(const Partial& partial, int rate, std::vector<double>& out) {
  const double step = 2 * std::numbers::pi * partial.freqHz / rate;
  for (size_t i = 0; i < out.size(); ++i) {
    const double ms = 1000.0 * i / rate;
    const double t = ms - partial.envelope.delayMs;
    if (t < 0) continue;
    // The phase is counted from the end of the delay, so the sine starts from zero there: 10 ms at
    // 44100 Hz puts phase 0 at sample 441.
    out[i] += std::sin(step * (i - partial.envelope.delayMs * rate / 1000.0)) * EnvelopeAt(partial.envelope, ms);
  }
}

void PutLE(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool ReadWaveRecipe(std::string_view text, WaveRecipe& recipe, std::string& error) {
  store::OConfig config;
  if (!config.ParseText(text)) {
    error = "syntax error";
    return false;
  }
  RecipeReader reader(config);
  recipe = WaveRecipe{};
  recipe.rate = static_cast<int>(reader.Real("rate", 8000, 96000, false, 44100));
  recipe.durationMs = reader.Real("duration_ms", 1, kMaxDurationMs, true, 50);
  recipe.peakDb = reader.Real("peak_db", -40, 0, false, -3);
  recipe.fadeMs = reader.Real("fade_ms", 0, kMaxDurationMs, false, 5);
  recipe.seed = static_cast<uint32_t>(reader.Real("seed", 0, 4294967295.0, false, 1));
  // Needs the rate read above. The limit of 0.95 times this keeps frequencies below half the rate:
  // 20947.5 Hz at 44100.
  const double nyquist = recipe.rate / 2.0;
  // Counting stops at the first number without a readable gain, so noise3 is not looked at when
  // noise2 is absent.
  for (int n = 1; reader.Has("noise" + std::to_string(n) + ".gain"); ++n) {
    const std::string group = "noise" + std::to_string(n);
    NoiseBurst burst;
    burst.envelope = reader.ReadEnvelope(group);
    burst.centerHz = reader.Real(group + ".center_hz", 20, nyquist * 0.95, true, 2000);
    burst.q = reader.Real(group + ".q", 0.1, 100, false, 1);
    recipe.noises.push_back(burst);
  }
  for (int n = 1; reader.Has("partial" + std::to_string(n) + ".gain"); ++n) {
    const std::string group = "partial" + std::to_string(n);
    Partial partial;
    partial.envelope = reader.ReadEnvelope(group);
    partial.freqHz = reader.Real(group + ".freq_hz", 20, nyquist * 0.95, true, 440);
    recipe.partials.push_back(partial);
  }
  if (reader.error().empty() && recipe.noises.empty() && recipe.partials.empty()) {
    error = "no noise1 or partial1 group: the effect would be silent";
    return false;
  }
  // Judged only when no key failed, since a failed key leaves its fallback here. The default fade
  // counts too: a duration of 8 needs its own fade_ms, as 2 * 5 > 8.
  if (reader.error().empty() && 2 * recipe.fadeMs > recipe.durationMs) {
    error = "fade_ms: the fades in and out overlap";
    return false;
  }
  error = reader.error();
  return error.empty();
}

std::vector<int16_t> Synthesise(const WaveRecipe& recipe) {
  const size_t count = static_cast<size_t>(std::lround(recipe.durationMs * recipe.rate / 1000.0));
  std::vector<double> mix(count, 0.0);
  uint32_t seed = recipe.seed;
  // Each burst gets the next seed, so two bursts with equal settings do not carry the same noise.
  for (const NoiseBurst& burst : recipe.noises) AddNoise(burst, recipe.rate, seed++, mix);
  for (const Partial& partial : recipe.partials) AddPartial(partial, recipe.rate, mix);

  // Raised-cosine fades, so that neither end clicks.
  const size_t fade = std::min(count / 2, static_cast<size_t>(std::lround(recipe.fadeMs * recipe.rate / 1000.0)));
  // fade is at most count / 2, so no sample is faded from both ends; a fade of 0 skips the loop
  // and its division.
  for (size_t i = 0; i < fade; ++i) {
    const double g = 0.5 - 0.5 * std::cos(std::numbers::pi * (i + 0.5) / fade);
    mix[i] *= g;
    mix[count - 1 - i] *= g;
  }

  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::abs(v));
  // The peak is measured after the fades, so -3 dB puts the largest sample at about 23197. peakDb
  // must not exceed 0, or the cast below could leave the 16-bit range; a silent mix gets scale 0.
  const double scale = peak > 0 ? 32767.0 * std::pow(10.0, recipe.peakDb / 20) / peak : 0;
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(std::lround(mix[i] * scale));
  return samples;
}

std::string CanonicalWave(std::span<const int16_t> samples, int rate) {
  const uint32_t dataLength = static_cast<uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataLength);
  out += "RIFF";
  // The RIFF length leaves out the first 8 bytes: 100 samples make 200 data bytes, 236 here and a
  // file of 244.
  PutLE(out, 36 + dataLength, 4);
  out += "WAVEfmt ";
  PutLE(out, 16, 4);                          // plain PCM record
  PutLE(out, 1, 2);                           // PCM
  PutLE(out, 1, 2);                           // mono
  PutLE(out, static_cast<uint32_t>(rate), 4);
  PutLE(out, static_cast<uint32_t>(rate) * 2, 4);  // bytes per second
  PutLE(out, 2, 2);                           // block align
  PutLE(out, 16, 2);                          // bits per sample
  out += "data";
  PutLE(out, dataLength, 4);
  for (int16_t s : samples) PutLE(out, static_cast<uint16_t>(s), 2);
  return out;
}

}  // namespace build_tool
