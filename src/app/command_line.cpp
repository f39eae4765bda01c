// The game's command line. Unknown switches are refused rather than ignored,
// so a typo in a launcher shows at once instead of silently doing nothing.
#include "app/command_line.h"

#include "locale/catalogue.h"
#include "locale/language.h"

namespace app {

namespace {

// A garden number: decimal digits only, 1 to 4294967295; 0 when refused.
uint32_t GardenNumber(const std::string& text) {
  if (text.empty() || text.size() > 10) return 0;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value <= UINT32_MAX ? static_cast<uint32_t>(value) : 0;
}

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
    } else if (arg == "--garden" || arg.rfind("--garden=", 0) == 0) {
      std::string number;
      if (arg == "--garden") {
        if (i + 1 >= args.size()) return Refuse("--garden needs a number from 1 to 4294967295");
        number = args[++i];
      } else {
        number = arg.substr(9);
      }
      line.garden = GardenNumber(number);
      if (line.garden == 0) {
        return Refuse("'" + number + "' is no garden number (1 to 4294967295)");
      }
      if (line.daily) return Refuse("--garden and --daily exclude each other");
    } else if (arg == "--language" || arg.rfind("--language=", 0) == 0) {
      std::string code;
      if (arg == "--language") {
        if (i + 1 >= args.size()) return Refuse("--language needs a language code like de or pt_BR");
        code = args[++i];
      } else {
        code = arg.substr(11);
      }
      // A code the game has no catalogue for is only warned about later:
      // English is a fine answer, a typo in the form of the code is not.
      if (!locale::IsLanguageCode(code)) {
        return Refuse("'" + code + "' is no language code (like de or pt_BR)");
      }
      line.language = code;
    } else if (arg == "--daily") {
      if (line.garden != 0) return Refuse("--garden and --daily exclude each other");
      line.daily = true;
    } else {
      return Refuse("unknown option '" + arg + "'");
    }
  }
  return line;
}

std::string HelpText(const std::string& program) {
  std::string usage = locale::TrUtf8("Usage: %1 [--windowed | --fullscreen] [--garden N | --daily] [--data DIR]\n"
                                     "                [--language CODE]\n");
  if (const size_t at = usage.find("%1"); at != std::string::npos) usage.replace(at, 2, program);
  return usage + locale::TrUtf8(
                     "A calm puzzle: turn blocks of coloured orbs and clear the night garden.\n"
                     "\n"
                     "  --windowed     start in a window\n"
                     "  --fullscreen   start on the full screen\n"
                     "  --garden N     start a new game in garden N (1 to 4294967295): the same\n"
                     "                 number and difficulty give the same board everywhere\n"
                     "  --daily        start a new game in today's garden (its number is the\n"
                     "                 date, YYYYMMDD), the same for every player that day\n"
                     "  --data DIR     read the game's data from DIR\n"
                     "  --language CODE  speak the language CODE (de, pt_BR, ...) instead of\n"
                     "                 the desktop's; en for English\n"
                     "  --help         show this text and exit\n"
                     "  --version      show the version and exit\n");
}

std::string VersionText() { return "Vernalia 1.0\n"; }

}  // namespace app
