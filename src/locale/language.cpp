// Choosing the language from the environment and the command line.
#include "locale/language.h"

#include <algorithm>
#include <cstdlib>

namespace locale {

namespace {

bool Lower(char c) { return c >= 'a' && c <= 'z'; }
bool Upper(char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Alphanumeric(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return Lower(c) || Upper(c) || Digit(c); });
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool IsCLocale(std::string_view name) { return name.empty() || name == "C" || name == "POSIX"; }

// English, wherever it is named: it has no catalogue but is always there.
bool IsEnglish(std::string_view code) { return code == "en" || code.rfind("en_", 0) == 0 || code.rfind("en@", 0) == 0; }

// Tries one locale name's codes; true when the search ends here, `chosen`
// then "" for English or the code found.
bool TryName(std::string_view name, const std::vector<std::string>& available, std::string& chosen) {
  if (name == "C" || name == "POSIX") {
    chosen.clear();
    return true;
  }
  for (const std::string& code : LanguageCandidates(name)) {
    if (IsEnglish(code)) {
      chosen.clear();
      return true;
    }
    if (std::find(available.begin(), available.end(), code) != available.end()) {
      chosen = code;
      return true;
    }
  }
  return false;
}

}  // namespace

TLanguageEnvironment ReadLanguageEnvironment() {
  TLanguageEnvironment environment;
  environment.language = Variable("LANGUAGE");
  environment.lcAll = Variable("LC_ALL");
  environment.lcMessages = Variable("LC_MESSAGES");
  environment.lang = Variable("LANG");
  return environment;
}

bool IsLanguageCode(std::string_view code) {
  const size_t underscore = code.find('_');
  const std::string_view language = code.substr(0, underscore);
  if (language.size() < 2 || language.size() > 3 || !std::all_of(language.begin(), language.end(), Lower)) {
    return false;
  }
  if (underscore == std::string_view::npos) return true;
  const std::string_view region = code.substr(underscore + 1);
  return (region.size() == 2 && std::all_of(region.begin(), region.end(), Upper)) ||
         (region.size() == 3 && std::all_of(region.begin(), region.end(), Digit));
}

std::vector<std::string> LanguageCandidates(std::string_view localeName) {
  if (IsCLocale(localeName)) return {};
  // A modifier or a region that is no word of letters and digits is left
  // out rather than put into a folder name.
  std::string_view modifier;
  if (const size_t at = localeName.find('@'); at != std::string_view::npos) {
    if (Alphanumeric(localeName.substr(at + 1))) modifier = localeName.substr(at);
    localeName = localeName.substr(0, at);
  }
  localeName = localeName.substr(0, localeName.find('.'));
  const size_t underscore = localeName.find('_');
  const std::string_view language = localeName.substr(0, underscore);
  if (language.empty() || !std::all_of(language.begin(), language.end(), [](char c) { return Lower(c) || Upper(c); })) {
    return {};
  }
  std::vector<std::string> codes;
  auto add = [&](std::string code) {
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(std::move(code));
  };
  const bool hasRegion = underscore != std::string_view::npos && Alphanumeric(localeName.substr(underscore + 1));
  if (!modifier.empty()) {
    if (hasRegion) add(std::string(localeName) + std::string(modifier));
    add(std::string(language) + std::string(modifier));
  }
  if (hasRegion) add(std::string(localeName));
  add(std::string(language));
  return codes;
}

std::string ChooseLanguage(const TLanguageEnvironment& environment, std::string_view commandLine,
                           const std::vector<std::string>& available) {
  std::string chosen;
  if (!commandLine.empty()) {
    TryName(commandLine, available, chosen);
    return chosen;
  }
  std::string_view localeName = environment.lang;
  if (!environment.lcMessages.empty()) localeName = environment.lcMessages;
  if (!environment.lcAll.empty()) localeName = environment.lcAll;
  if (IsCLocale(localeName)) return "";
  // A priority list replaces the locale's name, as in gettext: when none of
  // its languages has a catalogue the game speaks English.
  if (!environment.language.empty()) {
    std::string_view list = environment.language;
    while (!list.empty()) {
      const size_t colon = list.find(':');
      const std::string_view entry = list.substr(0, colon);
      if (!entry.empty() && TryName(entry, available, chosen)) return chosen;
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
    return "";
  }
  TryName(localeName, available, chosen);
  return chosen;
}

}  // namespace locale
