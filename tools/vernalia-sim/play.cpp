// Bot games and their statistics.
#include "play.h"

#include <memory>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "board/history.h"
#include "harness.h"
#include "store/config.h"

namespace sim {

namespace {

// What a turn's own groups would score, before any cascade.
int64_t ImmediateScore(std::span<const int> colors, int width, int height, int groupSize, int colorCount,
                       int startScore, int scoreStep, const board::Block& block) {
  const std::vector<int> check{block[0], block[1], block[2], block[3]};
  // The search is given just the turned block's four cells to check, because a turn moves no other
  // ball and a new group has to include one of them.
  const board::GroupSearch search = board::SearchGroups(colors, width, height, colorCount, groupSize, check);
  int64_t total = 0;
  for (const auto& group : search.groups) {
    total += board::GroupScore(startScore, scoreStep, static_cast<int>(group.cells.size()), groupSize, 0);
  }
  // -1 keeps "no group" apart from a group worth 0 points. GreedyMove starts its best at -1 and
  // needs a strictly higher score, so a turn without a group is not picked, while one scoring 0
  // can be.
  return search.groups.empty() ? -1 : total;
}

// Tries both directions of each playable block on a scratch copy and keeps the best score. The
// strict comparison leaves a tie with the turn found first: the lower top-left cell, and clockwise
// before counter-clockwise.
std::optional<board::Move> GreedyMove(std::span<const int> colors, int width, int height, int groupSize,
                                      int colorCount, int startScore, int scoreStep) {
  std::vector<int> work(colors.begin(), colors.end());
  std::optional<board::Move> best;
  int64_t bestScore = -1;
  // The bound leaves out the bottom row and the next line the right column, since neither can hold
  // a block's top-left cell. On a 4 x 4 board tl runs from 0 to 11 without 3, 7 and 11, which
  // gives nine blocks.
  for (int tl = 0; tl + width < static_cast<int>(work.size()); ++tl) {
    if (tl % width == width - 1) continue;
    const board::Block block = board::BlockAt(width, tl);
    if (!board::IsPlayableBlock(work, block)) continue;
    for (bool clockwise : {true, false}) {
      board::TurnBlock(work, block, clockwise);
      const int64_t score =
          ImmediateScore(work, width, height, groupSize, colorCount, startScore, scoreStep, block);
      // The opposite turn restores the scratch board, so the next candidate is judged from the
      // same position without another copy.
      board::TurnBlock(work, block, !clockwise);
      if (score > bestScore) {
        bestScore = score;
        best = board::Move{tl, clockwise};
      }
    }
  }
  return best;
}

// When no single turn scores: the first turn, in row order, after which a
// second turn makes a group.
std::optional<board::Move> PlanTwoMove(std::span<const int> colors, int width, int height, int groupSize) {
  std::vector<int> work(colors.begin(), colors.end());
  for (int tl = 0; tl + width < static_cast<int>(work.size()); ++tl) {
    if (tl % width == width - 1) continue;
    const board::Block block = board::BlockAt(width, tl);
    if (!board::IsPlayableBlock(work, block)) continue;
    for (bool clockwise : {true, false}) {
      board::TurnBlock(work, block, clockwise);
      // No collapse is modelled between the two turns. None is needed, because ChooseMove comes
      // here only after GreedyMove found no turn that makes a group, so the first turn clears
      // nothing.
      const bool sets_up = board::FindScoringMove(work, width, height, groupSize).has_value();
      board::TurnBlock(work, block, !clockwise);
      // The second turn isn't remembered. At the next idle position ChooseMove starts afresh, and
      // GreedyMove may then take a better scoring turn than the one found here.
      if (sets_up) return board::Move{tl, clockwise};
    }
  }
  return std::nullopt;
}

const char* BotName(Bot bot) {
  switch (bot) {
    case Bot::Greedy:
      return "greedy";
    case Bot::Plan2:
      return "plan2";
    case Bot::Demo:
      break;
  }
  return "demo";
}

// A zero count gives 0 instead of a NaN, which JSON can't express; this happens when no game or no
// turn was played.
double Mean(int64_t total, int64_t count) { return count ? static_cast<double>(total) / count : 0.0; }

std::string Number(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", v);
  return buffer;
}

}  // namespace

std::optional<board::Move> ChooseMove(Bot bot, std::span<const int> colors, int width, int height,
                                      int groupSize, int colorCount, int startScore, int scoreStep) {
  if (bot == Bot::Greedy || bot == Bot::Plan2) {
    std::optional<board::Move> move =
        GreedyMove(colors, width, height, groupSize, colorCount, startScore, scoreStep);
    // For Greedy an empty result is final and ends the game. Plan2 searches for a pair only then,
    // so it plays exactly like Greedy while a single turn scores.
    if (move || bot == Bot::Greedy) return move;
    return PlanTwoMove(colors, width, height, groupSize);
  }
  return board::FindScoringMove(colors, width, height, groupSize);
}

// One harness plays all games in turn. Each pass of the inner loop advances one tick, and the bot
// is asked only when the board is idle. On failure `stats` keeps the counts gathered so far, but
// ticks and seconds are filled in only on success.
bool RunPlay(store::OConfig& config, const PlayOptions& options, PlayStats& stats, std::string& error) {
  stats = PlayStats{};
  std::unique_ptr<BoardHarness> made = HarnessFor(config, options.prefix, error);
  if (!made) return false;
  BoardHarness& harness = *made;

  const auto start = std::chrono::steady_clock::now();
  board::CTurnHistory history;
  for (int game = 0; game < options.games; ++game) {
    history.Clear();
    const int64_t turnsBefore = stats.turns;
    board::CXGenericGridEx& board =
        harness.BuildGame(config, options.prefix, 1, options.seed + static_cast<uint64_t>(game));
    // The tick counter is shared by all games, so the limit is measured from this game's own
    // start.
    const int64_t firstTick = harness.Ticks();
    int32_t passesBefore = board.passCount;
    bool turnRunning = false;
    // Closes the books on the turn in progress, and does nothing when there is none. That lets it
    // be called at every idle position and once more after the loop.
    auto endTurn = [&] {
      if (!turnRunning) return;
      if (options.history) history.EndTurn(board, {board.GetScore(), stats.turns - turnsBefore, {}});
      // passCount runs on through the game, so a turn's cascade is a difference: 7 before the turn
      // and 10 at rest make 3 passes.
      const int passes = board.passCount - passesBefore;
      stats.passes += passes;
      stats.longestCascade = std::max(stats.longestCascade, passes);
      turnRunning = false;
    };
    for (;;) {
      if (harness.Ticks() - firstTick >= options.tickLimit) {
        error = "game " + std::to_string(game + 1) + " did not end within " +
                std::to_string(options.tickLimit) + " ticks";
        return false;
      }
      harness.Tick();
      // Asked before the state, so a board that is both stuck and in the Finished state counts
      // once, as stuck.
      if (board.IsFinished()) {
        ++stats.endedStuck;
        break;
      }
      if (board.State() == board::BoardState::Finished) {
        ++stats.endedLevelExit;
        break;
      }
      if (board.State() != board::BoardState::Idle) continue;
      endTurn();
      ++stats.idlePositions;
      // Asked apart from the bot's choice, because Plan2 may play a turn that scores nothing. The
      // position in which the bot finds no move is counted too, so a game of 20 turns ended that
      // way has 21 idle positions.
      if (board::FindScoringMove(board.CellColors(), board.width, board.height, board.groupSize)) {
        ++stats.scoringPositions;
      }
      const std::optional<board::Move> move =
          ChooseMove(options.bot, board.CellColors(), board.width, board.height, board.groupSize,
                     board.colorCount, board.startScore, board.scoreStep);
      if (!move) {
        ++stats.endedNoMove;
        break;
      }
      // Must come before the press, while the board still shows the position to return to. The
      // turn number is 0 here for a game's first turn and 1 when endTurn records its end.
      if (options.history) history.BeginTurn(board, {board.GetScore(), stats.turns - turnsBefore, {}});
      harness.PressTurn(move->topLeft, move->clockwise);
      // An accepted turn takes the board out of Idle at once. Without this check a refused press
      // would be counted as a turn.
      if (board.State() == board::BoardState::Idle) {
        error = "game " + std::to_string(game + 1) + ": the board refused the turn of block " +
                std::to_string(move->topLeft) + " (cells too small to click between?)";
        return false;
      }
      ++stats.turns;
      passesBefore = board.passCount;
      turnRunning = true;
    }
    // A game that ends stuck or by level exit leaves the loop before the idle branch, with its
    // last turn still open. After a no-move ending this call does nothing.
    endTurn();
    if (options.history) {
      const int64_t turns = stats.turns - turnsBefore;
      // Among games of equal length the first is kept. The largest history is tracked separately
      // below, since a shorter game may hold more bytes.
      if (turns > stats.longestGameTurns) {
        stats.longestGameTurns = turns;
        stats.longestGameHistoryBytes = history.Bytes();
      }
      stats.mostHistoryBytes = std::max(stats.mostHistoryBytes, history.Bytes());
    }
    stats.scores.push_back(board.GetScore());
    ++stats.games;
  }
  stats.ticks = harness.Ticks();
  stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

std::string PlayStatsJson(const PlayOptions& options, const PlayStats& stats) {
  // Sorting a copy leaves stats.scores in playing order. The sum is 64-bit, so many large 32-bit
  // scores don't overflow it.
  std::vector<int32_t> sorted = stats.scores;
  std::sort(sorted.begin(), sorted.end());
  int64_t total = 0;
  for (int32_t s : sorted) total += s;
  double median = 0;
  if (!sorted.empty()) {
    const size_t n = sorted.size();
    // Scores 10, 20, 40 give 20; scores 10, 20, 40, 50 give (20 + 40) / 2 = 30. Converting before
    // the addition keeps two large scores from overflowing 32 bits.
    median = n % 2 ? sorted[n / 2] : (static_cast<double>(sorted[n / 2 - 1]) + sorted[n / 2]) / 2;
  }
  const double simulated = static_cast<double>(stats.ticks) * kTickMs / 1000.0;
  // Simulated seconds per second of wall time: 600 simulated seconds played in 2 give 300.
  const double speed = stats.seconds > 0 ? simulated / stats.seconds : 0;
  std::string line = "{\"group\": \"" + options.prefix + "\"";
  line += ", \"bot\": \"" + std::string(BotName(options.bot)) + "\"";
  line += ", \"games\": " + std::to_string(stats.games);
  line += ", \"ended_stuck\": " + std::to_string(stats.endedStuck);
  line += ", \"ended_no_move\": " + std::to_string(stats.endedNoMove);
  line += ", \"ended_level_exit\": " + std::to_string(stats.endedLevelExit);
  line += ", \"mean_score\": " + Number(Mean(total, stats.games));
  line += ", \"median_score\": " + Number(median);
  line += ", \"min_score\": " + std::to_string(sorted.empty() ? 0 : sorted.front());
  line += ", \"max_score\": " + std::to_string(sorted.empty() ? 0 : sorted.back());
  line += ", \"mean_turns\": " + Number(Mean(stats.turns, stats.games));
  line += ", \"scoring_turn_rate\": " + Number(Mean(stats.scoringPositions, stats.idlePositions));
  // Averaged over the turns of all games together, so long games weigh more than short ones.
  line += ", \"mean_passes\": " + Number(Mean(stats.passes, stats.turns));
  line += ", \"longest_cascade\": " + std::to_string(stats.longestCascade);
  line += ", \"ticks\": " + std::to_string(stats.ticks);
  line += ", \"seconds\": " + Number(stats.seconds);
  line += ", \"speedup\": " + Number(speed);
  if (options.history) {
    line += ", \"longest_game_turns\": " + std::to_string(stats.longestGameTurns);
    line += ", \"longest_game_history_bytes\": " + std::to_string(stats.longestGameHistoryBytes);
    line += ", \"most_history_bytes\": " + std::to_string(stats.mostHistoryBytes);
  }
  line += "}";
  return line;
}

}  // namespace sim
