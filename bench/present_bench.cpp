// Presenting frames on the real SDL backend: run under a display (Xvfb
// will do). A typical frame of the game changes a few sprite-sized
// rectangles; the benchmark copies them from an 800x600 back buffer to the
// window and presents, next to a full-picture copy and present.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/window.h"
#include "graphics/bitmap.h"
#include "platform/platform.h"

namespace {

class BenchWindow : public OWindow {
 public:
  bool OnCreate() override { return true; }
};

BenchWindow& Window() {
  static BenchWindow window;
  static bool created = [] {
    if (!window.Create("Vernalia bench", "OMainWindow", 800, 600, 1)) return false;
    window.Show();
    return true;
  }();
  (void)created;
  return window;
}

graphics::OBitmap& Back() {
  static graphics::OBitmap back(800, 600);
  static bool painted = [] {
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) back.SetPixel(x, y, (x * 7 + y * 13) & 0xFFFFFF);
    }
    return true;
  }();
  (void)painted;
  return back;
}

void PumpEvents() {
  platform::Event e;
  while (platform::PollEvent(e)) {
  }
}

void BM_PresentFewRects(benchmark::State& state) {
  BenchWindow& window = Window();
  graphics::OBitmap& back = Back();
  const graphics::Rect rects[] = {
      {100, 100, 164, 164}, {300, 200, 344, 244}, {500, 420, 556, 476}, {60, 20, 260, 60}};
  for (auto _ : state) {
    for (const auto& r : rects) window.BlitBitmap(&back, 0, 0, &r);
    platform::Present();
    PumpEvents();
  }
}
BENCHMARK(BM_PresentFewRects)->Unit(benchmark::kMicrosecond);

void BM_PresentWholePicture(benchmark::State& state) {
  BenchWindow& window = Window();
  graphics::OBitmap& back = Back();
  for (auto _ : state) {
    window.BlitBitmap(&back, 0, 0);
    platform::Present();
    PumpEvents();
  }
}
BENCHMARK(BM_PresentWholePicture)->Unit(benchmark::kMicrosecond);

void BM_MemcpyWholePicture(benchmark::State& state) {
  std::vector<uint32_t> a(800 * 600, 1);
  std::vector<uint32_t> b(800 * 600, 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyWholePicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
