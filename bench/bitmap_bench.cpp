// How fast the bitmap copies and the window's picture conversion are, at
// every kernel level this CPU runs, on full 800x600 pictures. Each figure is
// reported as nanoseconds per pixel and as a multiple of memcpy of the
// picture's 1,440,000 pixel bytes (800 x 600 x 3; rows carry no padding at
// this width), both measured in the same run, and the copies also as how
// many times faster they are than SDL_BlitSurface doing the equivalent:
//   plane + transparency  vs  an ARGB8888 surface alpha-blended onto BGR24
//   keyed copy            vs  a colour-keyed BGR24 -> BGR24 blit
//   constant weight       vs  a BGR24 surface with alpha modulation
//   conversion            vs  a BGR24 -> XRGB8888 blit
// Two pictures are measured: a sprite (a large disc with a soft rim on a
// transparent or keyed background, as the game's art looks) and noise (every
// pixel decided at random: the worst case for the vector kernels' shortcuts).
// This program alone includes SDL outside the platform layer: SDL is only the
// reference here.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/pixel_kernels.h"

namespace {

using graphics::Color;
using graphics::KernelLevel;
using graphics::OBitmap;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kPixels = kWidth * kHeight;
constexpr size_t kPictureBytes = size_t{kPixels} * 3;
constexpr Color kKey = 0xFF00FF;

using Clock = std::chrono::steady_clock;

double TimeNs(const std::function<void()>& fn) {
  const auto start = Clock::now();
  fn();
  benchmark::ClobberMemory();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// memcpy of the picture's bytes, timed next to every measured call so that
// the ratio holds even while the machine's load changes.
void CopyPictureBytes() {
  static std::vector<uint8_t> from(kPictureBytes, 1), to(kPictureBytes);
  std::memcpy(to.data(), from.data(), kPictureBytes);
}

enum class Picture { Sprite, Noise };

// 0 inside the disc, 255 outside, a 24-pixel ramp between (sprite), or a
// random weight per pixel, a third of them 0 and a third 255 (noise).
std::vector<uint8_t> MakeWeights(Picture picture) {
  std::vector<uint8_t> w(kPixels);
  std::mt19937 gen(5);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t v;
      if (picture == Picture::Sprite) {
        const double r = std::hypot(x - kWidth / 2.0, y - kHeight / 2.0);
        v = static_cast<uint8_t>(std::clamp((r - 260.0) * 255.0 / 24.0, 0.0, 255.0));
      } else {
        const uint32_t g = gen();
        v = g % 3 == 0 ? 0 : g % 3 == 1 ? 255 : static_cast<uint8_t>(g >> 8);
      }
      w[static_cast<size_t>(y) * kWidth + x] = v;
    }
  }
  return w;
}

Color RandomColor(std::mt19937& gen) { return static_cast<Color>(gen() & 0xFFFFFF) ^ 0x010101; }

struct Scene {
  std::vector<uint8_t> weights;  // top-down, one per pixel
  std::unique_ptr<OBitmap> colors;  // the sprite's colours, key where fully transparent
  std::unique_ptr<OBitmap> withPlane;
  std::unique_ptr<OBitmap> keyed;
  std::unique_ptr<OBitmap> shadow;
  std::unique_ptr<OBitmap> target;
};

std::unique_ptr<OBitmap> CopyOf(const OBitmap& from) {
  auto b = std::make_unique<OBitmap>(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) std::memcpy(b->PixelRow(y), from.PixelRow(y), kWidth * 3);
  return b;
}

Scene& GetScene(Picture picture) {
  static std::map<Picture, std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene>& s = scenes[picture];
  if (s) return *s;
  s = std::make_unique<Scene>();
  s->weights = MakeWeights(picture);
  std::mt19937 gen(9);
  s->colors = std::make_unique<OBitmap>(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool clear = s->weights[static_cast<size_t>(y) * kWidth + x] == 255;
      s->colors->SetPixel(x, y, clear ? kKey : RandomColor(gen));
    }
  }
  // Separate pixels for each source (copies would share the plane too).
  s->withPlane = CopyOf(*s->colors);
  s->withPlane->CreatePlane();
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(s->withPlane->PlaneRow(y), s->weights.data() + static_cast<size_t>(y) * kWidth, kWidth);
  }
  s->keyed = CopyOf(*s->colors);
  s->keyed->colorKey = kKey;
  s->shadow = std::make_unique<OBitmap>(kWidth, kHeight);
  s->shadow->fillColor = 0;
  s->shadow->Fill();
  s->shadow->transparency = 130;
  s->target = std::make_unique<OBitmap>(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) s->target->SetPixel(x, y, RandomColor(gen));
  }
  return *s;
}

enum class Op { Plane, Keyed, Constant, Convert };

const char* OpName(Op op) {
  switch (op) {
    case Op::Plane: return "mode1_plane";
    case Op::Keyed: return "mode2_keyed";
    case Op::Constant: return "mode3_constant";
    case Op::Convert: return "convert_xrgb";
  }
  return "?";
}

// ---------------------------------------------------------------------------
// SDL references

struct SdlSurfaces {
  SDL_Surface* argbSprite = nullptr;
  SDL_Surface* keyedSprite = nullptr;
  SDL_Surface* shadow = nullptr;
  SDL_Surface* target = nullptr;
  SDL_Surface* xrgb = nullptr;
};

SDL_Surface* Bgr24(const OBitmap& b) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 24, SDL_PIXELFORMAT_BGR24);
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, b.PixelRow(y),
                kWidth * 3);
  }
  return s;
}

