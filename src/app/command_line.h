// The game's command line: a handful of switches for players and for
// launchers. Parsing is a pure function so it can be tested without a
// window; main() acts on the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  enum class Action { Run, PrintHelp, PrintVersion, Usage };
  Action action = Action::Run;
  // Overrides of the saved screen mode; at most one is set.
  bool windowed = false;
  bool fullScreen = false;
  std::string dataDir;  // empty: find the data folder as usual
  // A new game from this garden number (0: none asked for), or today's
  // garden; at most one is set.
  uint32_t garden = 0;
  bool daily = false;
  // The language asked for ("de", "pt_BR"), over the desktop's; empty:
  // the desktop's.
  std::string language;
  // Usage: what was wrong, in English, and the same as its untranslated
  // form (the argument in place of %1) and that argument. A refused line
  // still names the language and the data folder it asked for, wherever
  // they stand, so that the refusal can be said in that language.
  std::string error;
  std::string errorFormat;
  std::string errorSubject;
};

// `args` are the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The refusal of a Usage line in the language spoken: its error, then
// the hint at --help, each line ending in a line break.
std::string UsageText(const std::string& program, const CommandLine& line);

// Texts printed for --help (in the language spoken) and --version.
std::string HelpText(const std::string& program);
std::string VersionText();

// The exit code of a command line that could not be understood.
constexpr int kUsageExitCode = 2;

}  // namespace app
