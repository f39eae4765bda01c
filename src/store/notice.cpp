// Warnings and reports on standard error.
#include "store/notice.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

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
  std::string text = "warning: ";
  text += file;
  text += " is missing or damaged; ";
  text += consequence;
  Report(text);
}

}  // namespace store
