// What loading a clip file costs next to decoding its JPEG streams alone,
// both measured in the same run: a clip of 40 JPEG-coded 64x64 sprites with
// transparency planes and one JPEG-coded 800x600 background, the shape of
// the game's largest start-up files. Goal: Load within 1.3 times the bare
// decoding (deciphering, copying and bookkeeping add at most 30 %). The
// parts (deciphering, decoding through our source manager into bitmaps)
// are measured too, and the ratios are printed at the end, by wall-clock
// and by CPU time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "bench/median_reporter.h"
#include "graphics/clip.h"
#include "graphics/clip_writer.h"
#include "graphics/jpeg.h"
#include "store/enciphered.h"
#include "store/keys.h"

namespace {

using graphics::ClipWriterImage;

constexpr int kSprites = 40;
constexpr int kSpriteSize = 64;
constexpr int kQuality = 90;

// A shaded ball on a dark ground with a little grain: the kind of sprite
// the board shows. Its plane is opaque inside the ball, transparent
// outside, with a soft rim.
ClipWriterImage Sprite(int index, std::mt19937& gen) {
  ClipWriterImage image;
  image.width = image.height = kSpriteSize;
  image.kind = graphics::kClipKindJpegPlane;
  const double hue = index * 0.7;
  const double r0 = 120 + 100 * std::sin(hue), g0 = 120 + 100 * std::sin(hue + 2.1),
               b0 = 120 + 100 * std::sin(hue + 4.2);
  for (int y = 0; y < kSpriteSize; ++y) {
    for (int x = 0; x < kSpriteSize; ++x) {
      const double dx = x - 31.5, dy = y - 31.5;
      const double d = std::sqrt(dx * dx + dy * dy) / 30;
      const double light = std::max(0.0, 1.0 - d * d) * (1.2 - 0.4 * (dx + dy) / 60);
      const double grain = static_cast<int>(gen() % 9) - 4;
      auto channel = [&](double base) {
        return static_cast<uint8_t>(std::clamp(base * light + 20 + grain, 0.0, 255.0));
      };
      image.pixels.push_back(channel(b0));
      image.pixels.push_back(channel(g0));
      image.pixels.push_back(channel(r0));
      image.plane.push_back(static_cast<uint8_t>(std::clamp((d - 0.95) * 255 / 0.1, 0.0, 255.0)));
    }
  }
  return image;
}

// A photograph-like backdrop: broad gradients, some texture and grain.
ClipWriterImage Background(std::mt19937& gen) {
  ClipWriterImage image;
  image.width = 800;
  image.height = 600;
  image.kind = graphics::kClipKindJpeg;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const double texture = 30 * std::sin(x * 0.05 + std::sin(y * 0.03) * 3) *
                             std::cos(y * 0.04 + std::sin(x * 0.02) * 2);
      const double grain = static_cast<int>(gen() % 13) - 6;
      auto channel = [&](double base) {
        return static_cast<uint8_t>(std::clamp(base + texture + grain, 0.0, 255.0));
      };
      image.pixels.push_back(channel(60 + x * 0.15));
      image.pixels.push_back(channel(90 + y * 0.2));
      image.pixels.push_back(channel(140 - y * 0.1 + x * 0.05));
    }
  }
  return image;
}

struct Fixture {
  std::filesystem::path path;
  std::vector<std::vector<uint8_t>> streams;   // the plain JPEG streams
  std::vector<std::vector<uint8_t>> stored;    // the same, enciphered
  std::vector<std::pair<int, int>> sizes;      // width, height of each
  size_t streamBytes = 0;
  size_t pixels = 0;
};

