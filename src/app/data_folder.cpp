// Finding the data folder and entering it.
#include "app/data_folder.h"

#include <cstdlib>
#include <system_error>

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

}  // namespace

fs::path FindDataFolder() {
  std::error_code error;
  // A folder named on purpose is taken as it is: if it lacks a file, the
  // game says which one instead of silently playing from elsewhere.
  if (const char* named = std::getenv("VERNALIA_DATA"); named && *named) {
    if (fs::is_directory(named, error)) return fs::path(named);
  }
  const fs::path own = platform::ExecutableFolder();
  if (HoldsData(own)) return own;
  if (!own.empty()) {
    if (const fs::path beside = (own / VERNALIA_RELATIVE_DATA).lexically_normal(); HoldsData(beside)) return beside;
  }
  if (const fs::path installed = VERNALIA_INSTALLED_DATA; HoldsData(installed)) return installed;
  return {};
}

bool EnterDataFolder() {
  const fs::path folder = FindDataFolder();
  if (folder.empty()) return false;
  std::error_code error;
  fs::current_path(folder, error);
  return !error;
}

}  // namespace app
