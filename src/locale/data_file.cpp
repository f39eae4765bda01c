// Looking up a data file in the language spoken.
#include "locale/data_file.h"

#include <system_error>

#include "locale/catalogue.h"

namespace locale {

// Redirects a relative path to its counterpart under the language's folder when that file exists,
// and otherwise returns it unchanged; all three functions end in the one check in DataFileIn.
std::filesystem::path DataFileFor(const std::filesystem::path& path, const std::string& language) {
  return DataFileIn({}, path, language);
}

std::filesystem::path DataFileIn(const std::filesystem::path& folder, const std::filesystem::path& path,
                                 const std::string& language) {
  if (language.empty() || path.empty() || path.is_absolute() || path.has_root_name()) return path;
  // Compares whole parts: "help/../x" is returned untouched, while "a..b" still counts as a plain
  // name.
  for (const auto& part : path) {
    if (part == "..") return path;
  }
  std::filesystem::path translated = std::filesystem::path("locale") / language / path;
  std::error_code error;
  // An empty `folder` leaves the path relative to the working directory.
  return std::filesystem::is_regular_file(folder / translated, error) ? translated : path;
}

std::filesystem::path DataFile(const std::filesystem::path& path) { return DataFileFor(path, CurrentLanguage()); }

}  // namespace locale
