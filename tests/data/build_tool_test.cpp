// The data build's own checks and synthesis: the configuration text is
// refused for every value that would hang, crash or misplace the game, and
// the sound effects come out at the length, level and layout asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "config_build.h"
#include "store/files.h"
#include "wave.h"

namespace {

// Takes the shipped configuration text, spoils it in one spot and looks for the expected phrase
// among the problems that CheckConfigText returns, so the cases depend on what
// data/vernalia.cfg.txt holds. ShippedConfig reads the file again on each call, which keeps one
// case's edit out of the next. The wave tests need no files: recipes written inline go through
// ReadWaveRecipe and then Synthesise, and the bytes of CanonicalWave are compared with a header
// spelled out by hand.
std::string ShippedConfig() {
  std::string text;
  EXPECT_TRUE(store::ReadFileBytes(std::filesystem::path(VERNALIA_SOURCE_DIR) / "data/vernalia.cfg.txt", text));
  return text;
}

// The shipped text with the first occurrence of `from` replaced.
std::string Edited(const std::string& from, const std::string& to) {
  std::string text = ShippedConfig();
  // Only the first hit changes, so an edit of a key that several groups share shows up under the
  // group that comes first, here xgenericex_novice.
  const size_t at = text.find(from);
  // EXPECT_NE reports a stale `from` but does not stop, so the check below is still needed:
  // replace throws when given npos.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A substring of any one problem is enough: a case can pin a whole message or just a key, and
// further problems in the list do not matter.
bool Mentions(const std::vector<std::string>& problems, const std::string& part) {
  return std::any_of(problems.begin(), problems.end(),
                     [&](const std::string& p) { return p.find(part) != std::string::npos; });
}

TEST(ConfigCheck, AcceptsTheShippedText) {
  const std::vector<std::string> problems = build_tool::CheckConfigText(ShippedConfig());
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

struct BadConfig {
  const char* from;
  const char* to;
  const char* problem;
};

TEST(ConfigCheck, NamesEveryHarmfulValue) {
  // The expected edges follow from the shipped board and move with it: with cells of 44, left=100
  // reaches 100 + 12 * 44 = 628 and top=60 reaches 60 + 11 * 44 = 544. The misspelt gridhieght has
  // two rows because it must raise two problems, an unknown key and a missing one.
  const BadConfig cases[] = {
      {"colors=8", "colors=2", "xgenericex_novice.colors: 2 is outside"},
      {"colors=8", "colors=10", "xgenericex_novice.colors: 10 is outside"},
      {"linelen=3", "linelen=1", "xgenericex_novice.linelen"},
      {"left=68", "left=100", "the board reaches x 628"},
      {"left=68", "left=50", "xgenericex_novice.left: 50 is outside"},
      {"top=48", "top=60", "the board reaches y 544"},
      {"top=48", "top=8", "xgenericex_novice.top"},
      {"gridwidth=44", "gridwidth=0", "xgenericex_novice.gridwidth"},
      {"\tdelda_ls=0\n", "", "xgenericex_novice.delda_ls: missing"},
      {"gridheight=44", "gridhieght=44", "xgenericex_novice.gridhieght: not a key"},
      {"gridheight=44", "gridhieght=44", "xgenericex_novice.gridheight: missing"},
      {"start_s=10", "start_s=0", "xgenericex_novice.start_s"},
      {"collectionsize=1", "collectionsize=0", "xgenericex_novice.collectionsize"},
      {"prompts=0", "prompts=3", "xgenericex_novice.prompts"},
      {"effectgroup=1", "effectgroup=2", "effectgroup: 2 is outside"},
      {"\tbonusrisk=0\n", "", "xgenericex_novice.bonusrisk: missing"},
      {"// Vernalia", "// Vernalia\r", "carriage return"},
      {"// Vernalia", "// Vern\xc3\xa4lia", "outside ASCII"},
  };
  for (const BadConfig& c : cases) {
    const std::vector<std::string> problems = build_tool::CheckConfigText(Edited(c.from, c.to));
    EXPECT_TRUE(Mentions(problems, c.problem)) << c.from << " -> " << c.to << ": wanted [" << c.problem << "]";
  }
  // Groups of two with only three colours in play.
  std::string pairs = Edited("linelen=3", "linelen=2");
  // Edited starts from the file each time, so the second change is made on its result. The 8 is
  // the length of the text being replaced.
  pairs.replace(pairs.find("colors=8"), 8, "colors=4");
  EXPECT_TRUE(Mentions(build_tool::CheckConfigText(pairs), "groups of 2 need colors of at least 5"));

  std::string text = ShippedConfig();
  text.pop_back();
  EXPECT_TRUE(Mentions(build_tool::CheckConfigText(text), "must end with a line feed"));
  // Empty text must not pass as having nothing wrong: keys are still asked for, down to those of
  // xgenericex_master.
  EXPECT_TRUE(Mentions(build_tool::CheckConfigText(""), "xgenericex_master.colors: missing"));
}

// No rate is given, so the test below also pins the default of 44100.
constexpr char kRecipe[] =
    "duration_ms=100\npeak_db=-6\nfade_ms=5\n"
    "noise1 = {\ngain=1\ncenter_hz=2000\nq=1\ndecay_ms=5\n}\n"
    "partial1 = {\nfreq_hz=1000\ngain=0.5\nattack_ms=1\ndecay_ms=30\ndelay_ms=20\n}\n";

TEST(WaveRecipe, SynthesisesToTheAskedLengthAndPeak) {
  build_tool::WaveRecipe recipe;
  std::string error;
  ASSERT_TRUE(build_tool::ReadWaveRecipe(kRecipe, recipe, error)) << error;
  EXPECT_EQ(recipe.rate, 44100);
  ASSERT_EQ(recipe.noises.size(), 1u);
  ASSERT_EQ(recipe.partials.size(), 1u);
  EXPECT_DOUBLE_EQ(recipe.partials[0].envelope.delayMs, 20);

  const std::vector<int16_t> samples = build_tool::Synthesise(recipe);
  // 100 ms at 44100 samples a second is 4410 samples.
  ASSERT_EQ(samples.size(), 4410u);
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // A peak of -6 dB is about 32767 * 0.501 = 16422; the tolerance of 0.01 dB allows roughly 19
  // steps either way.
  EXPECT_NEAR(20 * std::log10(peak / 32767.0), -6, 0.01);
  // Faded to silence at both ends.
  EXPECT_LT(std::abs(samples.front()), 50);
  EXPECT_LT(std::abs(samples.back()), 50);
  // The same recipe always gives the same sound.
  EXPECT_EQ(samples, build_tool::Synthesise(recipe));
}

TEST(WaveRecipe, RefusesUnusableRecipes) {
  // Each text is paired with the part its error must name. In the fade_ms row two fades of 5 ms do
  // not fit into 8 ms; the last row differs from a usable recipe by lacking the final line feed.
  const std::pair<std::string, const char*> cases[] = {
      {"peak_db=-3\npartial1 = {\nfreq_hz=440\ngain=1\ndecay_ms=5\n}\n", "duration_ms: missing"},
      {"duration_ms=50\n", "no noise1 or partial1"},
      {"duration_ms=50\npartial1 = {\nfreq_hz=30000\ngain=1\ndecay_ms=5\n}\n", "partial1.freq_hz"},
      {"duration_ms=50\npartial1 = {\nfreq_hz=440\ngain=1\n}\n", "partial1.decay_ms: missing"},
      {"duration_ms=50\nnoise1 = {\ngain=1\ndecay_ms=5\n}\n", "noise1.center_hz: missing"},
      {"duration_ms=8\nfade_ms=5\npartial1 = {\nfreq_hz=440\ngain=1\ndecay_ms=5\n}\n", "fade_ms"},
      {"duration_ms=50\npeak_db=3\npartial1 = {\nfreq_hz=440\ngain=1\ndecay_ms=5\n}\n", "peak_db"},
      {"duration_ms=50\npartial1 = {\nfreq_hz=440\ngain=1\ndecay_ms=5\n}", "syntax error"},
  };
  for (const auto& [text, part] : cases) {
    build_tool::WaveRecipe recipe;
    std::string error;
    EXPECT_FALSE(build_tool::ReadWaveRecipe(text, recipe, error)) << text;
    EXPECT_NE(error.find(part), std::string::npos) << "[" << error << "] lacks [" << part << "]";
  }
}

TEST(WaveFile, IsTheCanonicalLayout) {
  const std::vector<int16_t> samples{0, 1, -1, 32767, -32768};
  const std::string b = build_tool::CanonicalWave(samples, 22050);
  // Numbers are stored low byte first: the RIFF size is 0x2E = 36 + 10, the rate 0x5622 = 22050,
  // the bytes per second 0xAC44 = 22050 * 2, and the data length 10 for five samples of two bytes.
  // The explicit 44 is needed because the text holds zero bytes, at which a plain literal would
  // end.
  const std::string header("RIFF\x2E\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0data\x0A\0\0\0",
                           44);
  EXPECT_EQ(b.substr(0, 44), header);
  // The samples cover both extremes and the sign: -1 becomes FF FF, 32767 becomes FF 7F and -32768
  // becomes 00 80.
  EXPECT_EQ(b.substr(44), std::string("\0\0\x01\0\xFF\xFF\xFF\x7F\0\x80", 10));
}

}  // namespace
