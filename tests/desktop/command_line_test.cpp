// The command line: what each switch asks for, and which lines are refused
// with the usage exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "case_names.h"

namespace {

using app::CommandLine;
using Action = CommandLine::Action;

// Feeds argument lists to app::ParseCommandLine and checks the CommandLine that comes back. A
// table of rows becomes one named test per row, and loops over local tables then cover the
// language code and what a refused line still carries. A refusal shows as Action::Usage with a
// non-empty error; an accepted line is judged by its action and parsed values. The last tests fix
// the wording of the usage text and parts of the help and version texts.
struct LineCase {
  std::vector<std::string> args;
  Action action;
  bool windowed;
  bool fullScreen;
  std::string dataDir;
  // 0 means the line named no garden, which cannot be confused with a choice because "--garden 0"
  // is itself refused. The defaults let rows that do not concern gardens stop after dataDir.
  uint32_t garden = 0;
  bool daily = false;
};

class CommandLineCases : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineCases, ParsesAsExpected) {
  const LineCase& c = GetParam();
  const CommandLine line = app::ParseCommandLine(c.args);
  EXPECT_EQ(line.action, c.action);
  // A refused line is held only to having a message. The early return means the false and ""
  // values in the Usage rows are fillers that are never compared.
  if (c.action == Action::Usage) {
    EXPECT_FALSE(line.error.empty());
    return;
  }
  EXPECT_EQ(line.windowed, c.windowed);
  EXPECT_EQ(line.fullScreen, c.fullScreen);
  EXPECT_EQ(line.dataDir, c.dataDir);
  EXPECT_EQ(line.garden, c.garden);
  EXPECT_EQ(line.daily, c.daily);
}

// A repeated value switch takes its last value ("a" then "b" gives "b"), while switches that
// exclude each other are refused in both orders. The two oversized garden numbers catch different
// slips: cut to 32 bits, 4294967296 would become 0, but 99999999999 would become 1215752191, which
// a check for zero alone would let through.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineCases,
    testing::Values(
        LineCase{{}, Action::Run, false, false, ""},
        LineCase{{"--windowed"}, Action::Run, true, false, ""},
        LineCase{{"--fullscreen"}, Action::Run, false, true, ""},
        LineCase{{"--data", "/srv/garden"}, Action::Run, false, false, "/srv/garden"},
        LineCase{{"--data=rel/dir", "--windowed"}, Action::Run, true, false, "rel/dir"},
        LineCase{{"--data", "a", "--data", "b"}, Action::Run, false, false, "b"},
        LineCase{{"--windowed", "--windowed"}, Action::Run, true, false, ""},
        // Help and version win over whatever follows, even a bad switch.
        LineCase{{"--help"}, Action::PrintHelp, false, false, ""},
        LineCase{{"-h", "--bogus"}, Action::PrintHelp, false, false, ""},
        LineCase{{"--version"}, Action::PrintVersion, false, false, ""},
        // Refused lines.
        LineCase{{"--bogus"}, Action::Usage, false, false, ""},
        LineCase{{"game.sav"}, Action::Usage, false, false, ""},
        LineCase{{"-"}, Action::Usage, false, false, ""},
        LineCase{{"--windowed", "--fullscreen"}, Action::Usage, false, false, ""},
        LineCase{{"--fullscreen", "--windowed"}, Action::Usage, false, false, ""},
        LineCase{{"--data"}, Action::Usage, false, false, ""},
        LineCase{{"--data="}, Action::Usage, false, false, ""},
        LineCase{{"--data", ""}, Action::Usage, false, false, ""},
        LineCase{{"--Windowed"}, Action::Usage, false, false, ""},
        // Gardens: 1 to the largest 32-bit number, decimal digits only.
        LineCase{{"--garden", "4242"}, Action::Run, false, false, "", 4242},
        LineCase{{"--garden=1", "--windowed"}, Action::Run, true, false, "", 1},
        LineCase{{"--garden", "4294967295"}, Action::Run, false, false, "", 4294967295u},
        LineCase{{"--daily"}, Action::Run, false, false, "", 0, true},
        LineCase{{"--garden", "0"}, Action::Usage, false, false, ""},
        LineCase{{"--garden", "4294967296"}, Action::Usage, false, false, ""},
        LineCase{{"--garden", "99999999999"}, Action::Usage, false, false, ""},
        LineCase{{"--garden", "-5"}, Action::Usage, false, false, ""},
        LineCase{{"--garden", "+6"}, Action::Usage, false, false, ""},
        LineCase{{"--garden", "12a"}, Action::Usage, false, false, ""},
        LineCase{{"--garden", " 12"}, Action::Usage, false, false, ""},
        LineCase{{"--garden", ""}, Action::Usage, false, false, ""},
        LineCase{{"--garden"}, Action::Usage, false, false, ""},
        LineCase{{"--garden", "7", "--daily"}, Action::Usage, false, false, ""},
        LineCase{{"--daily", "--garden=7"}, Action::Usage, false, false, ""}),
    // The case is named by its words; "--data=" and "--data" "" stay apart.
    [](const testing::TestParamInfo<LineCase>& info) {
      // GoogleTest needs a unique, non-empty name for each row, so two rows whose words come out
      // alike would clash.
      std::string name;
      for (const std::string& arg : info.param.args) {
        std::string word = arg.empty() ? "empty" : arg == "-" ? "dash" : case_names::Identifier(arg);
        // The emptiness test must come first, since back() on an empty string is undefined. The
        // suffix keeps "--data=" apart from a bare "--data".
        if (!arg.empty() && arg.back() == '=') word += "_eq";
        name += (name.empty() ? "" : "_") + word;
      }
      return name.empty() ? std::string("no_arguments") : name;
    });

