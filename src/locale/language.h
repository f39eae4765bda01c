// Which language the game speaks. The desktop names it in the environment
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) and the player may name one on the
// command line; the game speaks the first of those it has a catalogue for,
// else English.
//
// The order is gettext's, with one difference on purpose: gettext looks at
// the locale the C library could set up, so `LANG=de_DE.UTF-8` on a machine
// where that locale was never generated gives English there. A game draws
// its own words with its own fonts and needs nothing of the C library's
// locale, so here only the variables' values count: the locale is "C" only
// when LC_ALL, LC_MESSAGES and LANG (the first one set) say "C" or
// "POSIX", or none is set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace locale {

// The values of the variables, empty when unset.
struct TLanguageEnvironment {
  std::string language;    // LANGUAGE: a priority list, "de:fr:en"
  std::string lcAll;       // LC_ALL
  std::string lcMessages;  // LC_MESSAGES
  std::string lang;        // LANG
};

// The process's own environment.
TLanguageEnvironment ReadLanguageEnvironment();

// A language code as --language takes it: two or three lower-case letters,
// optionally "_" and a region of two upper-case letters or three digits
// ("de", "pt_BR", "es_419").
bool IsLanguageCode(std::string_view code);

// The codes one locale name offers, best first: "de_DE.UTF-8@euro" gives
// "de_DE@euro", "de@euro", "de_DE", "de"; the codeset never counts. Empty
// for "C", "POSIX" and names that are no language at all.
std::vector<std::string> LanguageCandidates(std::string_view localeName);

// The language to speak: "" for English, else one of `available` (the
// codes with a catalogue, "de", "pt_BR", ...). A `commandLine` code (not
// empty) is the only one looked at. Otherwise, unless the locale is "C",
// LANGUAGE's entries are tried in order when it is set (and nothing else:
// the list replaces the locale's name), else the locale's name. "en" (and
// "C" in LANGUAGE) is English and ends the search, as if English had a
// catalogue of its own: "LANGUAGE=en:de" asks for English.
std::string ChooseLanguage(const TLanguageEnvironment& environment, std::string_view commandLine,
                           const std::vector<std::string>& available);

}  // namespace locale
