// What opening the help costs: laying out a 30 KiB help-like text (styles,
// shadow, breaks, a few pictures) into a 500-pixel-wide box, next to the
// bare measuring of the same words with the same styles through the
// bitmap's MeasureText, one call per word, in the same run. Goal: the
// layout within 1.5 times the bare measuring. Drawing one 500 x 400
// screenful (from the top and from the middle, by pixels) is measured too.
// The layout of a text box starts with no word measured, as the help
// dialog's does; re-laying out the same text in the same box is shown apart.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "graphics/bitmap.h"
#include "graphics/clip_writer.h"
#include "text/scroll_text.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBoxWidth = 500;
constexpr int kBoxHeight = 400;
constexpr size_t kTextBytes = 30 * 1024;

// The help dialog's style: Times new roman 14, green on dark green.
graphics::TextStyle HelpStyle() {
  graphics::TextStyle style = text::AScrollText::DefaultStyle();
  std::snprintf(style.faceName, sizeof style.faceName, "%s", "Times new roman");
  style.pointSize = 14;
  style.flags = 0;
  style.textColor = 0x00FF00;
  style.backColor = 0x001400;
  return style;
}

// A vocabulary with the skew of running prose: a few words very often,
// many rarely.
std::vector<std::string> Vocabulary() {
  const char* common[] = {"the", "a", "of", "to", "and", "in", "is", "you", "it", "that", "on",
                          "with", "as", "for", "are", "be", "by", "or", "when", "this"};
  const char* game[] = {"ball", "balls", "board", "turn", "block", "group", "groups", "score",
                        "cascade", "colour", "clockwise", "counter-clockwise", "button", "mouse",
                        "level", "difficulty", "novice", "expert", "master", "options", "pause",
                        "demonstration", "music", "sound", "top", "ten", "table", "points",
                        "vanishes", "float", "slide", "middle", "column", "empty", "garden"};
  std::vector<std::string> words(std::begin(common), std::end(common));
  words.insert(words.end(), std::begin(game), std::end(game));
  std::mt19937 gen(7);
  for (int i = 0; i < 600; ++i) {
    std::string w;
    const int length = 3 + static_cast<int>(gen() % 9);
    for (int j = 0; j < length; ++j) w += static_cast<char>('a' + gen() % 26);
    if (gen() % 7 == 0) w += ',';
    if (gen() % 11 == 0) w += '.';
    words.push_back(w);
  }
  return words;
}

struct Fixture {
  std::string text;
  fs::path dir;
};

// A folder with two small pictures, made the working folder, and the text.
const Fixture& TheText() {
  static const Fixture fixture = [] {
    Fixture f;
    f.dir = fs::temp_directory_path() / "vernalia_text_bench";
    fs::create_directories(f.dir);
    fs::current_path(f.dir);
    for (const char* name : {"gem.clp", "turn.clp"}) {
      graphics::ClipDescription clip;
      graphics::ClipWriterImage image;
      image.width = 40;
      image.height = 40;
      image.kind = graphics::kClipKindRaw;
      image.pixels.assign(40 * 40 * 3, 0x80);
      clip.images = {image};
      graphics::WriteClipFile(name, clip);
    }
    const std::vector<std::string> words = Vocabulary();
    std::mt19937 gen(11);
    std::string& t = f.text;
    t = "<add_clip_gem_gem.clp><add_clip_turn_turn.clp><center><font_size_20><b>Help</b>"
        "</font_size><br><justify><sh>";
    int sentence = 0;
    while (t.size() < kTextBytes) {
      // Common words often, the rest by a skewed pick.
      const size_t pick = gen() % 3 ? gen() % 55 : 55 + (gen() % 600) * (gen() % 600) / 600;
      const std::string& w = words[pick % words.size()];
      switch (gen() % 60) {
        case 0: t += "<b>" + w + "</b> "; break;
        case 1: t += "<i>" + w + "</i> "; break;
        case 2: t += "<pic_center_gem> "; break;
        default: t += w + " "; break;
      }
      if (++sentence % 90 == 0) t += "<br><pic_up_turn> ";
      if (sentence % 400 == 0) t += "<br><center><b>Another section</b><br><justify>";
    }
    return f;
  }();
  return fixture;
}

