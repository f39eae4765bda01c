// The game's command line. Unknown switches are refused rather than ignored,
// so a typo in a launcher shows at once instead of silently doing nothing.
#include "app/command_line.h"

namespace app {

namespace {

CommandLine Refuse(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::Usage;
  line.error = std::move(error);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::PrintHelp;
      return line;
    }
    if (arg == "--version") {
      line.action = CommandLine::Action::PrintVersion;
      return line;
    }
    if (arg == "--windowed") {
      if (line.fullScreen) return Refuse("--windowed and --fullscreen exclude each other");
      line.windowed = true;
    } else if (arg == "--fullscreen") {
      if (line.windowed) return Refuse("--windowed and --fullscreen exclude each other");
      line.fullScreen = true;
    } else if (arg == "--data" || arg.rfind("--data=", 0) == 0) {
      std::string dir;
      if (arg == "--data") {
        if (i + 1 >= args.size()) return Refuse("--data needs a folder");
        dir = args[++i];
      } else {
        dir = arg.substr(7);
      }
      if (dir.empty()) return Refuse("--data needs a folder");
      line.dataDir = dir;
    } else {
      return Refuse("unknown option '" + arg + "'");
    }
  }
  return line;
}

std::string HelpText(const std::string& program) {
  return "Usage: " + program +
         " [--windowed | --fullscreen] [--data DIR]\n"
         "A calm puzzle: turn blocks of coloured orbs and clear the night garden.\n"
         "\n"
         "  --windowed     start in a window\n"
         "  --fullscreen   start on the full screen\n"
         "  --data DIR     read the game's data from DIR\n"
         "  --help         show this text and exit\n"
         "  --version      show the version and exit\n";
}

std::string VersionText() { return "Vernalia 1.0\n"; }

}  // namespace app
