// The statistics' operations, their text and their file.
#include "store/statistics.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>
#include <system_error>
#include <utility>

#include "locale/catalogue.h"
#include "platform/file_sync.h"
#include "store/files.h"
#include "store/notice.h"
#include "store/settings.h"

namespace store {

namespace {

namespace fs = std::filesystem;

// Indexed by level and also written as the first part of each key, so changing a name makes
// existing files fail with "unknown difficulty".
constexpr const char* kLevelNames[kStatisticsLevels] = {"novice", "expert", "master"};
constexpr uint32_t kMaxCount = std::numeric_limits<uint32_t>::max();
constexpr int64_t kMaxWide = std::numeric_limits<int64_t>::max();
// How long a save waits for another copy of the game to finish its own.
constexpr int kLockWaitMs = 3000;

// Guards the index into `levels`; the recording operations ignore a level that fails it.
bool ValidLevel(int level) { return level >= 0 && level < kStatisticsLevels; }

// Stays at the maximum instead of wrapping to 0, which would make RecordFinished and MeanScore
// believe that no game had been finished.
void Increment(uint32_t& count) {
  if (count < kMaxCount) ++count;
}

// A plain cast would turn -1 into 4294967295, which would then win every later comparison for a
// maximum.
uint32_t AtLeastZero(int32_t value) { return value > 0 ? static_cast<uint32_t>(value) : 0; }

// Both operands within int64_t; the sum stops at either end.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  // A sum can overflow only when both operands have the same sign, so the sign of `b` alone tells
  // which end was passed.
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? kMaxWide : std::numeric_limits<int64_t>::min();
}

}  // namespace

// Both numbers change only for unassisted games, so assisted ones do not affect the mean.
double TLevelStatistics::MeanScore() const {
  return finished == 0 ? 0.0 : static_cast<double>(scoreSum) / finished;
}

// Splits YYYYMMDD by its decimal digits: 20240229 gives 2024, 2 and 29 and passes, while 20230229
// fails as no such day exists. The year is checked first because std::chrono::year holds only a
// small range. 0 fails too, so it can stand for a game without a daily garden.
bool IsDailyGarden(uint32_t garden) {
  const int year = static_cast<int>(garden / 10000);
  const unsigned month = garden / 100 % 100;
  const unsigned day = garden % 100;
  if (year < 1970 || year > 9999) return false;
  return std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(month),
                                     std::chrono::day(day))
      .ok();
}

void TStatistics::RecordStart(int level) {
  if (!ValidLevel(level)) return;
  Increment(levels[level].started);
}

// Play time counts for assisted games as well; the scores, records and daily gardens below are for
// unassisted ones only.
void TStatistics::RecordFinished(const TFinishedGame& game) {
  if (!ValidLevel(game.level)) return;
  TLevelStatistics& l = levels[game.level];
  AddPlayTime(game.level, game.playedMs);
  if (game.assisted) {
    Increment(l.assistedFinished);
    return;
  }
  // Has to run before `finished` is incremented, since 0 there marks the first game. That game's
  // score replaces whatever the field held, so a first score of -50 becomes the best.
  l.bestScore = l.finished == 0 ? game.score : std::max(l.bestScore, game.score);
  Increment(l.finished);
  l.scoreSum = SaturatingAdd(l.scoreSum, game.score);
  l.bestCascade = std::max(l.bestCascade, AtLeastZero(game.bestCascade));
  l.longestGame = std::max(l.longestGame, AtLeastZero(game.turns));
  if (IsDailyGarden(game.dailyGarden)) {
    // try_emplace leaves an existing entry alone, so a repeated garden keeps the better score: 300
    // followed by 250 stays 300. Only a newly added garden can push the map over its limit.
    const auto [entry, added] = l.daily.try_emplace(game.dailyGarden, game.score);
    if (!added) {
      entry->second = std::max(entry->second, game.score);
    } else if (l.daily.size() > kMaxDailyGardens) {
      l.daily.erase(l.daily.begin());  // the oldest, perhaps the one just added
    }
  }
}

void TStatistics::AddPlayTime(int level, int64_t ms) {
  if (!ValidLevel(level) || ms <= 0) return;
  TLevelStatistics& l = levels[level];
  // A negative total, which could only have been set from outside, is lifted to 0 first. Since
  // `ms` is positive here, the total never shrinks.
  l.playedMs = SaturatingAdd(std::max<int64_t>(l.playedMs, 0), ms);
}

void TStatistics::Clear() { levels = {}; }

