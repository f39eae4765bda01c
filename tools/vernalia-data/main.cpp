// vernalia-data: a command-line tool for the people who build or inspect the
// game's data files, and for the data build itself. It reads and writes
// everything through the game's own libraries, so what it writes the game
// reads, and what it reports is what the game sees.
//
// Exit status: 0 success, 1 a file could not be read, checked or written
// (one line on standard error names the file and the reason), 2 wrong usage.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "clip_commands.h"
#include "layout_command.h"
#include "store_commands.h"
#include "tool.h"

namespace data_tool {
namespace {

struct Command {
  std::string_view name;
  int (*run)(Args args);
};

constexpr Command kCommands[] = {
    {"encipher", RunEncipher},
    {"decipher", RunDecipher},
    {"config", RunConfig},
    {"scores", RunScores},
    {"clip", RunClip},
    {"layout", RunLayout},
};

constexpr char kUsage[] =
    "usage:\n"
    "  vernalia-data encipher KEY IN OUT     write IN's bytes as an enciphered file\n"
    "  vernalia-data decipher KEY IN OUT     write the plaintext of an enciphered file\n"
    "  vernalia-data config [--key KEY] FILE print a configuration text as JSON\n"
    "  vernalia-data scores FILE             print a score table text as JSON\n"
    "  vernalia-data clip FILE [--export DIR] describe a clip file as JSON, export its images\n"
    "  vernalia-data layout --width W [--size PT] [--bold] [--align CODE] [--key KEY] FILE\n"
    "                [--render OUT.png --height H]  lay out a marked-up text as JSON, draw it\n"
    "KEY has at least eight characters; only the first eight take part.\n";

}  // namespace

int Fail(std::string_view file, std::string_view reason) {
  std::fprintf(stderr, "vernalia-data: %.*s: %.*s\n", static_cast<int>(file.size()), file.data(),
               static_cast<int>(reason.size()), reason.data());
  return kFailure;
}

int WrongUsage(std::string_view reason) {
  std::fprintf(stderr, "vernalia-data: %.*s\n%s", static_cast<int>(reason.size()), reason.data(),
               kUsage);
  return kWrongUsage;
}

}  // namespace data_tool

int main(int argc, char** argv) {
  using namespace data_tool;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return WrongUsage("no command given");
  for (const Command& command : kCommands) {
    if (args[0] == command.name) return command.run(Args(args).subspan(1));
  }
  return WrongUsage("unknown command '" + std::string(args[0]) + "'");
}