struct Measured {
  std::string word;
  graphics::TextStyle style;
};

// The words the layout measures, each with the style it is measured in.
std::vector<Measured> WordsOfTheText() {
  const graphics::TextStyle style = HelpStyle();
  text::AScrollText box(&style, 0, 0, kBoxWidth, kBoxHeight, "", text::kAlignJustify, true, 0);
  box.ParseText(TheText().text, text::kAlignJustify, false);
  std::vector<Measured> out;
  for (const auto& line : box.Lines()) {
    for (const auto& word : line->words) {
      if (!word->picture) out.push_back({word->text, word->style});
    }
  }
  return out;
}

void BM_Layout(benchmark::State& state) {
  const graphics::TextStyle style = HelpStyle();
  const std::string& markup = TheText().text;
  size_t lines = 0;
  for (auto _ : state) {
    text::AScrollText box(&style, 0, 0, kBoxWidth, kBoxHeight, "", text::kAlignJustify, true, 0);
    box.ParseText(markup, text::kAlignJustify, false);
    lines = box.Lines().size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["KiB"] = static_cast<double>(markup.size()) / 1024;
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);

void BM_LayoutAgain(benchmark::State& state) {
  const graphics::TextStyle style = HelpStyle();
  text::AScrollText box(&style, 0, 0, kBoxWidth, kBoxHeight, "", text::kAlignJustify, true, 0);
  box.ParseText(TheText().text, text::kAlignJustify, false);
  for (auto _ : state) {
    box.ParseText(TheText().text, text::kAlignJustify, false);
    benchmark::DoNotOptimize(box.Lines().data());
  }
}
BENCHMARK(BM_LayoutAgain)->Unit(benchmark::kMillisecond);

void BM_BareMeasure(benchmark::State& state) {
  const std::vector<Measured> words = WordsOfTheText();
  graphics::OBitmap bitmap(1, 1);
  for (auto _ : state) {
    int w = 0, h = 0;
    for (const Measured& m : words) {
      graphics::CurrentTextStyle() = m.style;
      bitmap.MeasureText(m.word, w, h);
    }
    benchmark::DoNotOptimize(w + h);
  }
  state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_BareMeasure)->Unit(benchmark::kMillisecond);

void Render(benchmark::State& state, bool middle) {
  const graphics::TextStyle style = HelpStyle();
  text::AScrollText box(&style, 0, 0, kBoxWidth, kBoxHeight, "", text::kAlignJustify, true, 0);
  box.ParseText(TheText().text, text::kAlignJustify, false);
  const int start = middle ? box.TotalTextHeight() / 2 + 7 : 0;
  for (auto _ : state) {
    box.RenderText(start, true);
    benchmark::DoNotOptimize(box.TextBitmap()->Pixels());
  }
}

void BM_RenderScreenful(benchmark::State& state) { Render(state, false); }
BENCHMARK(BM_RenderScreenful)->Unit(benchmark::kMillisecond);

void BM_RenderScreenfulMiddle(benchmark::State& state) { Render(state, true); }
BENCHMARK(BM_RenderScreenfulMiddle)->Unit(benchmark::kMillisecond);

class RatioReporter : public bench::MedianReporter {
 public:
  void PrintRatios() const {
    std::printf("\n%-56s %8s %8s\n", "ratio to the bare measuring", "real", "cpu");
    Ratio("layout, nothing measured yet (goal <= 1.50)", "BM_Layout");
    Ratio("layout again, every word measured before", "BM_LayoutAgain");
    Ratio("drawing one screenful", "BM_RenderScreenful");
  }

 private:
  void Ratio(const char* label, const std::string& name) const {
    const std::string reference = "BM_BareMeasure";
    if (!Has(name) || !Has(reference) || RealTime(reference) <= 0 || CpuTime(reference) <= 0) return;
    std::printf("%-56s %8.2f %8.2f\n", label, RealTime(name) / RealTime(reference),
                CpuTime(name) / CpuTime(reference));
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheText();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(TheText().dir, ec);
  benchmark::Shutdown();
  return 0;
}
