// Checks of the configuration text before it is enciphered.
#include "config_build.h"

#include <algorithm>
#include <set>

#include "store/config.h"

namespace build_tool {
namespace {

// The screen around the board: the title bar and its drag strip above, the
// command column and the harvest tray to the right, the pause banners below.
constexpr int kBoardMinX = 60;
constexpr int kBoardMaxX = 600;
constexpr int kBoardMinY = 40;
constexpr int kBoardMaxY = 540;

// Integer keys of each group with the smallest value that works; the board
// geometry is checked as a whole afterwards.
struct IntKey {
  const char* name;
  int min;
  int max;
};
constexpr IntKey kGroupInts[] = {
    {"left", kBoardMinX, kBoardMaxX},
    {"top", kBoardMinY, kBoardMaxY},
    {"width", 2, 100},
    {"height", 2, 100},
    {"gridwidth", 1, 1000},
    {"gridheight", 1, 1000},
    // The action button turns whatever block the mouse last left, valid or
    // not, so it stays inert.
    {"prompts", 0, 0},
    // A group of one makes every ball a group: the deal never ends.
    {"linelen", 2, 100},
    // Colours in play are 1 .. colors - 1. Two in play deal a group-free
    // board only after very long searches; ten or more index past the
    // ball, particle and burst sprites.
    {"colors", 4, 9},
    // 0 or less ends the level after the first cascade, and the game with it.
    {"collectionsize", 1, 1000000},
    {"dcollectionsize", 0, 1000000},
    // A top-ten entry needs a score of at least 1.
    {"start_s", 1, 100000},
    {"delta_s", 0, 100000},
    {"delda_ls", 0, 100000},
};
constexpr const char* kGroupReals[] = {"bonusrisk", "dbonusrisk", "bonusrisksteps"};

constexpr IntKey kRootInts[] = {
    // 2 would overwrite the first frame of the balls' opening animation.
    {"effectgroup", 0, 1},
    {"dy", -1000000, 1000000},
    {"dalpha", -1000000, 1000000},
};

void CheckInt(store::OConfig& config, const std::string& key, const IntKey& range,
              std::vector<std::string>& problems) {
  const int32_t value = config.GetInt(key, 0);
  if (config.Failed()) {
    problems.push_back(key + ": missing (the game would read 0)");
  } else if (value < range.min || value > range.max) {
    problems.push_back(key + ": " + std::to_string(value) + " is outside " + std::to_string(range.min) +
                       " .. " + std::to_string(range.max));
  }
}

void CheckGroup(store::OConfig& config, const std::string& group, std::vector<std::string>& problems) {
  for (const IntKey& key : kGroupInts) CheckInt(config, group + "." + key.name, key, problems);
  for (const char* name : kGroupReals) {
    config.GetReal(group + "." + name, 0);
    if (config.Failed()) problems.push_back(group + "." + name + ": missing");
  }
  const auto get = [&](const char* name) { return config.GetInt(group + "." + name, 0); };
  const int64_t right = int64_t{get("left")} + int64_t{get("width")} * get("gridwidth");
  const int64_t bottom = int64_t{get("top")} + int64_t{get("height")} * get("gridheight");
  if (right > kBoardMaxX) {
    problems.push_back(group + ": the board reaches x " + std::to_string(right) + ", past " +
                       std::to_string(kBoardMaxX) + " (the harvest tray and the command column)");
  }
  if (bottom > kBoardMaxY) {
    problems.push_back(group + ": the board reaches y " + std::to_string(bottom) + ", past " +
                       std::to_string(kBoardMaxY) + " (the pause banners)");
  }
  // With groups of two, three colours in play rarely deal a board free of
  // groups.
  if (get("linelen") == 2 && get("colors") < 5) {
    problems.push_back(group + ": groups of 2 need colors of at least 5");
  }
}

std::set<std::string> KnownKeys() {
  std::set<std::string> known;
  for (const IntKey& key : kRootInts) known.insert(key.name);
  for (const char* group : kDifficultyGroups) {
    for (const IntKey& key : kGroupInts) known.insert(std::string(group) + "." + key.name);
    for (const char* name : kGroupReals) known.insert(std::string(group) + "." + name);
  }
  return known;
}

}  // namespace

std::vector<std::string> CheckConfigText(std::string_view text) {
  std::vector<std::string> problems;
  if (text.empty() || text.back() != '\n') {
    // A text ending in "}" is a syntax error for the reader.
    problems.push_back("the text: must end with a line feed");
  }
  if (text.find('\r') != std::string_view::npos) problems.push_back("the text: holds a carriage return");
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    problems.push_back("the text: holds a character outside ASCII");
  }
  store::OConfig config;
  if (!config.ParseText(text)) problems.push_back("the text: syntax error (keys after it are lost)");

  for (const IntKey& key : kRootInts) CheckInt(config, key.name, key, problems);
  for (const char* group : kDifficultyGroups) CheckGroup(config, group, problems);

  // A misspelt key is a missing key to the game; name it too.
  const std::set<std::string> known = KnownKeys();
  for (const auto& [key, value] : config.GetEntries()) {
    if (!known.count(key)) problems.push_back(key + ": not a key the game reads (misspelt?)");
  }
  return problems;
}

}  // namespace build_tool
