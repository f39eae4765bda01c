// Demonstration games and their statistics.
#include "demo_games.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "harness.h"
#include "store/config.h"

namespace sim {

// Lets the demonstration board play game after game and sums up how each one ended. One harness
// serves all the games: for each, BuildDemo puts a new board on it with the clock one later, and
// the loop ticks it until it reports itself finished. The first tick of every turn is caught to
// count the turn and compare boards, and the totals go into the stats that DemoStatsJson prints.
bool RunDemoGames(store::OConfig& config, const DemoOptions& options, DemoStats& stats, std::string& error) {
  stats = DemoStats{};
  std::unique_ptr<BoardHarness> made = HarnessFor(config, options.prefix, error);
  if (!made) return false;
  BoardHarness& harness = *made;
  for (int game = 0; game < options.games; ++game) {
    board::CXGenericGridExDemo& demo =
        harness.BuildDemo(config, options.prefix, options.seed + static_cast<uint64_t>(game));
    const int64_t firstTick = harness.Ticks();
    int64_t turns = 0;
    // The board as each of the last two turns found it.
    std::vector<int> beforeLast, beforeThis;
    while (!demo.IsFinished()) {
      // The harness counts ticks over all games, so the limit is measured from where this game
      // began.
      if (harness.Ticks() - firstTick >= options.tickLimit) {
        error = "game " + std::to_string(game + 1) + " did not end within " +
                std::to_string(options.tickLimit) + " ticks";
        return false;
      }
      harness.Tick();
      const board::BoardState state = demo.State();
      const bool turning =
          state == board::BoardState::TurningClockwise || state == board::BoardState::TurningCounter;
      // A turn begins in the tick the board came to rest; its first step
      // comes with the next tick.
      if (!turning || demo.clockwiseTicks != 0 || demo.counterTicks != 0) continue;
      // The turn has not moved a ball yet: the board is as it found it.
      const std::vector<int> now = demo.CellColors();
      // Here beforeLast is the board two turns back. If turn 1 leads from A to B and turn 2 back
      // to A, turn 3 finds A and counts one. Before the third turn there is nothing to compare
      // with.
      if (turns >= 2 && now == beforeLast) ++stats.backAndForth;
      beforeLast = std::move(beforeThis);
      beforeThis = now;
      ++turns;
    }
    if (demo.StuckTest()) {
      ++stats.endedStuck;
    } else {
      ++stats.endedOther;
      if (demo.quietTurns >= board::CXGenericGridExDemo::kQuietTurnLimit) ++stats.endedQuiet;
    }
    stats.turns += turns;
    // A negative minimum means no game has been counted yet, so the first one sets it: games of 12
    // and 9 turns take it from -1 to 12 to 9.
    stats.minTurns = stats.minTurns < 0 ? turns : std::min(stats.minTurns, turns);
    stats.maxTurns = std::max(stats.maxTurns, turns);
    ++stats.games;
  }
  stats.ticks = harness.Ticks();
  return true;
}

std::string DemoStatsJson(const DemoOptions& options, const DemoStats& stats) {
  char mean[64];
  // With no games the mean is given as 0.000 instead of dividing by zero; 25 turns in 2 games give
  // 12.500.
  std::snprintf(mean, sizeof mean, "%.3f", stats.games ? static_cast<double>(stats.turns) / stats.games : 0.0);
  std::string line = "{\"group\": \"" + options.prefix + "\"";
  line += ", \"games\": " + std::to_string(stats.games);
  line += ", \"ended_stuck\": " + std::to_string(stats.endedStuck);
  line += ", \"ended_other\": " + std::to_string(stats.endedOther);
  line += ", \"ended_quiet_limit\": " + std::to_string(stats.endedQuiet);
  line += ", \"mean_turns\": " + std::string(mean);
  // The -1 that stands for no games is printed as 0.
  line += ", \"min_turns\": " + std::to_string(std::max<int64_t>(stats.minTurns, 0));
  line += ", \"max_turns\": " + std::to_string(stats.maxTurns);
  line += ", \"back_and_forth\": " + std::to_string(stats.backAndForth);
  line += ", \"ticks\": " + std::to_string(stats.ticks) + "}";
  return line;
}

}  // namespace sim
