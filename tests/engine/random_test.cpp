// The game's pseudo-random generator: the classic sequence, seeding, and
// independent instances.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/random.h"

namespace {

using graphics::RandomGenerator;

// The generator is taken by reference, so the draws advance the caller's own instance.
std::vector<int> Draw(RandomGenerator& g, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(g.Next());
  return out;
}

TEST(Random, UnseededGivesTheClassicSequence) {
  RandomGenerator g;
  EXPECT_EQ(Draw(g, 10),
            (std::vector<int>{346, 130, 10982, 1090, 11656, 7117, 17595, 6415, 22948, 31126}));
}

TEST(Random, SeedRestartsTheSequence) {
  RandomGenerator g(12345);
  EXPECT_EQ(Draw(g, 3), (std::vector<int>{15301, 24996, 10921}));
  // Three draws from another seed leave no trace: Seed(1) gives 346, the first value of an
  // unseeded generator.
  g.Seed(1);
  EXPECT_EQ(g.Next(), 346);
}

TEST(Random, ProcessGeneratorIsSeedableAndSeparateFromPrivateOnes) {
  RandomGenerator own;
  graphics::SeedRand(1);
  EXPECT_EQ(graphics::Rand(), 346);
  EXPECT_EQ(graphics::Rand(), 130);
  EXPECT_EQ(own.Next(), 346) << "a private generator keeps its own state";
  // Two draws have moved the process generator on, so it is seeded again; 346 then shows that
  // GameRandom() is the generator SeedRand sets.
  graphics::SeedRand(1);
  EXPECT_EQ(graphics::GameRandom().Next(), 346);
}

}  // namespace
