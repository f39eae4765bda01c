// A data file in the language spoken. Translated pictures and help lie in
// locale/<code>/ of the data folder, under the same names as the English
// ones; whatever a language does not translate is read in English.
#pragma once

#include <filesystem>
#include <string>

namespace locale {

// locale/<language>/<path> when that file exists (relative to the working
// directory, the data folder), else `path` itself. English (""), absolute
// paths and paths that leave the folder are always `path`.
std::filesystem::path DataFileFor(const std::filesystem::path& path, const std::string& language);

// The same lookup in the data folder `folder` rather than the working
// directory; the result is relative to `folder` (tools that look at a data
// tree from outside).
std::filesystem::path DataFileIn(const std::filesystem::path& folder, const std::filesystem::path& path,
                                 const std::string& language);

// The same for the language spoken.
std::filesystem::path DataFile(const std::filesystem::path& path);

}  // namespace locale
