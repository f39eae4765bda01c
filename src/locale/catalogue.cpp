// Catalogues through Boost.Locale's gettext reader, which reads the .mo
// files itself: no locale of the C library needs to exist for them.
#include "locale/catalogue.h"

#include <algorithm>
#include <boost/locale/gnu_gettext.hpp>
#include <boost/locale/message.hpp>
#include <locale>
#include <system_error>

#include "locale/language.h"
#include "platform/charset.h"

namespace locale {

namespace {

// Keeps one catalogue for the whole process and answers text lookups from it. UseLanguage first
// drops back to English, then installs a catalogue if the code is well formed and its file exists.
// Tr and TrUtf8 both read through Lookup, which hands back the English text wherever a translation
// is missing. StartLanguage runs the full chain: list the folders, choose a code, load it.
struct TCatalogue {
  std::string language;
  // The catalogue is a facet, owned by the std::locale that holds it.
  std::locale holder;
  // Points into the facet that `holder` keeps alive, so the two must change together; null means
  // English.
  const boost::locale::message_format<char>* messages = nullptr;
};

TCatalogue& Current() {
  static TCatalogue catalogue;
  return catalogue;
}

std::filesystem::path CatalogueFile(const std::filesystem::path& dataFolder, const std::string& code) {
  return dataFolder / "locale" / code / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
}

// The translation, UTF-8; `english` when there is none.
std::string Lookup(std::string_view english) {
  const TCatalogue& catalogue = Current();
  // By gettext convention the empty id holds the catalogue's header, so an empty text must not be
  // looked up.
  if (!catalogue.messages || english.empty()) return std::string(english);
  // A string_view need not end in a null character, which get() relies on.
  const std::string id(english);
  const char* found = catalogue.messages->get(0, nullptr, id.c_str());
  if (!found || !*found) return id;
  return found;
}

}  // namespace

std::vector<std::string> AvailableLanguages(const std::filesystem::path& dataFolder) {
  std::vector<std::string> codes;
  std::error_code error;
  for (std::filesystem::directory_iterator it(dataFolder / "locale", error), end; !error && it != end;
       it.increment(error)) {
    const std::string code = it->path().filename().string();
    // Kept apart from `error`, so that one entry's failed check does not end the scan.
    std::error_code ignored;
    if (IsLanguageCode(code) && std::filesystem::is_regular_file(CatalogueFile(dataFolder, code), ignored)) {
      codes.push_back(code);
    }
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

bool UseLanguage(const std::filesystem::path& dataFolder, const std::string& code) {
  TCatalogue& catalogue = Current();
  catalogue.language.clear();
  // Cleared before `holder` is replaced, since that may destroy the facet it points to.
  catalogue.messages = nullptr;
  catalogue.holder = std::locale::classic();
  if (code.empty()) return true;
  std::error_code error;
  if (!IsLanguageCode(code) || !std::filesystem::is_regular_file(CatalogueFile(dataFolder, code), error)) {
    return false;
  }
  boost::locale::gnu_gettext::messages_info info;
  info.language = code;  // the folder's whole name: no second guess at a region
  info.encoding = "UTF-8";
  info.paths.push_back((dataFolder / "locale").string());
  info.domains.push_back(boost::locale::gnu_gettext::messages_info::domain(kDomain));
  try {
    boost::locale::message_format<char>* facet = boost::locale::gnu_gettext::create_messages_facet<char>(info);
    if (facet) {
      // The locale takes ownership of the facet and deletes it with its last copy; nothing here
      // may delete it.
      catalogue.holder = std::locale(std::locale::classic(), facet);
      catalogue.messages = &std::use_facet<boost::locale::message_format<char>>(catalogue.holder);
    }
  } catch (const std::exception&) {
    catalogue.messages = nullptr;  // a damaged catalogue: English
    catalogue.holder = std::locale::classic();
  }
  if (!catalogue.messages) return false;
  // Set only after loading succeeded, so CurrentLanguage never names a language whose lookups
  // would come back in English for want of a catalogue.
  catalogue.language = code;
  return true;
}

const std::string& CurrentLanguage() { return Current().language; }

std::string Tr(std::string_view english) {
  const std::string translated = Lookup(english);
  std::string text = platform::Utf8ToGameText(translated);
  // One refused character discards the whole translation: a Polish text with U+0142, which
  // Windows-1252 lacks, is shown in English rather than with a gap. When both texts are equal,
  // converting again would change nothing.
  if (translated != english && text.find(static_cast<char>(platform::kCharRefused)) != std::string::npos) {
    text = platform::Utf8ToGameText(english);
  }
  return text;
}

std::string TrUtf8(std::string_view english) { return Lookup(english); }

std::string StartLanguage(std::string_view commandLine, std::string& warning) {
  warning.clear();
  const std::filesystem::path here = ".";
  const std::vector<std::string> available = AvailableLanguages(here);
  const std::string code = ChooseLanguage(ReadLanguageEnvironment(), commandLine, available);
  if (!commandLine.empty() && code.empty() && LanguageCandidates(commandLine).front() != "en") {
    warning = "no translation into '" + std::string(commandLine) + "'; the game speaks English";
  }
  // On failure UseLanguage has already switched to English, so the empty code matches the state.
  if (!UseLanguage(here, code)) return "";
  return code;
}

}  // namespace locale
