// Reading replay texts and playing them through a board.
#include "replay.h"

#include <charconv>

#include "board/rules.h"
#include "harness.h"

namespace sim {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A whole decimal integer of 32 bits, optionally negative, nothing else.
bool ParseInt(std::string_view text, int32_t& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') return false;
  const auto [end, ec] = std::from_chars(first, last, value);
  // Both tests are needed: the error code catches values beyond 32 bits such as 3000000000, and
  // the end position catches trailing characters as in "12x".
  return ec == std::errc() && end == last;
}

// Splits at runs of blanks, so " cw  0 " gives "cw" and "0". The words are views into `text`,
// whose characters must outlive them.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // Blanks at the end of the text leave i equal to start; the test keeps them from adding an
    // empty word.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string Key(const char* name) { return std::string(kReplayPrefix) + "." + name; }

// The raw value of a key of the board group, or an error naming it.
bool Raw(const store::OConfig& config, const char* name, std::string& value, std::string& error) {
  const auto it = config.GetEntries().find(Key(name));
  if (it == config.GetEntries().end()) {
    error = Key(name) + ": missing";
    return false;
  }
  value = it->second;
  return true;
}

// Reads the raw text rather than a converted number, so a malformed value is reported instead of
// being replaced by a default. `out` is unchanged on failure.
bool Integer(const store::OConfig& config, const char* name, int& out, std::string& error) {
  std::string value;
  if (!Raw(config, name, value, error)) return false;
  int32_t number = 0;
  if (!ParseInt(value, number)) {
    error = Key(name) + ": not a whole number: " + value;
    return false;
  }
  out = number;
  return true;
}

}  // namespace

// Checks in dependency order: the numbers, then whether they make a board, then the cells, then
// the moves. Each stage relies on the limits set by the one before. The first problem ends the
// parse, and `script` may then be partly filled.
bool ParseReplay(std::string_view text, ReplayScript& script, std::string& error) {
  script = ReplayScript{};
  store::OConfig config;
  if (!config.ParseText(text)) {
    error = "syntax error in the configuration text (a text must also end with a line feed after its last brace)";
    return false;
  }
  if (!Integer(config, "width", script.width, error) || !Integer(config, "height", script.height, error) ||
      !Integer(config, "colors", script.colors, error) || !Integer(config, "linelen", script.groupSize, error) ||
      !Integer(config, "start_s", script.startScore, error) || !Integer(config, "delta_s", script.scoreStep, error)) {
    return false;
  }
  // The sizes and colours must make a board before the cells can be judged.
  store::OConfig built = ReplayConfig(script);
  // The settings are read from the same configuration RunReplay later builds its board from, so
  // what is checked here is what gets played.
  const board::BoardSettings settings = board::ReadBoardSettings(built, kReplayPrefix, 1);
  if (!board::CheckBoardSettings(settings, &error)) return false;
  // Widened before multiplying, so the product of two large sizes can't overflow an int.
  const int64_t count = int64_t{script.width} * script.height;

  std::string cells;
  if (!Raw(config, "cells", cells, error)) return false;
  // The length test comes first: front and back need a non-empty text, and the size - 2 below
  // would wrap around for a shorter one.
  if (cells.size() < 2 || cells.front() != '[' || cells.back() != ']') {
    error = Key("cells") + ": not a bracket list such as [1 2 0 3]";
    return false;
  }
  for (std::string_view word : Words(std::string_view(cells).substr(1, cells.size() - 2))) {
    int32_t value = 0;
    if (!ParseInt(word, value)) {
      error = Key("cells") + ": not a whole number: " + std::string(word);
      return false;
    }
    // With colors=4 the accepted values are 0 to 3, where 0 is an empty cell.
    if (value < 0 || value >= script.colors) {
      error = Key("cells") + ": cell " + std::to_string(script.cells.size()) + " holds " +
              std::to_string(value) + ", outside 0 to colors - 1 (" + std::to_string(script.colors - 1) + ")";
      return false;
    }
    script.cells.push_back(value);
    // One value too many is enough to know the list is too long. On a 4 x 4 board reading stops at
    // the 17th value and the error says "more than 16 values"; a list of 15 gives "only 15
    // values".
    if (static_cast<int64_t>(script.cells.size()) > count) break;
  }
  if (static_cast<int64_t>(script.cells.size()) != count) {
    error = Key("cells") + ": " + (static_cast<int64_t>(script.cells.size()) > count ? "more than" : "only") +
            " " + std::to_string(std::min<int64_t>(static_cast<int64_t>(script.cells.size()), count)) +
            " values, but width x height is " + std::to_string(count);
    return false;
  }

  std::string moves;
  if (!Raw(config, "moves", moves, error)) return false;
  // The opening quote is visible only in the raw value, so it is tested there before GetText
  // decodes the text.
  if (moves.size() < 2 || moves.front() != '"') {
    error = Key("moves") + ": not a quoted text such as \"cw 0 ccw 5\"";
    return false;
  }
  // Kept in a named string because the words are views into it; splitting a temporary would leave
  // them dangling.
  const std::string decoded = config.GetText(Key("moves"), std::string());
  const std::vector<std::string_view> words = Words(decoded);
  // Words are taken in pairs of direction and cell, and the messages count them from 1. In "cw 0
  // ccw" the second round finds "ccw" at index 2 with no word at index 3, and reports the missing
  // cell.
  for (size_t i = 0; i < words.size(); i += 2) {
    ReplayMove move;
    if (words[i] == "cw") {
      move.clockwise = true;
    } else if (words[i] == "ccw") {
      move.clockwise = false;
    } else {
      error = Key("moves") + ": word " + std::to_string(i + 1) + " is '" + std::string(words[i]) +
              "', not cw or ccw";
      return false;
    }
    if (i + 1 >= words.size()) {
      error = Key("moves") + ": the last '" + std::string(words[i]) + "' has no cell index";
      return false;
    }
    int32_t cell = 0;
    if (!ParseInt(words[i + 1], cell) || cell < 0 || cell >= count) {
      error = Key("moves") + ": word " + std::to_string(i + 2) + " is '" + std::string(words[i + 1]) +
              "', not a cell index from 0 to " + std::to_string(count - 1);
      return false;
    }
    move.topLeft = cell;
    script.moves.push_back(move);
  }
  return true;
}

