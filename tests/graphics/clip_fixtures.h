// Small builders shared by the clip tests: images of known pixels, clip
// files made with the writer, and a place for files on disk.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/clip.h"
#include "graphics/clip_writer.h"

namespace clip_test {

using graphics::ClipFrameRecord;
using graphics::ClipWriterImage;
using graphics::ClipDescription;
using graphics::Color;

// A raw image filled with `fill`, except its top-left pixel, which is
// `topLeft`; with a plane when the kind has one (all opaque but the
// top-left sample, 255).
inline ClipWriterImage SolidImage(int width, int height, Color topLeft, Color fill,
                                  int32_t kind = graphics::kClipKindRaw) {
  ClipWriterImage image;
  image.width = width;
  image.height = height;
  image.kind = kind;
  for (int i = 0; i < width * height; ++i) {
    const Color c = i == 0 ? topLeft : fill;
    image.pixels.push_back(static_cast<uint8_t>(c));
    image.pixels.push_back(static_cast<uint8_t>(c >> 8));
    image.pixels.push_back(static_cast<uint8_t>(c >> 16));
  }
  if (graphics::ClipKindHasPlane(kind)) {
    image.plane.assign(static_cast<size_t>(width) * height, 0);
    image.plane[0] = 255;
  }
  return image;
}

// Every pixel different: blue = x * 7 + seed, green = y * 11, red = x ^ y;
// plane samples x + y * width (low byte), for kinds that have a plane.
inline ClipWriterImage PatternImage(int width, int height, int seed,
                                    int32_t kind = graphics::kClipKindRaw) {
  ClipWriterImage image;
  image.width = width;
  image.height = height;
  image.kind = kind;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.pixels.push_back(static_cast<uint8_t>(x * 7 + seed));
      image.pixels.push_back(static_cast<uint8_t>(y * 11));
      image.pixels.push_back(static_cast<uint8_t>(x ^ y));
      if (graphics::ClipKindHasPlane(kind)) image.plane.push_back(static_cast<uint8_t>(x + y * width));
    }
  }
  return image;
}

// A smooth picture a JPEG encoder keeps close to its source.
inline ClipWriterImage SmoothImage(int width, int height, int32_t kind) {
  ClipWriterImage image;
  image.width = width;
  image.height = height;
  image.kind = kind;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.pixels.push_back(static_cast<uint8_t>(40 + x * 100 / width));   // blue
      image.pixels.push_back(static_cast<uint8_t>(60 + y * 120 / height));  // green
      image.pixels.push_back(static_cast<uint8_t>(200));                    // red
      if (graphics::ClipKindHasPlane(kind)) image.plane.push_back(static_cast<uint8_t>(y * 255 / height));
    }
  }
  return image;
}

inline ClipFrameRecord Frame(int image, int key = -2, int action = 0, int arg1 = 0, int arg2 = 0,
                             int x = 0, int y = 0) {
  return {x, y, image, key, action, arg1, arg2};
}

// The bytes of `description`; the test fails when the writer refuses.
inline std::vector<uint8_t> Build(const ClipDescription& description,
                                  graphics::ClipFileLayout* layout = nullptr) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(graphics::BuildClipBytes(description, bytes, &error, layout)) << error;
  return bytes;
}

inline void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
  for (int b = 0; b < 4; ++b) bytes.at(at + b) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
}

inline bool LoadBytes(graphics::OClip& clip, const std::vector<uint8_t>& bytes) {
  return clip.LoadFromMemory(bytes);
}

// 0x00RRGGBB of a writer image's pixel.
inline Color PixelOf(const ClipWriterImage& image, int x, int y) {
  const uint8_t* p = image.pixels.data() + 3 * (static_cast<size_t>(y) * image.width + x);
  return p[0] | p[1] << 8 | p[2] << 16;
}

// A fresh folder for this test's files, under the folder ctest names.
inline std::filesystem::path ScratchDir() {
  const char* base = std::getenv("VERNALIA_TEST_TMP");
  std::filesystem::path dir =
      base ? std::filesystem::path(base) : std::filesystem::temp_directory_path() / "vernalia-tests";
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  dir /= name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace clip_test
