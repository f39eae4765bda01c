// Any environment and command line: the language chosen is English or one
// of those available, and the codes a locale name offers are well formed.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "locale/language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Five fields, split at zero bytes: LANGUAGE, LC_ALL, LC_MESSAGES, LANG
  // and the command line's code.
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> fields;
  for (int i = 0; i < 5; ++i) {
    const size_t end = rest.find('\0');
    fields.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  const locale::TLanguageEnvironment environment{fields[0], fields[1], fields[2], fields[3]};
  const std::vector<std::string> available = {"de", "fr", "pt_BR", "sr@latin"};
  const std::string chosen = locale::ChooseLanguage(environment, fields[4], available);
  if (!chosen.empty() && std::find(available.begin(), available.end(), chosen) == available.end()) __builtin_trap();
  for (const std::string& name : fields) {
    for (const std::string& code : locale::LanguageCandidates(name)) {
      // Letters, digits, one "_" and one "@" at most: a folder's name.
      if (code.empty() || code.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@") !=
                              std::string::npos) {
        __builtin_trap();
      }
    }
    locale::IsLanguageCode(name);
  }
  return 0;
}
