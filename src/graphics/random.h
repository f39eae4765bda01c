// The game's pseudo-random numbers. Every chance in the game (board fills,
// sprite variety, spinning digits, the music order) comes from one small
// linear congruential generator, next = seed * 22695477 + 1, whose draws
// are bits 16 to 30 of the new seed (0 to 32767), reduced by remainder
// where a range is needed. Being our own, it gives the same numbers on
// every platform, so a seeded game replays exactly.
//
// One process-wide instance serves the user-interface thread; a thread of
// its own (the music player) keeps a private RandomGenerator instead.
#pragma once

#include <cstdint>

namespace graphics {

class RandomGenerator {
 public:
  static constexpr int kMax = 32767;

  // An unseeded generator starts from 1, as the classic library one does.
  explicit RandomGenerator(uint32_t seed = 1) : seed_(seed) {}

  void Seed(uint32_t seed) { seed_ = seed; }
  uint32_t State() const { return seed_; }

  // The next draw, 0 to kMax.
  int Next() {
    seed_ = seed_ * 22695477u + 1u;
    return static_cast<int>((seed_ >> 16) & 0x7FFF);
  }

 private:
  uint32_t seed_;
};

// The user-interface thread's generator.
RandomGenerator& GameRandom();

// A draw from GameRandom().
int Rand();

// Restarts GameRandom() from `seed`.
void SeedRand(uint32_t seed);

}  // namespace graphics