SdlSurfaces& GetSdl(Picture picture) {
  static std::map<Picture, SdlSurfaces> all;
  auto found = all.find(picture);
  if (found != all.end()) return found->second;
  Scene& scene = GetScene(picture);
  SdlSurfaces s;
  s.argbSprite = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s.argbSprite->pixels) +
                                            static_cast<size_t>(y) * s.argbSprite->pitch);
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t alpha = 255u - scene.weights[static_cast<size_t>(y) * kWidth + x];
      row[x] = (alpha << 24) | static_cast<uint32_t>(scene.colors->PixelAt(x, y));
    }
  }
  SDL_SetSurfaceBlendMode(s.argbSprite, SDL_BLENDMODE_BLEND);
  s.keyedSprite = Bgr24(*scene.colors);
  SDL_SetColorKey(s.keyedSprite, SDL_TRUE, SDL_MapRGB(s.keyedSprite->format, 0xFF, 0x00, 0xFF));
  s.shadow = Bgr24(*scene.shadow);
  SDL_SetSurfaceBlendMode(s.shadow, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceAlphaMod(s.shadow, 255 - 130);
  s.target = Bgr24(*scene.target);
  s.xrgb = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
  return all.emplace(picture, s).first->second;
}

void RunSdl(Op op, Picture picture) {
  SdlSurfaces& s = GetSdl(picture);
  switch (op) {
    case Op::Plane: SDL_BlitSurface(s.argbSprite, nullptr, s.target, nullptr); break;
    case Op::Keyed: SDL_BlitSurface(s.keyedSprite, nullptr, s.target, nullptr); break;
    case Op::Constant: SDL_BlitSurface(s.shadow, nullptr, s.target, nullptr); break;
    case Op::Convert: SDL_BlitSurface(s.target, nullptr, s.xrgb, nullptr); break;
  }
}

// ---------------------------------------------------------------------------
// Ours

std::vector<uint32_t>& XrgbPicture() {
  static std::vector<uint32_t> out(kPixels);
  return out;
}

void RunOurs(Op op, Picture picture) {
  Scene& s = GetScene(picture);
  switch (op) {
    case Op::Plane: s.target->Blit(s.withPlane.get(), 0, 0); break;
    case Op::Keyed: s.target->Blit(s.keyed.get(), 0, 0); break;
    case Op::Constant: s.target->Blit(s.shadow.get(), 0, 0); break;
    case Op::Convert: {
      uint32_t* out = XrgbPicture().data();
      // Bottom row first: ascending memory on both sides.
      for (int y = kHeight - 1; y >= 0; --y) {
        graphics::BgrRowToXrgb(s.target->PixelRow(y), out + static_cast<size_t>(y) * kWidth, kWidth);
      }
      break;
    }
  }
}

// Every benchmark times its own calls (medians, robust against the odd
// slow call on a shared machine), so that the counters are plain figures:
// ns per pixel, multiple of memcpy, and for ours the speed-up over SDL.
struct Samples {
  std::vector<double> measured, copies, sdl;
};

void Report(benchmark::State& state, const Samples& samples) {
  const double perCall = Median(samples.measured);
  state.counters["ns_px"] = perCall / kPixels;
  state.counters["x_memcpy"] = perCall / Median(samples.copies);
  if (!samples.sdl.empty()) state.counters["sdl_over_ours"] = Median(samples.sdl) / perCall;
}

void Measure(benchmark::State& state, const std::function<void()>& fn,
             const std::function<void()>& sdl) {
  fn();
  Samples samples;
  int64_t n = 0;
  for (auto _ : state) {
    samples.copies.push_back(TimeNs(CopyPictureBytes));
    const double ns = TimeNs(fn);
    samples.measured.push_back(ns);
    state.SetIterationTime(ns * 1e-9);
    // SDL's blits are slow; a sample every 16 calls is plenty.
    if (sdl && n++ % 16 == 0) samples.sdl.push_back(TimeNs(sdl));
  }
  Report(state, samples);
}

void BM_Ours(benchmark::State& state, Op op, Picture picture, KernelLevel level) {
  if (!graphics::UseKernelLevel(level)) {
    state.SkipWithError("level not available on this CPU");
    return;
  }
  Measure(state, [&] { RunOurs(op, picture); }, [&] { RunSdl(op, picture); });
  graphics::UseKernelLevel(graphics::BestKernelLevel());
}

void BM_Sdl(benchmark::State& state, Op op, Picture picture) {
  Measure(state, [&] { RunSdl(op, picture); }, nullptr);
}

void BM_Memcpy(benchmark::State& state) { Measure(state, CopyPictureBytes, nullptr); }

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("memcpy_1440000_bytes", BM_Memcpy)->UseManualTime();
  const KernelLevel levels[] = {KernelLevel::Scalar, KernelLevel::Sse41, KernelLevel::Avx2};
  const Op ops[] = {Op::Plane, Op::Keyed, Op::Constant, Op::Convert};
  for (Picture picture : {Picture::Sprite, Picture::Noise}) {
    const std::string pic = picture == Picture::Sprite ? "sprite" : "noise";
    for (Op op : ops) {
      // Constant weight and conversion do not depend on the picture.
      if (picture == Picture::Noise && (op == Op::Constant || op == Op::Convert)) continue;
      for (KernelLevel level : levels) {
        const std::string name = std::string(OpName(op)) + "/" + pic + "/" + graphics::KernelLevelName(level);
        benchmark::RegisterBenchmark(name.c_str(), BM_Ours, op, picture, level)->UseManualTime();
      }
      const std::string name = std::string(OpName(op)) + "/" + pic + "/SDL_BlitSurface";
      benchmark::RegisterBenchmark(name.c_str(), BM_Sdl, op, picture)->UseManualTime();
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
