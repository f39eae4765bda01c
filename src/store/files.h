// Whole-file reading and crash-safe replacing, the two ways the game touches
// its files. Portable C++ apart from the sync to disk, which the platform
// layer provides without needing a backend.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace store {

// Reads the whole file into `bytes`; false (and `bytes` untouched) when the
// file cannot be opened or read.
bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes);

// Writes `bytes` to a temporary file in the same folder, flushes, syncs and closes
// it, then renames it over `path`. Any failure removes the temporary file
// and returns false, leaving a previous file at `path` as it was; `why`,
// when given, then says what went wrong (the system's words).
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes,
                 std::string* why = nullptr);

}  // namespace store
