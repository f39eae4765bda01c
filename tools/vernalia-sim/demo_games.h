// The demonstration board left to play by itself, as it does behind the
// pause banners, until it reports itself finished: how many turns it
// plays, whether it ended on a board the stuck test judges stuck, and
// whether it ever turned a block straight back to where it was.
#pragma once

#include <cstdint>
#include <string>

namespace store {
class OConfig;
}

namespace sim {

struct DemoOptions {
  std::string prefix;  // "xgenericex_novice" and so on
  int games = 1;
  uint64_t seed = 0;  // the clock of game i is seed + i
  int64_t tickLimit = 10000000;  // per game
};

struct DemoStats {
  int games = 0;
  int endedStuck = 0;   // finished on a board the stuck test judges stuck
  int endedOther = 0;   // finished while the stuck test still saw play
  int endedQuiet = 0;   // of those, after the longest run of quiet turns it allows
  int64_t turns = 0;
  int64_t minTurns = -1;
  int64_t maxTurns = 0;
  int64_t backAndForth = 0;  // a turn that brought back the board the turn before it started from
  int64_t ticks = 0;      // board ticks, all games
};

// Plays the games. False with `error` when the configuration cannot make a
// board or a game runs past its tick limit.
bool RunDemoGames(store::OConfig& config, const DemoOptions& options, DemoStats& stats, std::string& error);

// One JSON line with the counts.
std::string DemoStatsJson(const DemoOptions& options, const DemoStats& stats);

}  // namespace sim