const Fixture& TheClip() {
  static const Fixture fixture = [] {
    Fixture f;
    std::mt19937 gen(11);
    graphics::ClipDescription description;
    for (int i = 0; i < kSprites; ++i) description.images.push_back(Sprite(i, gen));
    description.images.push_back(Background(gen));
    description.sequences.resize(2);
    for (int i = 0; i < kSprites; ++i) description.sequences[0].push_back({0, 0, i, -2, 0, 0, 0});
    description.sequences[1].push_back({0, 0, kSprites, -2, 1, 0, 0});
    for (ClipWriterImage& image : description.images) {
      graphics::EncodeJpeg(image.pixels.data(), image.width, image.height, 3 * size_t(image.width),
                           kQuality, image.jpeg);
      f.streams.push_back(image.jpeg);
      f.sizes.emplace_back(image.width, image.height);
      f.streamBytes += image.jpeg.size();
      f.pixels += size_t(image.width) * image.height;
      std::vector<uint8_t> stored(image.jpeg.size() + 8);
      stored.resize(store::EncipherBuffer(image.jpeg, stored, store::kClipImageKey));
      f.stored.push_back(std::move(stored));
    }
    std::vector<uint8_t> bytes;
    graphics::BuildClipBytes(description, bytes);
    f.path = std::filesystem::temp_directory_path() / "vernalia_clip_bench.clp";
    std::ofstream(f.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("clip file: %zu bytes, JPEG streams %zu bytes, %zu pixels\n", bytes.size(),
                f.streamBytes, f.pixels);
    return f;
  }();
  return fixture;
}

void Report(benchmark::State& state) {
  state.counters["Mpixel/s"] = benchmark::Counter(
      static_cast<double>(TheClip().pixels) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void BM_ClipLoad(benchmark::State& state) {
  const Fixture& f = TheClip();
  for (auto _ : state) {
    graphics::OClip clip;
    if (!clip.Load(f.path)) state.SkipWithError("Load failed");
    benchmark::DoNotOptimize(clip.frames.data());
  }
  Report(state);
}
BENCHMARK(BM_ClipLoad)->Unit(benchmark::kMillisecond);

// libjpeg-turbo alone: the library's own memory source, RGB output straight
// into one picture buffer, as many rows per call as it offers.
void BM_BareJpegDecode(benchmark::State& state) {
  const Fixture& f = TheClip();
  std::vector<uint8_t> picture(800 * 600 * 3);
  for (auto _ : state) {
    for (const std::vector<uint8_t>& stream : f.streams) {
      jpeg_decompress_struct cinfo{};
      jpeg_error_mgr err;
      cinfo.err = jpeg_std_error(&err);
      jpeg_create_decompress(&cinfo);
      jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
      jpeg_read_header(&cinfo, TRUE);
      cinfo.out_color_space = JCS_RGB;
      jpeg_start_decompress(&cinfo);
      const size_t stride = size_t(cinfo.output_width) * 3;
      while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[8];
        for (int i = 0; i < 8; ++i) {
          const size_t row = std::min<size_t>(cinfo.output_scanline + i, cinfo.output_height - 1);
          rows[i] = picture.data() + row * stride;
        }
        jpeg_read_scanlines(&cinfo, rows, 8);
      }
      jpeg_finish_decompress(&cinfo);
      jpeg_destroy_decompress(&cinfo);
    }
    benchmark::DoNotOptimize(picture.data());
  }
  Report(state);
}
BENCHMARK(BM_BareJpegDecode)->Unit(benchmark::kMillisecond);

// The parts of Load: deciphering the stored streams, and decoding through
// our source manager into bitmaps of the right size.
void BM_DecipherStreams(benchmark::State& state) {
  const Fixture& f = TheClip();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (const std::vector<uint8_t>& stored : f.stored) {
      out.resize(stored.size() + 10);
      benchmark::DoNotOptimize(store::DecipherBuffer(stored, out, store::kClipImageKey));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.streamBytes));
}
BENCHMARK(BM_DecipherStreams)->Unit(benchmark::kMillisecond);

void BM_DecodeIntoBitmaps(benchmark::State& state) {
  const Fixture& f = TheClip();
  for (auto _ : state) {
    for (size_t i = 0; i < f.streams.size(); ++i) {
      const std::vector<uint8_t>& stream = f.streams[i];
      graphics::OBitmap bitmap(f.sizes[i].first, f.sizes[i].second);
      graphics::DecodeJpegInto(bitmap, stream.data(), stream.size());
      benchmark::DoNotOptimize(bitmap.Pixels());
    }
  }
  Report(state);
}
BENCHMARK(BM_DecodeIntoBitmaps)->Unit(benchmark::kMillisecond);

// Prints, after the runs, each part's median time over the bare decoding's,
// by wall clock and by CPU time (on a shared machine the steadier figure).
class RatioReporter : public bench::MedianReporter {
 public:
  void PrintRatios() const {
    std::printf("\n%-62s %8s %8s\n", "ratio", "real", "cpu");
    Ratio("Load / bare libjpeg-turbo decoding (goal <= 1.30)", {"BM_ClipLoad"});
    Ratio("  deciphering / bare decoding", {"BM_DecipherStreams"});
    Ratio("  Load without the deciphering / bare decoding", {"BM_ClipLoad", "-BM_DecipherStreams"});
    Ratio("  decoding into bitmaps / bare decoding", {"BM_DecodeIntoBitmaps"});
  }

 private:
  // The sum of `terms` (a leading '-' subtracts one) over the bare decoding.
  void Ratio(const char* label, std::initializer_list<std::string> terms) const {
    const std::string reference = "BM_BareJpegDecode";
    double real = 0, cpu = 0;
    for (const std::string& term : terms) {
      const bool minus = term[0] == '-';
      const std::string name = minus ? term.substr(1) : term;
      if (!Has(name)) return;
      real += (minus ? -1 : 1) * RealTime(name);
      cpu += (minus ? -1 : 1) * CpuTime(name);
    }
    if (!Has(reference) || RealTime(reference) <= 0 || CpuTime(reference) <= 0) return;
    std::printf("%-62s %8.2f %8.2f\n", label, real / RealTime(reference), cpu / CpuTime(reference));
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheClip();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  std::error_code ec;
  std::filesystem::remove(TheClip().path, ec);
  benchmark::Shutdown();
  return 0;
}
