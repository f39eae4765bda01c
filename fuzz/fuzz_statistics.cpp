// Any bytes as the statistics file. Read as text they either give
// statistics within every field's range, which written and read again come
// back the same, or are refused with a reason and give empty statistics.
// One operation chosen by the input's last bytes must keep that true.
//
// One input in 64 (chosen by its bytes, so a rerun does the same) is
// also the file itself in a folder of its own, read and updated: a good
// file must not be set aside, a damaged one must be kept whole as
// ".damaged", and the update must write what it hands back. The folder is
// emptied after each input and removed at exit.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "store/files.h"
#include "store/statistics.h"

namespace {

namespace fs = std::filesystem;

fs::path g_folder;

void RemoveFolder() {
  std::error_code ignored;
  fs::remove_all(g_folder, ignored);
}

const fs::path& Folder() {
  if (g_folder.empty()) {
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) base = "/tmp";
    const std::string pattern = (base / "fuzz_statistics.XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) std::abort();
    g_folder = name.data();
    std::atexit(RemoveFolder);
  }
  return g_folder;
}

bool InRange(const store::TStatistics& stats) {
  for (const store::TLevelStatistics& l : stats.levels) {
    if (l.playedMs < 0 || l.daily.size() > store::kMaxDailyGardens) return false;
    for (const auto& [garden, score] : l.daily) {
      if (!store::IsDailyGarden(garden)) return false;
    }
  }
  return true;
}

bool ComesBack(const store::TStatistics& stats) {
  store::TStatistics again;
  return store::ParseStatistics(store::StatisticsText(stats), again) && again == stats;
}

// An operation made of the input's last bytes, levels outside the three
// included.
void Change(std::string_view bytes, store::TStatistics& stats) {
  uint64_t seed = 0;
  for (size_t i = 0; i < 8 && i < bytes.size(); ++i) {
    seed = seed << 8 | static_cast<uint8_t>(bytes[bytes.size() - 1 - i]);
  }
  const int level = static_cast<int>(seed % 5) - 1;
  const auto value = static_cast<int32_t>(seed >> 16);
  switch (seed >> 3 & 3) {
    case 0:
      stats.RecordStart(level);
      break;
    case 1: {
      store::TFinishedGame game;
      game.level = level;
      game.score = value;
      game.assisted = (seed >> 5 & 1) != 0;
      game.turns = value >> 3;
      game.bestCascade = value >> 7;
      game.playedMs = static_cast<int64_t>(seed >> 1);
      game.dailyGarden = 20000101 + static_cast<uint32_t>(value & 0xFFFF);
      stats.RecordFinished(game);
      break;
    }
    case 2:
      stats.AddPlayTime(level, value);
      break;
    default:
      stats.Clear();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  store::TStatistics stats;
  std::string why;
  const bool good = store::ParseStatistics(bytes, stats, &why);
  if (good ? !why.empty() : why.empty() || !(stats == store::TStatistics())) __builtin_trap();
  if (!InRange(stats) || !ComesBack(stats)) __builtin_trap();
  store::TStatistics changed = stats;
  Change(bytes, changed);
  if (!InRange(changed) || !ComesBack(changed)) __builtin_trap();

  uint32_t hash = 2166136261u;
  for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  if (hash % 64 != 0) return 0;

  const fs::path path = Folder() / store::kStatisticsFileName;
  const fs::path kept = path.string() + ".damaged";
  if (!store::ReplaceFile(path, bytes)) std::abort();
  store::OStatisticsFile file;
  store::TStatistics shown;
  if (!file.Update(path, shown, [&](store::TStatistics& s) { Change(bytes, s); })) __builtin_trap();
  if (!(shown == changed)) __builtin_trap();
  std::string written, left;
  if (!store::ReadFileBytes(path, written) || written != store::StatisticsText(changed)) __builtin_trap();
  if (good == fs::exists(kept)) __builtin_trap();
  if (!good && (!store::ReadFileBytes(kept, left) || left != bytes)) __builtin_trap();
  std::error_code ignored;
  fs::remove(path, ignored);
  fs::remove(kept, ignored);
  return 0;
}
