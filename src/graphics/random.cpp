// The process-wide instance of the game's pseudo-random generator.
#include "graphics/random.h"

namespace graphics {

RandomGenerator& GameRandom() {
  static RandomGenerator generator;
  return generator;
}

int Rand() { return GameRandom().Next(); }

void SeedRand(uint32_t seed) { GameRandom().Seed(seed); }

}  // namespace graphics
