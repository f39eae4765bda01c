// One panel tick of a game-like scene: an 800x600 panel with a background
// picture and 150 soft-edged 44x44 sprites (transparency planes), 4 of
// them gliding along paths and 10 animating every tick; the rest stand
// still, as most of a board does. Measured in both drawing modes, the whole
// tick included (motion, animation, repaint and the copy to the window's
// picture), on the headless backend. Each figure is also reported as a
// multiple of memcpy of one full 800x600 frame (1,440,000 bytes), timed
// next to every tick in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/window.h"
#include "graphics/clip.h"
#include "graphics/clip_writer.h"
#include "platform/headless.h"

namespace {

using graphics::ClipWriterImage;
using graphics::ClipDescription;
using graphics::OClip;
using graphics::PointSpeed;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 3;
constexpr int kSprites = 150;
constexpr int kMoving = 4;
constexpr int kAnimating = 10;
constexpr int kSpriteSize = 44;

class BenchWindow : public OWindow {
 public:
  bool OnCreate() override { return true; }
};

// Sends each glider round its rectangle (up and left of its home) again
// when it gets home.
class Scene : public engine::OEngine {
 public:
  explicit Scene(OWindow* owner) : OEngine(owner, 0, 0, kWidth, kHeight) {}
  void OnClipPathEnd(OClip* clip, PointSpeed point) override { AppendLoop(*clip, point.x, point.y); }

  static void AppendLoop(OClip& clip, double x, double y) {
    const PointSpeed loop[] = {{x - 300, y, 0, 0, 6},
                               {x - 300, y - 200, 0, 0, 6},
                               {x, y - 200, 0, 0, 6},
                               {x, y, 0, 0, 6}};
    clip.AppendPath(loop, false);
  }
};

ClipWriterImage Image(int w, int h, bool plane, uint32_t seed) {
  ClipWriterImage image;
  image.width = w;
  image.height = h;
  image.kind = plane ? graphics::kClipKindRawPlane : graphics::kClipKindRaw;
  const double r = w / 2.0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.pixels.push_back(static_cast<uint8_t>(x * 5 + seed * 40));
      image.pixels.push_back(static_cast<uint8_t>(y * 3 + seed * 70));
      image.pixels.push_back(static_cast<uint8_t>((x ^ y) + seed * 20));
      if (plane) {
        // A disc with a soft rim, as the game's balls look.
        const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) - (r - 4);
        image.plane.push_back(static_cast<uint8_t>(std::clamp(d * 64.0, 0.0, 255.0)));
      }
    }
  }
  return image;
}

std::unique_ptr<OClip> Load(const ClipDescription& description) {
  std::vector<uint8_t> bytes;
  auto clip = std::make_unique<OClip>();
  if (!graphics::BuildClipBytes(description, bytes) || !clip->LoadFromMemory(bytes)) return nullptr;
  return clip;
}

struct Fixture {
  BenchWindow window;
  std::unique_ptr<Scene> scene;
  std::unique_ptr<OClip> background;
  std::unique_ptr<OClip> sprite;  // three frames, shared by every sprite
  engine::OEngine* current = nullptr;
};

Fixture& Build(int mode) {
  static Fixture f;
  static bool made = false;
  if (!made) {
    made = true;
    headless::Reset();
    f.window.SetTickPeriod(30);
    f.window.Create("Vernalia bench", "OMainWindow", kWidth, kHeight, 1);

    ClipDescription bg;
    bg.images.push_back(Image(kWidth, kHeight, false, 1));
    bg.sequences.push_back({{0, 0, 0, -2, 0, 0, 0}});
    f.background = Load(bg);

    ClipDescription ball;
    for (uint32_t i = 0; i < 3; ++i) {
      ball.images.push_back(Image(kSpriteSize, kSpriteSize, true, 2 + i));
      ball.sequences.resize(1);
      ball.sequences[0].push_back({0, 0, static_cast<int32_t>(i), -2, 0, 0, 0});
    }
    f.sprite = Load(ball);
  }

  // A fresh scene for each mode, so each starts from the same picture.
  f.scene = std::make_unique<Scene>(&f.window);
  f.scene->drawingMode = mode;
  auto bg = std::make_unique<OClip>(*f.background, 0);
  bg->z = 10000;
  f.scene->AddClip(std::move(bg));
  std::mt19937 gen(11);
  for (int i = 0; i < kSprites; ++i) {
    auto s = std::make_unique<OClip>(*f.sprite, 0);
    // A board-like grid of 15 x 10 cells with some jitter.
    s->x = 40 + (i % 15) * 48 + static_cast<int>(gen() % 3);
    s->y = 40 + (i / 15) * 50 + static_cast<int>(gen() % 3);
    s->SetFrameDuration(i < kAnimating ? 30 : 100000);
    if (i >= kSprites - kMoving) Scene::AppendLoop(*s, s->x, s->y);
    f.scene->AddClip(std::move(s));
  }
  f.current = nullptr;
  f.scene->Show(&f.current);
  f.scene->Tick(30);  // the first repaint after adding draws everything
  return f;
}

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void CopyFrame() {
  static std::vector<uint8_t> from(kFrameBytes, 1), to(kFrameBytes);
  std::memcpy(to.data(), from.data(), kFrameBytes);
  benchmark::ClobberMemory();
}

template <class Fn>
double TimeNs(Fn&& fn) {
  const auto start = Clock::now();
  fn();
  benchmark::ClobberMemory();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void BM_PanelTick(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  Fixture& f = Build(mode);
  std::vector<double> ticks, copies;
  for (auto _ : state) {
    copies.push_back(TimeNs(CopyFrame));
    const double ns = TimeNs([&] { f.scene->Tick(30); });
    ticks.push_back(ns);
    state.SetIterationTime(ns * 1e-9);
    // The headless backend records every copy; keep that record short.
    headless::Recorded().changedRects.clear();
  }
  const double tick = Median(ticks);
  const double copy = Median(copies);
  state.counters["tick_us"] = tick / 1000;
  state.counters["memcpy_us"] = copy / 1000;
  state.counters["x_memcpy"] = tick / copy;
  state.SetLabel(mode == engine::kDrawDirty ? "mode 3 (dirty rectangles), goal <= 3x memcpy"
                                            : "mode 1 (full repaint), goal <= 15x memcpy");
}

BENCHMARK(BM_PanelTick)->Arg(engine::kDrawDirty)->Arg(engine::kDrawAll)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
