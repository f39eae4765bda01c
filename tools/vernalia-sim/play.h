// Whole games played by a bot on boards built from the game's
// configuration, to see how a set of configuration values plays: how long
// games last, what they score, how deep the cascades go, and how fast the
// board simulates.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/rules.h"

namespace store {
class OConfig;
}

namespace sim {

enum class Bot {
  Demo,    // the move search's first turn that makes a group (the hint's turn)
  Greedy,  // the turn whose own groups score most (ties: the first)
  // Greedy while a single turn scores; otherwise the first turn of a pair
  // whose second turn scores (a player setting a group up). Its games end
  // only when the board is stuck or no such pair exists.
  Plan2,
};

struct PlayOptions {
  std::string prefix;  // "xgenericex_novice" and so on
  int games = 1;
  uint64_t seed = 0;  // the clock of game i is seed + i
  Bot bot = Bot::Demo;
  int64_t tickLimit = 10000000;  // per game
  bool history = false;  // record every turn for undo, as the game does, and measure it
};

struct PlayStats {
  int games = 0;
  int endedStuck = 0;      // the board judged itself stuck (IsFinished)
  int endedNoMove = 0;     // the bot found no turn that makes a group
  int endedLevelExit = 0;  // the balls flew off (a collection size that is reached)
  std::vector<int32_t> scores;
  int64_t turns = 0;
  int64_t idlePositions = 0;     // positions the bot was asked to play
  int64_t scoringPositions = 0;  // of those, the ones where a single turn makes a group
  int64_t passes = 0;       // collapse passes, all games
  int longestCascade = 0;   // most collapse passes after one turn
  int64_t ticks = 0;        // board ticks, all games
  double seconds = 0;       // wall time, all games
  // With the history recorded: the game with the most turns, and the bytes
  // its history held when it ended; the most any game's history held.
  int64_t longestGameTurns = 0;
  size_t longestGameHistoryBytes = 0;
  size_t mostHistoryBytes = 0;
};

// The bot's choice on a board of colours, or nothing when no turn (for
// the pair-planning bot: no pair of turns) makes a group.
std::optional<board::Move> ChooseMove(Bot bot, std::span<const int> colors, int width, int height,
                                      int groupSize, int colorCount, int startScore, int scoreStep);

// Plays the games. False with `error` when the configuration cannot make a
// board or a game runs past its tick limit.
bool RunPlay(store::OConfig& config, const PlayOptions& options, PlayStats& stats, std::string& error);

// One JSON line with the counts, means and timing.
std::string PlayStatsJson(const PlayOptions& options, const PlayStats& stats);

}  // namespace sim
