// vernalia-sim: runs boards without a window, to check rules by replaying
// hand-made boards and to tune the game's configuration by letting a bot
// play many games. Boards run on the headless backend with small sprites
// made in memory, through the same code the game plays with.
//
// Exit status: 0 success, 1 a file could not be read or is malformed (one
// line on standard error names the file and the reason), 2 wrong usage.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "demo_games.h"
#include "harness.h"
#include "play.h"
#include "replay.h"
#include "store/config.h"
#include "store/enciphered.h"
#include "store/files.h"

namespace {

// Turns a command line into one run of replay, play or demo. The first argument picks a function
// from a table, and that function reads its own arguments, loads its file, runs the boards through
// the sim library and returns the exit status. Results go to standard output as JSON lines, while
// complaints go to standard error through helpers that also return the matching status, so a
// command can report and end in one statement.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kWrongUsage = 2;

using Args = std::vector<std::string_view>;

constexpr char kUsage[] =
    "usage:\n"
    "  vernalia-sim replay FILE\n"
    "      FILE: a configuration text with a group 'board' (width, height, colors,\n"
    "      linelen, start_s, delta_s, cells=[...], moves=\"cw 0 ccw 5 ...\"); prints\n"
    "      one JSON line per move: cells, score, passes, stuck\n"
    "  vernalia-sim play --config FILE [--key KEY] --difficulty novice|expert|master\n"
    "                    --games N --seed S [--bot demo|greedy|plan2] [--history]\n"
    "      plays N games (game i deals with the clock at S + i) and prints one JSON\n"
    "      line: how the games ended, scores, turns, the share of positions where a\n"
    "      single turn scores, collapse passes per turn, the\n"
    "      longest cascade (passes after one turn), board ticks, wall seconds and\n"
    "      the speed-up over playing them on screen; with --history, the turns of\n"
    "      the longest game and the bytes its undo history held at its end\n"
    "  vernalia-sim demo --config FILE [--key KEY] --difficulty novice|expert|master\n"
    "                    --games N --seed S\n"
    "      lets the demonstration board play N games by itself (game i deals with\n"
    "      the clock at S + i) and prints one JSON line: how many ended on a board\n"
    "      judged stuck, turns per game, turns that undid the one before, ticks\n"
    "KEY deciphers an enciphered FILE (the game's is Tox847Len).\n";

// The views need not end in a null character, so each is printed with its length, which printf
// wants as an int.
int Fail(std::string_view file, std::string_view reason) {
  std::fprintf(stderr, "vernalia-sim: %.*s: %.*s\n", static_cast<int>(file.size()), file.data(),
               static_cast<int>(reason.size()), reason.data());
  return kFailure;
}

int WrongUsage(std::string_view reason) {
  std::fprintf(stderr, "vernalia-sim: %.*s\n%s", static_cast<int>(reason.size()), reason.data(), kUsage);
  return kWrongUsage;
}

// The flush after each line lets a program reading through a pipe see a result as soon as it is
// printed, not when the buffer fills.
void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The whole text must be the number: "12x" stops short of the end, and empty text, a leading space
// or plus sign, or a value too large for T is refused too. For an unsigned T so is "-1". On
// failure the value may still hold its old content, so check the result first.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Reads (and with a key deciphers) the configuration; false after saying
// why on standard error.
bool ReadConfig(const std::string& path, const std::string& key, store::OConfig& config) {
  std::string text;
  if (!store::ReadFileBytes(path, text)) {
    Fail(path, "cannot read the file");
    return false;
  }
  // Without a key the file is taken as plain text.
  if (!key.empty()) {
    std::string plain;
    if (!store::DecipherFileBytes(text, plain, key)) {
      Fail(path, "damaged file or wrong key (length or checksum check failed)");
      return false;
    }
    text = std::move(plain);
  }
  if (!config.ParseText(text)) {
    // The game reads such a file too, keeping the keys before the error.
    std::fprintf(stderr, "vernalia-sim: %s: warning: syntax error; only the keys before it are read\n",
                 path.c_str());
  }
  // A syntax error still counts as success here, so a key lost to it shows only when something
  // needs it, as when the demo's board settings are checked.
  return true;
}

int RunReplayCommand(const Args& args) {
  if (args.size() != 1) return WrongUsage("replay takes FILE");
  const std::string path(args[0]);
  std::string text;
  if (!store::ReadFileBytes(path, text)) return Fail(path, "cannot read the file");
  sim::ReplayScript script;
  std::string error;
  if (!sim::ParseReplay(text, script, error)) return Fail(path, error);
  sim::BoardHarness harness(sim::kReplayCellSize, sim::kReplayCellSize);
  if (!harness.ok()) return Fail(path, "the in-memory sprites could not be made");
  // Each result is printed as it is handed over, so lines from before a failure stay on standard
  // output although the command then ends with status 1.
  const bool ok = sim::RunReplay(
      harness, script, [](const sim::MoveResult& result) { PrintLine(sim::MoveResultJson(result)); }, error);
  return ok ? kSuccess : Fail(path, error);
}

// What play and demo share: a configuration, a difficulty, how many games
// from which seed; play adds its bot and --history.
struct GamesArgs {
  // The numbers are kept as text until all options are read. An option left out is then an empty
  // string, which the same checks refuse as a malformed one.
  std::string configPath, key, difficulty, games, seed, bot = "demo";
  bool history = false;
  std::string prefix;  // "xgenericex_" + difficulty, once checked
  int gameCount = 1;
  uint64_t seedValue = 0;
};

// Reads the options of `command`; a status to end with when they are
// wrong, or -1 to go on.
int ReadGamesArgs(const Args& args, std::string_view command, bool withBot, GamesArgs& out) {
  // Options come in pairs of name and value, hence the step of two. When an option is repeated,
  // the last value wins.
  for (size_t i = 0; i < args.size(); i += 2) {
    if (withBot && args[i] == "--history") {
      out.history = true;
      // This option has no value, so one step back and the loop's two make one step on. At index 0
      // the unsigned index wraps round and the += 2 brings it to 1, which is well defined.
      --i;
      continue;
    }
    if (i + 1 >= args.size()) return WrongUsage(std::string(args[i]) + " needs a value");
    const std::string value(args[i + 1]);
    if (args[i] == "--config") {
      out.configPath = value;
    } else if (args[i] == "--key") {
      out.key = value;
    } else if (args[i] == "--difficulty") {
      out.difficulty = value;
    } else if (args[i] == "--games") {
      out.games = value;
    } else if (args[i] == "--seed") {
      out.seed = value;
    } else if (withBot && args[i] == "--bot") {
      out.bot = value;
    } else {
      return WrongUsage("unknown option '" + std::string(args[i]) + "'");
    }
  }
  if (out.configPath.empty()) return WrongUsage(std::string(command) + " needs --config FILE");
  if (out.difficulty != "novice" && out.difficulty != "expert" && out.difficulty != "master") {
    return WrongUsage("--difficulty must be novice, expert or master");
  }
  out.prefix = "xgenericex_" + out.difficulty;
  // Both --games and --seed are required, since empty text does not parse. A seed of 0 is allowed,
  // 0 games are not.
  if (!ParseNumber(out.games, out.gameCount) || out.gameCount < 1) {
    return WrongUsage("--games needs a whole number of at least 1");
  }
  if (!ParseNumber(out.seed, out.seedValue)) return WrongUsage("--seed needs a whole number of 0 or more");
  if (withBot && out.bot != "demo" && out.bot != "greedy" && out.bot != "plan2") {
    return WrongUsage("--bot must be demo, greedy or plan2");
  }
  // Checked only when a key was given, and before any file is opened, so a short key ends as wrong
  // usage and not as a damaged file.
  if (!out.key.empty() && out.key.size() < 8) return WrongUsage("KEY needs at least eight characters");
  // No exit status is negative, so callers can tell this from a status to return.
  return -1;
}

int RunPlayCommand(const Args& args) {
  GamesArgs read;
  if (const int status = ReadGamesArgs(args, "play", true, read); status >= 0) return status;
  sim::PlayOptions options;
  options.prefix = read.prefix;
  options.history = read.history;
  options.games = read.gameCount;
  options.seed = read.seedValue;
  // The name was checked already, so anything else here is "demo", which leaves the bot at the
  // default in PlayOptions.
  if (read.bot == "greedy") options.bot = sim::Bot::Greedy;
  if (read.bot == "plan2") options.bot = sim::Bot::Plan2;
  store::OConfig config;
  // ReadConfig has already printed the reason, so only the status is returned.
  if (!ReadConfig(read.configPath, read.key, config)) return kFailure;
  sim::PlayStats stats;
  std::string error;
  if (!sim::RunPlay(config, options, stats, error)) return Fail(read.configPath, error);
  PrintLine(sim::PlayStatsJson(options, stats));
  return kSuccess;
}

int RunDemoCommand(const Args& args) {
  GamesArgs read;
  // With withBot false, --bot and --history are refused for this command.
  if (const int status = ReadGamesArgs(args, "demo", false, read); status >= 0) return status;
  sim::DemoOptions options;
  options.prefix = read.prefix;
  options.games = read.gameCount;
  options.seed = read.seedValue;
  store::OConfig config;
  if (!ReadConfig(read.configPath, read.key, config)) return kFailure;
  sim::DemoStats stats;
  std::string error;
  if (!sim::RunDemoGames(config, options, stats, error)) return Fail(read.configPath, error);
  PrintLine(sim::DemoStatsJson(options, stats));
  return kSuccess;
}

struct Command {
  std::string_view name;
  int (*run)(const Args& args);
};

// A new command needs a row here, and its text in kUsage, which is written by hand.
constexpr Command kCommands[] = {
    {"replay", RunReplayCommand},
    {"play", RunPlayCommand},
    {"demo", RunDemoCommand},
};

}  // namespace

int main(int argc, char** argv) {
  // The program's own name is left out. The views point into argv, which lasts as long as the
  // process.
  const Args args(argv + 1, argv + argc);
  if (args.empty()) return WrongUsage("no command given");
  for (const Command& command : kCommands) {
    // The command's name is dropped, so each function finds its own first argument at index 0.
    if (args[0] == command.name) return command.run(Args(args.begin() + 1, args.end()));
  }
  return WrongUsage("unknown command '" + std::string(args[0]) + "'");
}
