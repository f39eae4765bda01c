// Enciphering, deciphering and inspecting configuration and score texts,
// through the very code the game reads them with.
#include "store_commands.h"

#include <cstdio>
#include <string>

#include "json.h"
#include "store/config.h"
#include "store/enciphered.h"
#include "store/files.h"
#include "store/scores.h"

namespace data_tool {
namespace {

// Only the first eight characters of a key take part; fewer would leave the
// cipher a key the game never uses.
bool CheckKey(std::string_view key) { return key.size() >= 8; }

// Runs four commands that share one course: check the argument count and the key, read the whole
// input into memory, convert it with the store library, then write a file or print one JSON line.
// Wrong usage is reported before any file is opened. Each command returns the exit status that
// WrongUsage or Fail hands back after writing its message to standard error, which keeps standard
// output for the JSON.
constexpr char kBadKey[] = "KEY needs at least eight characters";
// DecipherFileBytes answers only yes or no, so one message has to cover both causes.
constexpr char kDamaged[] = "damaged file or wrong key (length or checksum check failed)";

void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

int RunEncipher(Args args) {
  if (args.size() != 3) return WrongUsage("encipher takes KEY IN OUT");
  if (!CheckKey(args[0])) return WrongUsage(kBadKey);
  const std::string in(args[1]), out(args[2]);
  std::string plain;
  if (!store::ReadFileBytes(in, plain)) return Fail(in, "cannot read the file");
  if (!store::WriteEncipheredFile(out, plain, args[0])) return Fail(out, "cannot write the file");
  return kSuccess;
}

int RunDecipher(Args args) {
  if (args.size() != 3) return WrongUsage("decipher takes KEY IN OUT");
  if (!CheckKey(args[0])) return WrongUsage(kBadKey);
  const std::string in(args[1]), out(args[2]);
  std::string file, plain;
  if (!store::ReadFileBytes(in, file)) return Fail(in, "cannot read the file");
  // Gives a very short file its own reason instead of the damage message.
  if (file.size() < 4) return Fail(in, "too short for an enciphered file");
  if (!store::DecipherFileBytes(file, plain, args[0])) return Fail(in, kDamaged);
  // Reached only after the checks have passed, so a wrong key leaves an existing OUT as it was.
  if (!store::ReplaceFile(out, plain)) return Fail(out, "cannot write the file");
  return kSuccess;
}

int RunConfig(Args args) {
  std::string_view key;
  // --key counts only as the first argument: "FILE --key KEY" leaves three arguments and ends in
  // the usage message.
  if (!args.empty() && args[0] == "--key") {
    if (args.size() < 2) return WrongUsage("--key needs a KEY");
    key = args[1];
    if (!CheckKey(key)) return WrongUsage(kBadKey);
    args = args.subspan(2);
  }
  if (args.size() != 1) return WrongUsage("config takes [--key KEY] FILE");
  const std::string path(args[0]);
  std::string text;
  if (!store::ReadFileBytes(path, text)) return Fail(path, "cannot read the file");
  // Empty means that no key was given, since CheckKey has refused anything under eight characters.
  if (!key.empty()) {
    std::string plain;
    if (!store::DecipherFileBytes(text, plain, key)) return Fail(path, kDamaged);
    text = std::move(plain);
  }

  store::OConfig config;
  const bool ok = config.ParseText(text);
  std::string line = ok ? "{\"ok\": true, \"entries\": [" : "{\"ok\": false, \"entries\": [";
  bool first = true;
  for (const auto& [entryKey, value] : config.GetEntries()) {
    if (!first) line += ", ";
    first = false;
    line.append("[").append(JsonString(entryKey)).append(", ").append(JsonString(value)).append("]");
  }
  // "text" is the configuration written out again from what was parsed, not a copy of the file's
  // bytes.
  line += "], \"text\": " + JsonString(config.WriteText()) + "}";
  // What was read before the error still comes out: it shows where to look.
  PrintLine(line);
  if (!ok) {
    return Fail(path, "syntax error after " + std::to_string(config.GetEntries().size()) +
                          " entries; the text is not a whole configuration");
  }
  return kSuccess;
}

int RunScores(Args args) {
  if (args.size() != 1) return WrongUsage("scores takes FILE");
  const std::string path(args[0]);
  std::string text;
  if (!store::ReadFileBytes(path, text)) return Fail(path, "cannot read the file");

  store::TScoresTable table;
  // Nothing is judged here and the JSON has no "ok" field: the command prints the rows the table
  // holds and succeeds once the file was read.
  table.ReadRows(text);
  std::string line = "{\"best\": [";
  bool first = true;
  for (const auto& [score, rec] : table.Best()) {
    if (!first) line += ", ";
    first = false;
    // Readers go by position: the score as a bare number, then date, name and code as strings.
    line.append("[").append(std::to_string(score)).append(", ").append(JsonString(rec.date)).append(", ");
    line.append(JsonString(rec.name)).append(", ").append(JsonString(rec.code)).append("]");
  }
  line += "], \"text\": " + JsonString(table.WriteRows()) + "}";
  PrintLine(line);
  return kSuccess;
}

}  // namespace data_tool
