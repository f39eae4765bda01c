// The game's words in the chosen language. Texts the game shows are marked
// in the code with Tr (or N_ where the text is kept for later, or with the
// marker of a function that translates its argument, like
// store::WarnDataFile's consequence); the build collects them into the
// template vernalia.pot and compiles each data/po/<code>.po into the data
// tree's locale/<code>/LC_MESSAGES/vernalia.mo, which is read here.
//
// The English texts in the code are UTF-8 (a non-ASCII letter written as
// \u escape, which both the compiler and xgettext understand) and so are
// the catalogues; Tr gives the game's own text (Windows-1252) to draw,
// TrUtf8 the desktop's for the terminal. A translation missing, or holding
// a character the game's text cannot, leaves the English text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace locale {

// The text domain: the catalogues' file name.
inline constexpr char kDomain[] = "vernalia";

// Marks a text for the template without translating it (yet).
constexpr const char* N_(const char* english) { return english; }

// The languages with a catalogue under `dataFolder`/locale, sorted.
std::vector<std::string> AvailableLanguages(const std::filesystem::path& dataFolder);

// Speaks `code` ("" for English) from the catalogue under `dataFolder`;
// false, and English, when that catalogue cannot be read. Called at start,
// before any text is looked up and before a second thread runs.
bool UseLanguage(const std::filesystem::path& dataFolder, const std::string& code);

// The language spoken: "" for English.
const std::string& CurrentLanguage();

// `english` (UTF-8) in the language spoken, as game text.
std::string Tr(std::string_view english);

// `english` (UTF-8) in the language spoken, as UTF-8.
std::string TrUtf8(std::string_view english);

// What start-up does: chooses from the environment and `commandLine` (a
// code from --language, or empty) among the languages of the working
// directory (the data folder) and speaks it. `warning` is set when the
// command line named a language the game does not have.
std::string StartLanguage(std::string_view commandLine, std::string& warning);

}  // namespace locale
