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

std::string Fill(std::string_view format, const std::vector<std::string>& values) {
  std::string text;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
      const size_t n = static_cast<size_t>(format[i + 1] - '1');
      if (n < values.size()) {
        text += values[n];
        ++i;
        continue;
      }
    }
    text += format[i];
  }
  return text;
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
  Report(Fill(locale::TrUtf8("warning: %1 is missing or damaged; %2"),
              {std::string(file), locale::TrUtf8(consequence)}));
}

}  // namespace store
