// How long the game takes to start, measured in one run against the bare
// cost of its data: reading and decoding every clip file, the configuration,
// the help text, the sound effects and the music files. The window and the
// screen are the headless backend's, so the figures leave out the display
// connection; the rest of start-up (the screen set, the dialogs, the first
// frame, the hand-over from the intro to a dealt board) is all in.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "bench/median_reporter.h"
#include "game/battlefield.h"
#include "graphics/clip.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "store/config.h"
#include "store/enciphered.h"
#include "store/files.h"
#include "store/keys.h"

namespace {

namespace fs = std::filesystem;

bool EnterData() {
  static const bool ready = [] {
    std::error_code error;
    fs::current_path(VERNALIA_BENCH_DATA, error);
    if (error || !fs::is_regular_file("vernalia.cfg")) return false;
    const fs::path home = fs::temp_directory_path() / "vernalia_startup_bench";
    fs::remove_all(home, error);
    fs::create_directories(home, error);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    return true;
  }();
  return ready;
}

void BM_BareDataLoad(benchmark::State& state) {
  if (!EnterData()) {
    state.SkipWithError("no data tree");
    return;
  }
  for (auto _ : state) {
    size_t frames = 0;
    for (const auto& entry : fs::recursive_directory_iterator("clp")) {
      if (entry.path().extension() != ".clp") continue;
      graphics::OClip clip;
      clip.Load(entry.path());
      frames += clip.frames.size() + clip.sequences.size();
    }
    std::string text;
    store::ReadEncipheredFile("vernalia.cfg", text, store::kConfigKey);
    store::OConfig config;
    config.ParseText(text);
    store::ReadEncipheredFile("Vernalia.hhh", text, store::kHelpKey);
    for (const char* folder : {"wav", "music"}) {
      std::error_code error;
      for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string bytes;
        store::ReadFileBytes(it->path(), bytes);
        benchmark::DoNotOptimize(bytes.data());
      }
    }
    benchmark::DoNotOptimize(frames);
  }
}
BENCHMARK(BM_BareDataLoad)->Unit(benchmark::kMillisecond);

// Ends a started game as closing the window does.
void Finish(OMainWindow& window) {
  window.closeConfirmed = true;
  window.Close();
  window.Run();
}

void BM_ToFirstIntroFrame(benchmark::State& state) {
  if (!EnterData()) {
    state.SkipWithError("no data tree");
    return;
  }
  for (auto _ : state) {
    headless::Reset();
    OMainWindow window;
    window.SetTickPeriod(30);
    window.Create("Vernalia", "OMainWindow", 800, 600, 1);
    window.Show();
    state.PauseTiming();
    Finish(window);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ToFirstIntroFrame)->Unit(benchmark::kMillisecond);

// From the intro's end (a key) to the game screen shown with a new board
// dealt and drawn on its first tick.
void BM_IntroToGameScreen(benchmark::State& state) {
  if (!EnterData()) {
    state.SkipWithError("no data tree");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    headless::Reset();
    OMainWindow window;
    window.SetTickPeriod(30);
    window.Create("Vernalia", "OMainWindow", 800, 600, 1);
    window.Show();
    state.ResumeTiming();
    window.OnKeyDown(platform::kKeySpace, 0);
    headless::AdvanceTime(30);
    window.OnTick(30);
    state.PauseTiming();
    if (!window.gameScreen->Board()) state.SkipWithError("no board dealt");
    Finish(window);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_IntroToGameScreen)->Unit(benchmark::kMillisecond);

class RatioReporter : public bench::MedianReporter {
 public:
  void PrintRatios() const {
    const char* bare = "BM_BareDataLoad";
    const char* first = "BM_ToFirstIntroFrame";
    const char* handOver = "BM_IntroToGameScreen";
    if (!Has(bare) || !Has(first) || !Has(handOver) || RealTime(bare) <= 0 || CpuTime(bare) <= 0) return;
    // Processor time is the steadier figure on a shared machine.
    std::printf("\n%-50s %8s %8s\n", "", "real", "cpu");
    std::printf("%-50s %8.2f %8.2f\n", "first intro frame / bare data load",
                RealTime(first) / RealTime(bare), CpuTime(first) / CpuTime(bare));
    std::printf("%-50s %8.2f %8.2f\n", "(first frame + hand-over) / bare data load",
                (RealTime(first) + RealTime(handOver)) / RealTime(bare),
                (CpuTime(first) + CpuTime(handOver)) / CpuTime(bare));
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
