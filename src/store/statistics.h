// The player's statistics and their file "Vernalia.stats": games begun and
// finished per difficulty, the records of the unassisted games, the time
// played and the best score of each daily garden. Plain data with the
// operations the game screen calls when a game begins and ends, the file's
// text, and the file itself, kept beside the settings file but apart from
// it (the settings file's format stays as it is).
//
// The file is plain text, readable and editable by hand:
//
//   Vernalia statistics 1
//   # comments and blank lines are allowed anywhere after the first line
//   novice.started = 12
//   novice.finished = 5
//   ...
//   novice.daily.20260105 = 900
//   expert.started = 3
//   ...
//   end
//
// The first line names the file and its version; then one "key = value"
// per line, each key at most once (a missing one is 0); "end" closes it,
// so that a file cut short is told from a whole one. Values are decimal
// integers within the field's range. Anything else makes the file damaged:
// it is set aside whole rather than half read, so that a hand edit gone
// wrong is never silently lost.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace store {

inline constexpr char kStatisticsFileName[] = "Vernalia.stats";
// The first line of the file.
inline constexpr char kStatisticsHeader[] = "Vernalia statistics 1";
// The difficulties: 0 novice, 1 expert, 2 master, as the settings' level.
inline constexpr int kStatisticsLevels = 3;
// How many daily gardens each difficulty remembers (some eleven years of
// playing every day); past it the oldest is forgotten.
inline constexpr size_t kMaxDailyGardens = 4000;
// A longer file is damaged without being read. A file at kMaxDailyGardens
// on every difficulty stays far below it.
inline constexpr size_t kMaxStatisticsFileBytes = 1 << 20;

// One difficulty. Counters stop at their largest value instead of wrapping.
// "Assisted" is a game in which undo or a hint was used: it counts as
// begun, finished and played, but sets no record, since a record made with
// undo or hints says nothing of the player; so the best score, the score
// sum, the best cascade, the longest game and the daily gardens all come
// from unassisted games only.
struct TLevelStatistics {
  uint32_t started = 0;           // games begun, assisted or not
  uint32_t finished = 0;          // unassisted games played to their end
  uint32_t assistedFinished = 0;  // assisted games played to their end
  int32_t bestScore = 0;          // best unassisted score; 0 while `finished` is 0
  int64_t scoreSum = 0;           // of the unassisted finished games, for an exact mean
  uint32_t bestCascade = 0;       // most collapse passes in one turn
  uint32_t longestGame = 0;       // most turns in one finished game
  int64_t playedMs = 0;           // time in play, every game, finished or not
  std::map<uint32_t, int32_t> daily;  // daily garden (YYYYMMDD) -> best score

  // The mean score of the unassisted finished games; 0 with none.
  double MeanScore() const;

  bool operator==(const TLevelStatistics&) const = default;
};

// What the game screen knows when a game ends.
struct TFinishedGame {
  int level = 0;            // 0 novice, 1 expert, 2 master
  int32_t score = 0;
  bool assisted = false;    // undo or a hint was used
  int32_t turns = 0;
  int32_t bestCascade = 0;  // most collapse passes of one of its turns
  int64_t playedMs = 0;     // of this game, since it was begun or last added
  uint32_t dailyGarden = 0; // the daily garden's number (YYYYMMDD); 0 for another game
};

// Whether `garden` is a daily garden's number: a date YYYYMMDD from the
// year 1970 to 9999.
bool IsDailyGarden(uint32_t garden);

// Every operation ignores a level outside 0 to 2 and takes negative counts
// and times as 0; the data stays within what the file accepts.
struct TStatistics {
  std::array<TLevelStatistics, kStatisticsLevels> levels;

  void RecordStart(int level);
  // Counts the game as finished and, unless assisted, updates the records
  // and the daily garden's best (a garden number that is no date is left
  // out, the rest is counted). Its time is added as AddPlayTime does.
  void RecordFinished(const TFinishedGame& game);
  // The time of a game left unfinished (or a part of one still running).
  void AddPlayTime(int level, int64_t ms);
  void Clear();

  bool operator==(const TStatistics&) const = default;
};

// The file's text.
std::string StatisticsText(const TStatistics& stats);

// Reads a whole file's text into `stats`. False when it is damaged: `stats`
// is then empty and `why`, when given, says what is wrong and on which line.
bool ParseStatistics(std::string_view text, TStatistics& stats, std::string* why = nullptr);

// The statistics file of one running game.
// - Read: a missing file is empty statistics and nothing is said. A file
//   that is there but damaged (or cannot be read) is named on standard
//   error and kept once as "<file>.damaged" (an existing one is never
//   overwritten; the damaged file then stays where it is until the next
//   save replaces it, which the warning says), and the statistics are empty.
// - Update: under a lock on the file's folder, reads the file afresh (as
//   Read does), applies `change` to it, writes the result crash-safely and
//   hands it back in `stats`. Reading afresh each time is what lets two
//   copies of the game share the file: each adds its own games to what the
//   other wrote, and a clearing made in one is not undone by the other.
//   When the file cannot be written, the failure is reported on standard
//   error, the file stays as it was, the statistics the caller held in
//   `stats` get the change instead (the game goes on counting and showing
//   them), and the result is false. `change` is to be a plain edit of the
//   statistics it is given: it then runs a second time.
// An empty path is "nowhere to keep statistics": nothing is read or
// written; Read gives empty statistics and Update only applies `change`.
// A damaged file is named once, however often it is read before a save.
class OStatisticsFile {
 public:
  // False when there is no file or it was damaged.
  bool Read(const std::filesystem::path& path, TStatistics& stats);
  bool Update(const std::filesystem::path& path, TStatistics& stats,
              const std::function<void(TStatistics&)>& change);

 private:
  // Reads the file under the caller's lock, setting a damaged one aside.
  bool Load(const std::filesystem::path& path, TStatistics& stats);

  std::filesystem::path warnedPath_;  // the damaged file last named
  std::string warnedBytes_;           // and its bytes
};

}  // namespace store
