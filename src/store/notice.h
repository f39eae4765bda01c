// Lines on standard error for whoever has to find out why an installation
// or a settings file misbehaves. The game goes on after each of them (with
// the fallback its rules give), so they never ask anything and never stop
// it; a missing file is named once however often it is looked for.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// "vernalia: TEXT" on a line of its own.
void Report(std::string_view text);

// `format` with the n-th of `values` in place of each %n (%1 to %9), in
// one pass: a value's own "%2" is left as it is. For reports whose words
// are translated and whose file names are not.
std::string Fill(std::string_view format, const std::vector<std::string>& values);

// The path between single quotes, as the reports name files.
std::string QuotedPath(const std::filesystem::path& path);

// "vernalia: warning: FILE is missing or damaged; CONSEQUENCE", the first
// time FILE is named in this process; later calls with the same FILE say
// nothing.
void WarnDataFile(std::string_view file, std::string_view consequence);

}  // namespace store
