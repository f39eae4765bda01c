// Finding the data folder and entering it.
#include "app/data_folder.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/system.h"

#ifndef VERNALIA_INSTALLED_DATA
#define VERNALIA_INSTALLED_DATA "/usr/local/share/vernalia"
#endif
// The installed data folder seen from the installed executable's folder,
// so that an installation moved elsewhere (or staged under DESTDIR) still
// finds its own data first.
#ifndef VERNALIA_RELATIVE_DATA
#define VERNALIA_RELATIVE_DATA "../share/vernalia"
#endif

namespace app {

namespace {

namespace fs = std::filesystem;

bool HoldsData(const fs::path& folder) {
  std::error_code error;
  return !folder.empty() && fs::is_regular_file(folder / kDataMarker, error);
}

// Where the data was looked for, for the message of a failed start.
std::string& SearchRecord() {
  static std::string record;
  return record;
}

}  // namespace

std::string NamedDataFolder() {
  const char* named = std::getenv("VERNALIA_DATA");
  return named ? named : "";
}

fs::path FindDataFolder() {
  std::error_code error;
  // A folder named on purpose is taken as it is: if it lacks a file, the
  // game says which one instead of silently playing from elsewhere.
  if (const std::string named = NamedDataFolder(); !named.empty()) {
    SearchRecord() = named;
    return fs::is_directory(named, error) ? fs::path(named) : fs::path();
  }
  std::vector<fs::path> candidates;
  if (const fs::path own = platform::ExecutableFolder(); !own.empty()) {
    candidates.push_back(own);
    candidates.push_back((own / VERNALIA_RELATIVE_DATA).lexically_normal());
  }
  candidates.push_back(VERNALIA_INSTALLED_DATA);
  std::string record;
  for (const fs::path& candidate : candidates) {
    if (HoldsData(candidate)) {
      SearchRecord() = candidate.string();
      return candidate;
    }
    record += record.empty() ? "" : ", ";
    record += candidate.string();
  }
  SearchRecord() = record;
  return {};
}

bool EnterDataFolder() {
  const fs::path folder = FindDataFolder();
  if (folder.empty()) return false;
  std::error_code error;
  fs::current_path(folder, error);
  if (!error) SearchRecord() = fs::current_path(error).string();
  return !error;
}

std::string SearchedDataFolders() { return SearchRecord(); }

}  // namespace app