// ParseReplay uses this to check the sizes and RunReplay to build the board, so a changed value
// affects both. The cells and moves aren't part of it.
store::OConfig ReplayConfig(const ReplayScript& script) {
  store::OConfig config;
  auto set = [&config](const char* name, int value) { config.SetInt(Key(name), value); };
  set("left", 0);
  set("top", 0);
  set("width", script.width);
  set("height", script.height);
  set("gridwidth", kReplayCellSize);
  set("gridheight", kReplayCellSize);
  set("prompts", 0);
  set("linelen", script.groupSize);
  set("colors", script.colors);
  // No ball of the colour to collect is ever dealt, so any positive size
  // is never reached.
  set("collectionsize", 1);
  set("dcollectionsize", 0);
  set("start_s", script.startScore);
  set("delta_s", script.scoreStep);
  set("delda_ls", 0);
  // Set directly, because this key stands outside the board group and `set` would put the prefix
  // before it.
  config.SetInt("effectgroup", 0);
  return config;
}

std::string MoveResultJson(const MoveResult& result) {
  std::string line = "{\"cells\": [";
  for (size_t i = 0; i < result.cells.size(); ++i) {
    if (i) line += ", ";
    line += std::to_string(result.cells[i]);
  }
  line += "], \"score\": " + std::to_string(result.score) + ", \"passes\": " + std::to_string(result.passes) +
          ", \"stuck\": " + (result.stuck ? "true" : "false") + "}";
  return line;
}

// Expects a script that ParseReplay accepted. Results are handed over move by move, so when a
// later move fails, those of the earlier ones have already been delivered. A stuck board doesn't
// stop the loop.
bool RunReplay(BoardHarness& harness, const ReplayScript& script,
               const std::function<void(const MoveResult&)>& onMove, std::string& error, int64_t tickLimit) {
  store::OConfig config = ReplayConfig(script);
  // The last argument is where RunPlay passes its per-game seed; here it is fixed, so each replay
  // starts from the same one.
  board::CXGenericGridEx& board = harness.BuildGame(config, kReplayPrefix, 1, 1000);
  // The cells reach the board as a small saved game, through the board's own loading, in place of
  // the position it was built with.
  store::OConfig saved;
  saved.SetIntList("gamesave.lastturnballs", script.cells, ' ');
  saved.SetInt("gamesave.tc", 0);
  if (!board.LoadGame(&saved)) {
    error = "the board refused the cells";
    return false;
  }
  // The loaded board has to come to rest before the first press, since turns are given to an idle
  // board.
  if (!harness.TickUntilIdle(tickLimit)) {
    error = "the board did not wake up within " + std::to_string(tickLimit) + " ticks";
    return false;
  }
  for (size_t i = 0; i < script.moves.size(); ++i) {
    harness.PressTurn(script.moves[i].topLeft, script.moves[i].clockwise);
    if (!harness.TickUntilIdle(tickLimit)) {
      error = "move " + std::to_string(i + 1) + ": the board did not come to rest within " +
              std::to_string(tickLimit) + " ticks";
      return false;
    }
    MoveResult result;
    result.cells = board.CellColors();
    result.score = board.GetScore();
    // A running total, unlike the per-turn difference in RunPlay: moves with 1 and then 2 passes
    // report 1 and 3 on a board that started at 0.
    result.passes = board.passCount;
    result.stuck = board.IsFinished();
    if (onMove) onMove(result);
  }
  return true;
}

}  // namespace sim
