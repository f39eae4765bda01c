// The high-score table: every record of every game kind and level in one
// collection ordered by score, exchanged as lines of four tab-separated
// fields (date, name, category code, score) both when one record is added
// and when the whole table is stored as the settings' "Game.Scores.Table".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace store {

struct TScoresTableRec {
  std::string date;  // day-month-year, or a filler's text
  std::string name;  // as entered, at most 25 characters of game text (Windows-1252)
  std::string code;  // category: game kind * 100 + level, in decimal
};

class TScoresTable {
 public:
  // Ascending by score; equal scores in the order they were added.
  using Records = std::multimap<int32_t, TScoresTableRec>;

  // Adds one record line, "date\tname\tcode\tscore" without a line feed.
  // The score may carry leading spaces; a score that is not a number reads
  // as 0. Missing fields are empty; fields after the fourth are ignored.
  void AddRow(std::string_view line);

  // Adds every line of `text` that holds exactly three tabs; other lines
  // are ignored. Carriage returns are dropped and the last line needs no
  // line feed. Existing records stay.
  void ReadRows(std::string_view text);

  // The table text, best first, at most ten records per name and category
  // code (the best ones); the rest stay in memory but are not written.
  std::string WriteRows() const;

  // Removes every record whose category code is exactly `code`.
  void RemoveCategory(std::string_view code);

  void ClearRows() { records_.clear(); }

  // Highest score first; among equal scores the most recently added first.
  // Elements are (score, record) pairs. (A plain pair of iterators rather
  // than a ranges view, which clang 14 cannot compile with libstdc++ 12.)
  struct BestFirst {
    Records::const_reverse_iterator first, last;
    Records::const_reverse_iterator begin() const { return first; }
    Records::const_reverse_iterator end() const { return last; }
  };
  BestFirst Best() const { return {records_.rbegin(), records_.rend()}; }

  size_t Size() const { return records_.size(); }

  // Brings into this table what another writer of the same file changed
  // since `base`, the table both started from: records `theirs` holds more
  // often than `base` are added, records it holds less often are removed
  // (a cleared category), as many times as the difference. Records are the
  // same when score, date, name and code are. What this table changed
  // itself since `base` stays, so neither writer's new records are lost.
  void MergeChanges(const TScoresTable& base, const TScoresTable& theirs);

 private:
  Records records_;
};

}  // namespace store
