// Lines on standard error for whoever has to find out why an installation
// or a settings file misbehaves. The game goes on after each of them (with
// the fallback its rules give), so they never ask anything and never stop
// it; a missing file is named once however often it is looked for.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace store {

// "vernalia: TEXT" on a line of its own.
void Report(std::string_view text);

// The path between single quotes, as the reports name files.
std::string QuotedPath(const std::filesystem::path& path);

// "vernalia: warning: FILE is missing or damaged; CONSEQUENCE", the first
// time FILE is named in this process; later calls with the same FILE say
// nothing.
void WarnDataFile(std::string_view file, std::string_view consequence);

}  // namespace store