// ---------------------------------------------------------------------------
// The text.

namespace {

// The fields of one difficulty in the order the file lists them, each with
// its range: what the reader accepts and the operations never leave.
struct Field {
  const char* name;
  int64_t low, high;
  // Each row of kFields sets exactly one of the three member pointers and leaves the others null.
  // Get and Set test `wide`, then `count`, and otherwise use `score` unchecked, so a row with none
  // set would dereference a null member pointer.
  int64_t TLevelStatistics::*wide;  // one of these two
  uint32_t TLevelStatistics::*count;
  int32_t TLevelStatistics::*score;
};

// Kept in 64 bits so that a parsed value can be compared with them before it is narrowed; daily
// garden scores use them as well.
constexpr int64_t kMinScore = std::numeric_limits<int32_t>::min();
constexpr int64_t kMaxScore = std::numeric_limits<int32_t>::max();

// Both the writer and the reader work from this table, so a new row extends both. A row's position
// is also its column in `seen`. A field absent from a file is no error and keeps its cleared
// value.
const Field kFields[] = {
    {"started", 0, kMaxCount, nullptr, &TLevelStatistics::started, nullptr},
    {"finished", 0, kMaxCount, nullptr, &TLevelStatistics::finished, nullptr},
    {"assistedFinished", 0, kMaxCount, nullptr, &TLevelStatistics::assistedFinished, nullptr},
    {"bestScore", kMinScore, kMaxScore, nullptr, nullptr, &TLevelStatistics::bestScore},
    {"scoreSum", std::numeric_limits<int64_t>::min(), kMaxWide, &TLevelStatistics::scoreSum,
     nullptr, nullptr},
    {"bestCascade", 0, kMaxCount, nullptr, &TLevelStatistics::bestCascade, nullptr},
    {"longestGame", 0, kMaxCount, nullptr, &TLevelStatistics::longestGame, nullptr},
    {"playedMs", 0, kMaxWide, &TLevelStatistics::playedMs, nullptr, nullptr},
};
constexpr size_t kFieldCount = std::size(kFields);

int64_t Get(const TLevelStatistics& l, const Field& f) {
  if (f.wide) return l.*f.wide;
  if (f.count) return l.*f.count;
  return l.*f.score;
}

// The casts do not check anything: the caller must have compared `value` with the field's `low`
// and `high` first, as ParseStatistics does.
void Set(TLevelStatistics& l, const Field& f, int64_t value) {
  if (f.wide) {
    l.*f.wide = value;
  } else if (f.count) {
    l.*f.count = static_cast<uint32_t>(value);
  } else {
    l.*f.score = static_cast<int32_t>(value);
  }
}

constexpr std::string_view kDailyPrefix = "daily.";

// Writes lines such as "novice.bestScore = 120" or "expert.daily.20240229 = 300".
void AppendLine(std::string& text, const char* level, std::string_view key, int64_t value) {
  text += level;
  text += '.';
  text += key;
  text += " = ";
  text += std::to_string(value);
  text += '\n';
}

std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// An optional minus and decimal digits, all of `text`, within int64_t.
// Null when it reads, else what is wrong.
const char* ParseInteger(std::string_view text, int64_t& value) {
  // from_chars takes neither leading blanks nor a plus sign, so callers pass trimmed text.
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // "12x" stops before the end, and an empty text is caught by the error code although `stop`
  // equals `end`. Too many digits are still consumed to the end, so they get past this test and
  // are reported as out of range by the next.
  if (stop != end || error == std::errc::invalid_argument) return "the value is no number";
  if (error != std::errc()) return "the value is out of range";
  return nullptr;
}

}  // namespace

std::string StatisticsText(const TStatistics& stats) {
  std::string text = kStatisticsHeader;
  // The leading line feed ends the header line, and the reader skips the lines that begin with
  // '#'.
  text +=
      "\n# Per difficulty: games begun, unassisted and assisted games finished (assisted: undo or\n"
      "# a hint was used), then the unassisted games' best score, score sum, most collapse passes\n"
      "# in one turn and most turns; the time played in milliseconds; and the best score of each\n"
      "# daily garden (YYYYMMDD) played unassisted.\n";
  for (int i = 0; i < kStatisticsLevels; ++i) {
    const TLevelStatistics& l = stats.levels[i];
    for (const Field& f : kFields) {
      // Data set by hand rather than by the operations is brought into the
      // range the reader accepts, so that what is written always reads back.
      AppendLine(text, kLevelNames[i], f.name, std::clamp(Get(l, f), f.low, f.high));
    }
    // The newest gardens, as many as a file may hold.
    size_t skip = l.daily.size() > kMaxDailyGardens ? l.daily.size() - kMaxDailyGardens : 0;
    for (const auto& [garden, score] : l.daily) {
      // An entry that is no date uses up a skip like any other. With two entries over the limit,
      // the first two in the map's order go, so the limit holds whichever they are.
      if (!IsDailyGarden(garden) || skip > 0) {
        if (skip > 0) --skip;
        continue;
      }
      AppendLine(text, kLevelNames[i], std::string(kDailyPrefix) + std::to_string(garden), score);
    }
  }
  // Lets the reader tell a complete file from one that was cut off between two lines.
  text += "end\n";
  return text;
}

