// Warnings and reports on standard error.
#include "store/notice.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "locale/catalogue.h"

namespace store {

void Report(std::string_view text) {
  // One write per line, so that lines of two threads never interleave.
  std::string line = "vernalia: ";
  line += text;
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

std::string QuotedPath(const std::filesystem::path& path) {
  // Built piece by piece: GCC 12 warns falsely (-Wrestrict) about
  // "'" + std::string at -O3.
  std::string quoted(1, '\'');
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

void WarnDataFile(std::string_view file, std::string_view consequence) {
  static std::mutex lock;
  static std::set<std::string, std::less<>> named;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!named.emplace(file).second) return;
  }
  // The frame and the consequence both in the language spoken.
  std::string text = locale::TrUtf8("warning: %1 is missing or damaged; %2");
  const std::string said = locale::TrUtf8(consequence);
  // The consequence first: it is ours, the file name could hold "%2".
  if (const size_t at = text.find("%2"); at != std::string::npos) text.replace(at, 2, said);
  if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, file);
  Report(text);
}

}  // namespace store
