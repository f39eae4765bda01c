// Choosing the language: the environment in gettext's order, the command
// line over it, and what a locale name offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locale/language.h"

namespace {

using locale::TLanguageEnvironment;

// Runs tables of inputs through the rules that turn locale names and a command line into one
// catalogue code, or an empty string for English. ChooseLanguage receives the environment and the
// available codes as arguments, so no case touches the real environment or needs a catalogue on
// disk. The later tests pin down the parts: which names one locale offers, and which spellings
// count as a language code. Cases rely on this list having pt_BR without a bare pt, and no en.
const std::vector<std::string> kAvailable = {"de", "es", "fr", "pt_BR"};

struct ChoiceCase {
  // Becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  TLanguageEnvironment environment;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
  std::string commandLine;
  std::string expected;  // "" English
};

class Choice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, FollowsTheOrder) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(locale::ChooseLanguage(c.environment, c.commandLine, kAvailable), c.expected);
}

// Some results are easy to break. With LANG=pt_PT.UTF-8 neither pt_PT nor pt is available, and
// pt_BR is not taken instead, so English results. LC_ALL=C ends the search although LANG names
// German. LANGUAGE counts only beside a locale that is set and is not plain C: "de" does nothing
// with LANG=C, yet works with C.UTF-8. Once LANGUAGE counts, it replaces the locale's name:
// "ja:ko" gives English and never reaches LANG's German, and an en or C entry stops the list
// before a later de.
INSTANTIATE_TEST_SUITE_P(
    Environments, Choice,
    testing::Values(
        ChoiceCase{"nothing_set", {}, "", ""},
        // A locale that was never generated counts all the same.
        ChoiceCase{"lang_alone", {"", "", "", "de_DE.UTF-8"}, "", "de"},
        ChoiceCase{"lang_with_modifier", {"", "", "", "de_DE.UTF-8@euro"}, "", "de"},
        ChoiceCase{"lang_bare_language", {"", "", "", "fr"}, "", "fr"},
        ChoiceCase{"lc_messages_over_lang", {"", "", "fr_FR.UTF-8", "de_DE.UTF-8"}, "", "fr"},
        ChoiceCase{"lc_all_over_both", {"", "es_ES.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"}, "", "es"},
        ChoiceCase{"lc_all_c_over_lang", {"", "C", "", "de_DE.UTF-8"}, "", ""},
        ChoiceCase{"posix", {"", "", "", "POSIX"}, "", ""},
        // The region first, then the bare language.
        ChoiceCase{"brazil", {"", "", "", "pt_BR.UTF-8"}, "", "pt_BR"},
        ChoiceCase{"portugal_has_no_catalogue", {"", "", "", "pt_PT.UTF-8"}, "", ""},
        ChoiceCase{"austria_speaks_german", {"", "", "", "de_AT.UTF-8"}, "", "de"},
        ChoiceCase{"unknown_language", {"", "", "", "ja_JP.UTF-8"}, "", ""},
        ChoiceCase{"english_locale", {"", "", "", "en_GB.UTF-8"}, "", ""},
        ChoiceCase{"garbage_locale", {"", "", "", ".UTF-8"}, "", ""},
        // LANGUAGE: a list tried in order, in place of the locale's name.
        ChoiceCase{"language_list", {"ja:fr:de", "", "", "de_DE.UTF-8"}, "", "fr"},
        ChoiceCase{"language_over_lc_all", {"es", "de_DE.UTF-8", "", ""}, "", "es"},
        ChoiceCase{"language_empty_entries", {"::pt_BR:", "", "", "de_DE.UTF-8"}, "", "pt_BR"},
        ChoiceCase{"language_none_known_is_english", {"ja:ko", "", "", "de_DE.UTF-8"}, "", ""},
        ChoiceCase{"language_english_first", {"en:de", "", "", "de_DE.UTF-8"}, "", ""},
        ChoiceCase{"language_c_entry_stops", {"C:de", "", "", "fr_FR.UTF-8"}, "", ""},
        ChoiceCase{"language_ignored_in_c_locale", {"de", "", "", "C"}, "", ""},
        ChoiceCase{"language_ignored_without_locale", {"de", "", "", ""}, "", ""},
        ChoiceCase{"language_with_c_utf8", {"de", "", "", "C.UTF-8"}, "", "de"},
        // The command line over everything; unknown there means English.
        ChoiceCase{"command_line", {"fr", "es_ES.UTF-8", "", "fr_FR.UTF-8"}, "de", "de"},
        ChoiceCase{"command_line_region", {"", "", "", ""}, "pt_BR", "pt_BR"},
        ChoiceCase{"command_line_region_falls_back", {"", "", "", ""}, "de_CH", "de"},
        ChoiceCase{"command_line_english", {"", "", "", "de_DE.UTF-8"}, "en", ""},
        ChoiceCase{"command_line_unknown", {"", "", "", "de_DE.UTF-8"}, "ja", ""}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The codeset between the dot and the at sign is dropped, then names go from most to least
// specific, the modifier weighing more than the region: sr_RS@latin gives sr@latin before sr_RS.
TEST(LanguageCandidates, StripTheCodesetAndTryTheModifierFirst) {
  using V = std::vector<std::string>;
  const struct {
    const char* name;
    // Compared as a whole, so order counts too. Empty means the name offers nothing to look up: C,
    // POSIX, or no proper language before the underscore.
    V expected;
  } cases[] = {
      {"de_DE.UTF-8@euro", V{"de_DE@euro", "de@euro", "de_DE", "de"}},
      {"sr_RS@latin", V{"sr_RS@latin", "sr@latin", "sr_RS", "sr"}},
      {"pt_BR.ISO-8859-1", V{"pt_BR", "pt"}},
      {"fr", V{"fr"}},
      {"de_", V{"de"}},
      {"de_D:E@eu.ro", V{"de"}},  // no word: neither region nor modifier
      {"HP@.", V{"HP"}},
      {"C", V{}},
      {"POSIX", V{}},
      {"", V{}},
      {"_DE", V{}},
      {"1x_DE", V{}},
  };
  for (const auto& c : cases) EXPECT_EQ(locale::LanguageCandidates(c.name), c.expected) << c.name;
}

TEST(LanguageCode, AcceptsWhatTheCommandLineTakes) {
  // The accepted shape is two or three small letters, alone or followed by an underscore and a
  // region of two capitals or three digits, as in pt_BR and es_419.
  for (const char* good : {"de", "fr", "pt_BR", "es_419", "ast", "en"}) {
    EXPECT_TRUE(locale::IsLanguageCode(good)) << good;
  }
  // Stricter than LanguageCandidates, which takes HP and strips codeset and modifier. The code
  // names a folder under locale, so dots and slashes, as in "../de", must not pass.
  for (const char* bad : {"", "d", "deu_x", "DE", "de_de", "de-DE", "de_DE.UTF-8", "de@euro", "pt_", "pt_BRA",
                          "es_41", "../de", "de/x", "abcd"}) {
    EXPECT_FALSE(locale::IsLanguageCode(bad)) << bad;
  }
}

}  // namespace