TEST(CommandLine, TheMessageNamesTheUnknownSwitch) {
  const CommandLine line = app::ParseCommandLine({"--windowed", "--frobnicate"});
  EXPECT_NE(line.error.find("--frobnicate"), std::string::npos) << line.error;
  // Written as a number so that changing the constant, which callers see as the exit status, fails
  // here.
  EXPECT_EQ(app::kUsageExitCode, 2);
}

// Only the form of the code is judged. A repeated switch takes the last one, and a switch standing
// where the code should be is refused, not skipped.
TEST(CommandLine, LanguageTakesAWellFormedCodeOnly) {
  const struct {
    std::vector<std::string> args;
    const char* language;  // null: refused
  } cases[] = {
      {{"--language", "de"}, "de"},
      {{"--language=pt_BR", "--windowed"}, "pt_BR"},
      {{"--language", "es_419"}, "es_419"},
      // Unknown languages are for start-up to warn about, not refused here.
      {{"--language", "ja"}, "ja"},
      {{"--language", "en"}, "en"},
      {{"--language", "fr", "--language", "de"}, "de"},
      {{}, ""},
      {{"--language"}, nullptr},
      {{"--language="}, nullptr},
      {{"--language", ""}, nullptr},
      {{"--language", "German"}, nullptr},
      {{"--language", "de_DE.UTF-8"}, nullptr},
      {{"--language", "de-DE"}, nullptr},
      {{"--language", "../de"}, nullptr},
      {{"--language", "--windowed"}, nullptr},
  };
  for (const auto& c : cases) {
    const CommandLine line = app::ParseCommandLine(c.args);
    std::string shown;
    // Brackets keep argument borders visible in a failure: "--language" followed by an empty
    // argument prints as [--language][].
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    // Null and "" differ here: null expects a refusal, while "" expects an accepted line that
    // names no language.
    if (!c.language) {
      EXPECT_EQ(line.action, Action::Usage) << shown;
      EXPECT_FALSE(line.error.empty()) << shown;
    } else {
      EXPECT_EQ(line.action, Action::Run) << shown << ": " << line.error;
      EXPECT_EQ(line.language, c.language) << shown;
    }
  }
}

// A refused line still tells in which language to refuse it and where that
// language's catalogue lies, wherever those switches stand.
TEST(CommandLine, ARefusedLineKeepsItsLanguageAndDataFolder) {
  // Switches after the refused one still count: in the second row both the folder and "fr" follow
  // "--bogus". The last row has two faults, a clash and a missing value, and fixes the clash as
  // the one reported.
  const struct {
    std::vector<std::string> args;
    const char* language;
    const char* dataDir;
    const char* error;  // in English, with the argument in place
  } cases[] = {
      {{"--language", "de", "--bogus"}, "de", "", "unknown option '--bogus'"},
      {{"--bogus", "--data", "/srv/g", "--language=fr"}, "fr", "/srv/g", "unknown option '--bogus'"},
      {{"--garden", "0", "--language", "pt_BR"}, "pt_BR", "", "'0' is no garden number (1 to 4294967295)"},
      // A malformed code is what was refused; an earlier good one still speaks.
      {{"--language", "es", "--language", "d/e"}, "es", "", "'d/e' is no language code (like de or pt_BR)"},
      {{"--language=", "--data=x"}, "", "x", "'' is no language code (like de or pt_BR)"},
      // A value that is missing is not taken from the next switch twice.
      {{"--windowed", "--fullscreen", "--data"}, "", "", "--windowed and --fullscreen exclude each other"},
  };
  for (const auto& c : cases) {
    const CommandLine line = app::ParseCommandLine(c.args);
    std::string shown;
    for (const std::string& arg : c.args) shown += "[" + arg + "]";
    EXPECT_EQ(line.action, Action::Usage) << shown;
    EXPECT_EQ(line.language, c.language) << shown;
    EXPECT_EQ(line.dataDir, c.dataDir) << shown;
    EXPECT_EQ(line.error, c.error) << shown;
    // line.error holds the bare message; UsageText adds the program name in front and the hint
    // line behind. The English words are expected even in rows where line.language is "de" or
    // "fr".
    EXPECT_EQ(app::UsageText("vernalia", line),
              std::string("vernalia: ") + c.error + "\nTry 'vernalia --help' for more information.\n")
        << shown;
  }
}

TEST(CommandLine, HelpNamesEverySwitchAndTheProgram) {
  const std::string help = app::HelpText("vernalia");
  for (const char* word : {"vernalia", "--windowed", "--fullscreen", "--garden", "--daily", "--data", "--language",
                           "--help", "--version"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  // rfind with position 0 can match only at the very start, so this is a prefix test that leaves
  // the rest of the version text open.
  EXPECT_EQ(app::VersionText().rfind("Vernalia ", 0), 0u);
}

}  // namespace