// Fills `stats` directly while reading, but each failure goes through `fail`, which empties it
// again, so the caller gets either the whole file or nothing. `text` is consumed from the front by
// `nextLine`.
bool ParseStatistics(std::string_view text, TStatistics& stats, std::string* why) {
  stats.Clear();
  int lineNumber = 0;
  const auto fail = [&](const std::string& reason) {
    stats.Clear();
    // Line number 0 means that the reason concerns the whole file, and no line is named.
    if (why) *why = lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + reason : reason;
    return false;
  };
  if (text.size() > kMaxStatisticsFileBytes) {
    return fail("it is longer than " + std::to_string(kMaxStatisticsFileBytes) + " bytes");
  }
  const auto nextLine = [&] {
    ++lineNumber;
    // Without a further line feed `feed` is npos: substr then takes the rest and the prefix
    // removed is all that remains, so the reading loop ends.
    const size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  };
  // Compared untrimmed and before comments are skipped, so the header must be exactly the first
  // line, apart from a carriage return at its end.
  if (nextLine() != kStatisticsHeader) {
    return fail(std::string("not \"") + kStatisticsHeader + "\"");
  }
  bool seen[kStatisticsLevels][kFieldCount] = {};
  bool ended = false;
  while (!text.empty()) {
    const std::string_view line = Trimmed(nextLine());
    // Blank lines may follow the end line, but a comment there is refused like other text.
    if (ended) {
      if (!line.empty()) return fail("text after \"end\"");
      continue;
    }
    if (line.empty() || line.front() == '#') continue;
    if (line == "end") {
      ended = true;
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("no \"key = value\"");
    const std::string_view key = Trimmed(line.substr(0, equals));
    int64_t value = 0;
    if (const char* wrong = ParseInteger(Trimmed(line.substr(equals + 1)), value)) return fail(wrong);
    const size_t dot = key.find('.');
    const std::string_view levelName = key.substr(0, dot);
    const auto levelFound = std::find(std::begin(kLevelNames), std::end(kLevelNames), levelName);
    // "novice = 3" names a known difficulty but has no dot. It must be refused here, because npos
    // + 1 is 0 and the whole key would be taken as the field name below.
    if (dot == std::string_view::npos || levelFound == std::end(kLevelNames)) {
      return fail("unknown difficulty");
    }
    const size_t level = static_cast<size_t>(levelFound - std::begin(kLevelNames));
    TLevelStatistics& l = stats.levels[level];
    const std::string_view name = key.substr(dot + 1);
    if (name.substr(0, kDailyPrefix.size()) == kDailyPrefix) {
      int64_t garden = 0;
      // The upper bound has to be tested before the cast: 4315207525 would narrow to 20240229 and
      // pass for a date.
      if (ParseInteger(name.substr(kDailyPrefix.size()), garden) || garden < 0 ||
          garden > kMaxCount || !IsDailyGarden(static_cast<uint32_t>(garden))) {
        return fail("a daily garden that is no date");
      }
      if (value < kMinScore || value > kMaxScore) return fail("the score is out of range");
      if (!l.daily.emplace(static_cast<uint32_t>(garden), static_cast<int32_t>(value)).second) {
        return fail("the daily garden is listed twice");
      }
      if (l.daily.size() > kMaxDailyGardens) return fail("too many daily gardens");
      continue;
    }
    const auto field = std::find_if(std::begin(kFields), std::end(kFields),
                                    [&](const Field& f) { return name == f.name; });
    if (field == std::end(kFields)) return fail("unknown key");
    const size_t index = static_cast<size_t>(field - std::begin(kFields));
    // A repeated key makes the file damaged rather than letting the later line win.
    if (seen[level][index]) return fail("the key is listed twice");
    seen[level][index] = true;
    // Has to come before Set, which narrows without checking; "novice.started = -1" ends here.
    if (value < field->low || value > field->high) return fail("the value is out of range");
    Set(l, *field, value);
  }
  if (!ended) {
    lineNumber = 0;
    return fail("the file ends before its \"end\" line (cut short?)");
  }
  return true;
}

// ---------------------------------------------------------------------------
// The file.

bool OStatisticsFile::Load(const fs::path& path, TStatistics& stats) {
  // Returns true only for a file that parsed whole; otherwise `stats` is left empty. A missing
  // file is no damage and goes unreported. Both callers hold the folder lock, as a damaged file
  // may be renamed here.
  stats.Clear();
  std::error_code error;
  // symlink_status does not follow a link, so one whose target is gone counts as present and is
  // handled as unreadable, not as missing.
  if (!fs::exists(fs::symlink_status(path, error))) return false;
  std::string bytes;
  std::string why;
  const uintmax_t size = fs::file_size(path, error);
  // The size is tested before reading so that a huge file is not loaded into memory. If the size
  // cannot be found out, reading is tried anyway.
  if (!error && size > kMaxStatisticsFileBytes) {
    // Not read: a fingerprint stands for its bytes.
    bytes = "\n" + std::to_string(size);
    why = "it is longer than " + std::to_string(kMaxStatisticsFileBytes) + " bytes";
  } else if (!ReadFileBytes(path, bytes)) {
    // Unreadable files are remembered as empty bytes, so a second failure at the same path counts
    // as already named.
    bytes.clear();
    why = "it cannot be read";
  } else if (ParseStatistics(bytes, stats, &why)) {
    return true;
  }

  // Damaged: kept aside once, and named once while it stays in place.
  const bool named = path == warnedPath_ && bytes == warnedBytes_;
  // Replaced only after `named` was worked out, since that compares with the previous values.
  warnedPath_ = path;
  warnedBytes_ = std::move(bytes);
  const std::vector<std::string> parts = {QuotedPath(path), why, QuotedPath(path.string() + kDamagedSuffix)};
  const fs::path kept = path.string() + kDamagedSuffix;
  // Checked first because a rename would silently replace an earlier kept file.
  if (fs::exists(fs::symlink_status(kept, error))) {
    if (named) return false;
    Report(Fill(locale::TrUtf8("warning: the statistics file %1 is damaged (%2); the statistics start afresh, and "
                               "the file is replaced at the next save, as %3 already keeps an earlier one"),
                parts));
    return false;
  }
  // Tried again at each load while the file is in place; `named` silences only the repeated report
  // of a failure.
  fs::rename(path, kept, error);
  if (error) {
    if (named) return false;
    Report(Fill(locale::TrUtf8("warning: the statistics file %1 is damaged (%2); the statistics start afresh, and "
                               "it could not be kept as %3 (%4)"),
                {parts[0], parts[1], parts[2], error.message()}));
    return false;
  }
  Report(Fill(locale::TrUtf8("warning: the statistics file %1 is damaged (%2); the statistics start afresh, and "
                             "the file is kept as %3"),
              parts));
  return false;
}

bool OStatisticsFile::Read(const fs::path& path, TStatistics& stats) {
  if (path.empty()) {
    stats.Clear();
    return false;
  }
  const platform::FolderLock lock(path.parent_path().string(), kLockWaitMs);
  return Load(path, stats);
}

// Applies `change` to what the file holds now, not to the caller's copy, so that games counted by
// another copy are kept. If `stats` has 5 starts and the file 7, one more start saves 8 and
// `stats` becomes 8; if the save fails, `stats` becomes 6.
bool OStatisticsFile::Update(const fs::path& path, TStatistics& stats,
                             const std::function<void(TStatistics&)>& change) {
  if (path.empty()) {
    change(stats);
    return false;
  }
  // Held from the load to the replacement; otherwise two copies could both read 7 and both write
  // 8, losing a game.
  const platform::FolderLock lock(path.parent_path().string(), kLockWaitMs);
  TStatistics fresh;
  Load(path, fresh);
  change(fresh);
  std::string why;
  if (!ReplaceFile(path, StatisticsText(fresh), &why)) {
    Report(Fill(locale::TrUtf8("could not save the statistics in %1: %2"), {QuotedPath(path), why}));
    // The second call of `change`, this time on the caller's own figures, so that the game is
    // still counted in memory. `change` must therefore affect nothing but its argument.
    change(stats);
    return false;
  }
  stats = std::move(fresh);
  return true;
}

}  // namespace store
