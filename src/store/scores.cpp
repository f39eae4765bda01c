// Record lines in and out of the score table.
#include "store/scores.h"

#include <array>
#include <map>
#include <tuple>
#include <unordered_map>

#include "store/decimal.h"

namespace store {

// The line is cut at its tabs from left to right, and the views in `fields` point into `line`
// until the strings of the new record copy them.
void TScoresTable::AddRow(std::string_view line) {
  std::array<std::string_view, 4> fields;
  size_t start = 0;
  // The bound is `<=` so that a line ending in a tab still yields its empty last field; after the
  // final field `start` is size + 1, which ends the loop before substr could throw.
  for (size_t f = 0; f < fields.size() && start <= line.size(); ++f) {
    size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) tab = line.size();
    fields[f] = line.substr(start, tab - start);
    start = tab + 1;
  }
  // A multimap puts a new key after the equal ones already there.
  records_.emplace(ParseDecimal(fields[3]),
                   TScoresTableRec{std::string(fields[0]), std::string(fields[1]),
                                   std::string(fields[2])});
}

void TScoresTable::ReadRows(std::string_view text) {
  std::string line;
  int tabs = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') {
      line += c;
      if (c == '\t') ++tabs;
    }
    // The last character closes a line as a line feed does, and a text ending in a line feed still
    // closes it just once. A carriage return alone does not end a line.
    if (c == '\n' || i + 1 == text.size()) {
      if (tabs == 3) AddRow(line);
      line.clear();
      tabs = 0;
    }
  }
}

std::string TScoresTable::WriteRows() const {
  // Counted per name immediately followed by the code, as the table has
  // always been written.
  std::unordered_map<std::string, int> written;
  std::string text;
  for (const auto& [score, rec] : Best()) {
    // Best() runs from the highest score down, so the ten that pass are the best, and among equal
    // scores the newest.
    if (++written[rec.name + rec.code] > 10) continue;
    text += rec.date;
    text += '\t';
    text += rec.name;
    text += '\t';
    text += rec.code;
    text += '\t';
    text += std::to_string(score);
    text += '\n';
  }
  return text;
}

namespace {

using RecordKey = std::tuple<int32_t, std::string, std::string, std::string>;

// Counting makes identical records comparable between two tables whatever order they were added
// in.
std::map<RecordKey, int> CountRecords(const TScoresTable::Records& records) {
  std::map<RecordKey, int> counts;
  for (const auto& [score, rec] : records) ++counts[{score, rec.date, rec.name, rec.code}];
  return counts;
}

}  // namespace

void TScoresTable::MergeChanges(const TScoresTable& base, const TScoresTable& theirs) {
  const std::map<RecordKey, int> before = CountRecords(base.records_);
  const std::map<RecordKey, int> after = CountRecords(theirs.records_);
  // Holds theirs minus base: a record found twice in base and once in theirs gives -1, a new one
  // gives 1, and an unchanged one gives 0 and is left alone.
  std::map<RecordKey, int> change;
  for (const auto& [key, count] : after) change[key] += count;
  for (const auto& [key, count] : before) change[key] -= count;
  for (auto& [key, delta] : change) {
    const auto& [score, date, name, code] = key;
    // Added after our own records of the same score, as a new record is.
    for (; delta > 0; --delta) records_.emplace(score, TScoresTableRec{date, name, code});
    // Stops at the end of the equal scores even if `delta` is still negative, as when this table
    // has already dropped the record. Erasing from a multimap leaves `end` valid.
    for (auto [it, end] = records_.equal_range(score); delta < 0 && it != end;) {
      const TScoresTableRec& rec = it->second;
      if (rec.date == date && rec.name == name && rec.code == code) {
        it = records_.erase(it);
        ++delta;
      } else {
        ++it;
      }
    }
  }
}

void TScoresTable::RemoveCategory(std::string_view code) {
  std::erase_if(records_, [code](const auto& entry) { return entry.second.code == code; });
}

}  // namespace store
