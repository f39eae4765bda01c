// What loading the game's pictures costs: every clip file of the built data
// tree loaded with the game's loader (reading, deciphering, decoding,
// planes, frame records), next to decoding their JPEG streams alone with
// libjpeg-turbo, measured in the same run. The tree is the one the data
// build wrote (or VERNALIA_DATA_TREE from the environment).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "bench/median_reporter.h"
#include "graphics/clip.h"
#include "graphics/clip_file.h"
#include "store/enciphered.h"
#include "store/keys.h"

namespace {

namespace fs = std::filesystem;

// Walks the data tree once, keeping the path of each clip file and a deciphered copy of its JPEG
// streams, so both benchmarks work on the same pictures. One loads the files through the game's
// loader; the other feeds the prepared streams straight to libjpeg-turbo, with no file reading or
// deciphering in its time. The reporter then divides the first time by the second, which needs
// both to have run.
struct Tree {
  std::vector<fs::path> files;
  std::vector<std::vector<uint8_t>> streams;  // the plain JPEG streams
  size_t fileBytes = 0;
  size_t jpegPixels = 0;
  size_t rawPixels = 0;
};

// The first call does the scan and prints its totals; later calls return the same tree, so the
// paths and streams stay valid until the program exits.
const Tree& TheTree() {
  static const Tree tree = [] {
    Tree t;
    const char* env = std::getenv("VERNALIA_DATA_TREE");
    const fs::path root = env && *env ? fs::path(env) : fs::path(VERNALIA_DATA_TREE);
    std::error_code ec;
    // With the error code overload a missing clp directory yields the end iterator instead of an
    // exception, leaving the list empty for the benchmarks to report.
    for (auto it = fs::recursive_directory_iterator(root / "clp", ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_regular_file() && it->path().extension() == ".clp") t.files.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives each run the same load and decode order.
    std::sort(t.files.begin(), t.files.end());
    for (const fs::path& file : t.files) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      t.fileBytes += bytes.size();
      graphics::ClipFileInfo info;
      // A file whose info cannot be read still counts in files and fileBytes, and BM_LoadAllClips
      // still tries to load it.
      if (!graphics::ReadClipFileInfo(bytes, info)) continue;
      for (const graphics::ClipImageBlock& image : info.images) {
        const size_t pixels = size_t(image.width) * image.height;
        if (!graphics::ClipKindIsJpeg(image.kind)) {
          t.rawPixels += pixels;
          continue;
        }
        t.jpegPixels += pixels;
        std::vector<uint8_t> plain(image.dataSize);
        const int64_t length = store::DecipherBuffer(
            std::span<const uint8_t>(bytes).subspan(image.dataOffset, image.dataSize), plain, store::kClipImageKey);
        // The buffer starts at the enciphered size and is cut to the length returned; a negative
        // result becomes 0 before the unsigned conversion.
        plain.resize(static_cast<size_t>(std::max<int64_t>(0, length)));
        t.streams.push_back(std::move(plain));
      }
    }
    std::printf("data tree %s: %zu clip files, %zu bytes; %zu JPEG streams (%zu pixels), %zu raw pixels\n",
                root.c_str(), t.files.size(), t.fileBytes, t.streams.size(), t.jpegPixels, t.rawPixels);
    return t;
  }();
  return tree;
}

void BM_LoadAllClips(benchmark::State& state) {
  const Tree& t = TheTree();
  if (t.files.empty()) state.SkipWithError("no data tree: build vernalia_data first");
  for (auto _ : state) {
    for (const fs::path& file : t.files) {
      graphics::OClip clip;
      if (!clip.Load(file)) state.SkipWithError(("does not load: " + file.string()).c_str());
      benchmark::DoNotOptimize(clip.width);
    }
  }
}
BENCHMARK(BM_LoadAllClips)->Unit(benchmark::kMillisecond);

void BM_BareJpegDecode(benchmark::State& state) {
  const Tree& t = TheTree();
  if (t.streams.empty()) state.SkipWithError("no JPEG streams in the data tree");
  std::vector<uint8_t> picture(1024 * 1024 * 3);
  for (auto _ : state) {
    for (const std::vector<uint8_t>& stream : t.streams) {
      jpeg_decompress_struct cinfo{};
      jpeg_error_mgr err;
      cinfo.err = jpeg_std_error(&err);
      jpeg_create_decompress(&cinfo);
      jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
      jpeg_read_header(&cinfo, TRUE);
      // Must follow jpeg_read_header, which sets the default output format, and precede
      // jpeg_start_decompress, which fixes it.
      cinfo.out_color_space = JCS_RGB;
      jpeg_start_decompress(&cinfo);
      const size_t stride = size_t(cinfo.output_width) * 3;
      while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[8];
        for (int i = 0; i < 8; ++i) {
          const size_t row = std::min<size_t>(cinfo.output_scanline + i, cinfo.output_height - 1);
          // Rows beyond the buffer share its last row's space: at 2048 pixels wide the stride is
          // 6144, so row 512 onwards lands on row 511's offset, 3139584.
          rows[i] = picture.data() + std::min(row * stride, picture.size() - stride);
        }
        // May deliver fewer than 8 rows, so the loop follows output_scanline.
        jpeg_read_scanlines(&cinfo, rows, 8);
      }
      jpeg_finish_decompress(&cinfo);
      jpeg_destroy_decompress(&cinfo);
    }
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_BareJpegDecode)->Unit(benchmark::kMillisecond);

class RatioReporter : public bench::MedianReporter {
 public:
  void PrintRatio() const {
    // A benchmark filter can leave either one out, and then no ratio is printed.
    if (!Has("BM_LoadAllClips") || !Has("BM_BareJpegDecode")) return;
    std::printf("\nall clips loaded / their JPEG streams decoded bare: real %.2f, cpu %.2f\n",
                RealTime("BM_LoadAllClips") / RealTime("BM_BareJpegDecode"),
                CpuTime("BM_LoadAllClips") / CpuTime("BM_BareJpegDecode"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Builds the tree before any timing starts.
  TheTree();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
