// The game's command line. Unknown switches are refused rather than ignored,
// so a typo in a launcher shows at once instead of silently doing nothing.
#include "app/command_line.h"

#include "locale/catalogue.h"
#include "locale/language.h"
#include "store/notice.h"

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

// `format` is marked for translation where it is written and translated
// only when printed, once the language is known.
CommandLine Refuse(const char* format, const std::string& subject = "") {
  CommandLine line;
  line.action = CommandLine::Action::Usage;
  line.errorFormat = format;
  line.errorSubject = subject;
  line.error = store::Fill(format, {subject});
  return line;
}

// Whether `arg` is option `name`, as "--name" or "--name=VALUE".
bool IsOption(const std::string& arg, const std::string& name) {
  return arg.compare(0, name.size(), name) == 0 && (arg.size() == name.size() || arg[name.size()] == '=');
}

// The value of option `name` at `args[i]` (as "--name VALUE" or
// "--name=VALUE"), stepping `i` over a separate value; false when
// `args[i]` is another option or the value is missing.
bool OptionValue(const std::vector<std::string>& args, size_t& i, const std::string& name, std::string& value) {
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
  }
  if (IsOption(arg, name) && arg.size() > name.size()) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

CommandLine Parse(const std::vector<std::string>& args);

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line = Parse(args);
  if (line.action != CommandLine::Action::Usage) return line;
  // Whatever else is wrong, a well-formed language and a data folder
  // anywhere on the line still say how to say so.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string value;
    if (OptionValue(args, i, "--language", value)) {
      if (locale::IsLanguageCode(value)) line.language = value;
    } else if (OptionValue(args, i, "--data", value)) {
      if (!value.empty()) line.dataDir = value;
    }
  }
  return line;
}

namespace {

CommandLine Parse(const std::vector<std::string>& args) {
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
      if (line.fullScreen) return Refuse(locale::N_("--windowed and --fullscreen exclude each other"));
      line.windowed = true;
    } else if (arg == "--fullscreen") {
      if (line.windowed) return Refuse(locale::N_("--windowed and --fullscreen exclude each other"));
      line.fullScreen = true;
    } else if (IsOption(arg, "--data")) {
      std::string dir;
      if (!OptionValue(args, i, "--data", dir) || dir.empty()) return Refuse(locale::N_("--data needs a folder"));
      line.dataDir = dir;
    } else if (IsOption(arg, "--garden")) {
      std::string number;
      if (!OptionValue(args, i, "--garden", number)) {
        return Refuse(locale::N_("--garden needs a number from 1 to 4294967295"));
      }
      line.garden = GardenNumber(number);
      if (line.garden == 0) {
        return Refuse(locale::N_("'%1' is no garden number (1 to 4294967295)"), number);
      }
      if (line.daily) return Refuse(locale::N_("--garden and --daily exclude each other"));
    } else if (IsOption(arg, "--language")) {
      std::string code;
      if (!OptionValue(args, i, "--language", code)) {
        return Refuse(locale::N_("--language needs a language code like de or pt_BR"));
      }
      // A code the game has no catalogue for is only warned about later:
      // English is a fine answer, a typo in the form of the code is not.
      if (!locale::IsLanguageCode(code)) {
        return Refuse(locale::N_("'%1' is no language code (like de or pt_BR)"), code);
      }
      line.language = code;
    } else if (arg == "--daily") {
      if (line.garden != 0) return Refuse(locale::N_("--garden and --daily exclude each other"));
      line.daily = true;
    } else {
      return Refuse(locale::N_("unknown option '%1'"), arg);
    }
  }
  return line;
}

}  // namespace

std::string UsageText(const std::string& program, const CommandLine& line) {
  std::string text = program + ": " + store::Fill(locale::TrUtf8(line.errorFormat), {line.errorSubject}) + "\n";
  return text + store::Fill(locale::TrUtf8("Try '%1 --help' for more information."), {program}) + "\n";
}

std::string HelpText(const std::string& program) {
  const std::string usage =
      store::Fill(locale::TrUtf8("Usage: %1 [--windowed | --fullscreen] [--garden N | --daily] [--data DIR]\n"
                                 "                [--language CODE]\n"),
                  {program});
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
