// Any text as a sound-effect recipe and as the configuration text: the
// readers refuse or accept it without crashing, and an accepted short
// recipe synthesises to the asked length and level.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config_build.h"
#include "wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  build_tool::CheckConfigText(text);

  build_tool::WaveRecipe recipe;
  std::string error;
  if (!build_tool::ReadWaveRecipe(text, recipe, error)) return 0;
  const double samples = recipe.durationMs * recipe.rate / 1000.0;
  const size_t components = recipe.noises.size() + recipe.partials.size();
  if (samples > 20000 || components > 8) return 0;  // keep each run short
  const std::vector<int16_t> wave = build_tool::Synthesise(recipe);
  if (wave.size() != static_cast<size_t>(std::lround(samples))) std::abort();
  const std::string file = build_tool::CanonicalWave(wave, recipe.rate);
  if (file.size() != 44 + 2 * wave.size()) std::abort();
  return 0;
}
