// Record lines in and out of the score table.
#include "store/scores.h"

#include <array>
#include <unordered_map>

#include "store/decimal.h"

namespace store {

void TScoresTable::AddRow(std::string_view line) {
  std::array<std::string_view, 4> fields;
  size_t start = 0;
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

void TScoresTable::RemoveCategory(std::string_view code) {
  std::erase_if(records_, [code](const auto& entry) { return entry.second.code == code; });
}

}  // namespace store
