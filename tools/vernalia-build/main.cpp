// vernalia-build: makes data files of the game from their sources in data/.
//
//   vernalia-build config SOURCE OUT   checks the configuration text and
//                                      enciphers it with the game's key
//   vernalia-build wave SOURCE OUT     synthesises a sound effect from its
//                                      recipe into a canonical WAVE file
//
// Exit status: 0 success, 1 a source is wrong or a file cannot be read or
// written (standard error names the file and every problem), 2 wrong usage.
// Nothing is written when the source is wrong, so the build stops there.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config_build.h"
#include "store/enciphered.h"
#include "store/files.h"
#include "store/keys.h"
#include "wave.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kWrongUsage = 2;

constexpr char kUsage[] =
    "usage:\n"
    "  vernalia-build config SOURCE OUT   check and encipher the configuration\n"
    "  vernalia-build wave SOURCE OUT     synthesise a sound effect\n";

int Fail(const std::string& file, std::string_view reason) {
  std::fprintf(stderr, "vernalia-build: %s: %.*s\n", file.c_str(), static_cast<int>(reason.size()),
               reason.data());
  return kFailure;
}

bool Write(const std::string& path, std::string_view bytes) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  return store::ReplaceFile(path, bytes);
}

int RunConfig(const std::string& source, const std::string& out) {
  std::string text;
  if (!store::ReadFileBytes(source, text)) return Fail(source, "cannot read the file");
  const std::vector<std::string> problems = build_tool::CheckConfigText(text);
  for (const std::string& problem : problems) Fail(source, problem);
  if (!problems.empty()) return kFailure;
  if (!Write(out, store::EncipherFileBytes(text, store::kConfigKey))) return Fail(out, "cannot write the file");
  return kSuccess;
}

int RunWave(const std::string& source, const std::string& out) {
  std::string text, error;
  if (!store::ReadFileBytes(source, text)) return Fail(source, "cannot read the file");
  build_tool::WaveRecipe recipe;
  if (!build_tool::ReadWaveRecipe(text, recipe, error)) return Fail(source, error);
  const std::vector<int16_t> samples = build_tool::Synthesise(recipe);
  if (!Write(out, build_tool::CanonicalWave(samples, recipe.rate))) return Fail(out, "cannot write the file");
  return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() != 3 || (args[0] != "config" && args[0] != "wave")) {
    std::fputs(kUsage, stderr);
    return kWrongUsage;
  }
  return args[0] == "config" ? RunConfig(args[1], args[2]) : RunWave(args[1], args[2]);
}
