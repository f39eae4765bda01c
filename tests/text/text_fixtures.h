// Shared set-up of the rich-text tests: a scratch folder per test that is
// also the working directory (pictures named by markup are found from
// there, as the game finds them), pictures written as JPEG and clip files,
// and readers of what the layout made.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/clip_writer.h"
#include "graphics/jpeg.h"
#include "platform/platform.h"
#include "text/scroll_text.h"

namespace text_test {

namespace fs = std::filesystem;

// A fresh, empty folder named after the running test.
inline fs::path ScratchDir() {
  const char* base = std::getenv("VERNALIA_TEST_TMP");
  fs::path dir = base ? fs::path(base) : fs::temp_directory_path() / "vernalia-tests";
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  dir = fs::absolute(dir / name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Works in a scratch folder of its own for the length of a test.
class InScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    dir = ScratchDir();
    fs::current_path(dir);
  }
  void TearDown() override { fs::current_path(previous_); }

  fs::path dir;

 private:
  fs::path previous_;
};

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A solid JPEG picture.
inline void WriteJpeg(const fs::path& path, int width, int height, graphics::Color color) {
  std::vector<uint8_t> bgr;
  for (int i = 0; i < width * height; ++i) {
    bgr.push_back(static_cast<uint8_t>(color));
    bgr.push_back(static_cast<uint8_t>(color >> 8));
    bgr.push_back(static_cast<uint8_t>(color >> 16));
  }
  std::vector<uint8_t> out;
  ASSERT_TRUE(graphics::EncodeJpeg(bgr.data(), width, height, static_cast<size_t>(width) * 3, 95, out));
  WriteBytes(path, std::string(out.begin(), out.end()));
}

inline graphics::ClipWriterImage SolidImage(int width, int height, graphics::Color color) {
  graphics::ClipWriterImage image;
  image.width = width;
  image.height = height;
  image.kind = graphics::kClipKindRaw;
  for (int i = 0; i < width * height; ++i) {
    image.pixels.push_back(static_cast<uint8_t>(color));
    image.pixels.push_back(static_cast<uint8_t>(color >> 8));
    image.pixels.push_back(static_cast<uint8_t>(color >> 16));
  }
  return image;
}

// A clip file of solid frames: colors[k][j] is frame j of sequence k, all
// of the same size. One sequence makes a clip of plain frames.
inline void WriteClip(const fs::path& path, int width, int height,
                      const std::vector<std::vector<graphics::Color>>& colors) {
  graphics::ClipDescription description;
  for (const auto& sequence : colors) {
    std::vector<graphics::ClipFrameRecord> frames;
    for (graphics::Color c : sequence) {
      frames.push_back({0, 0, static_cast<int32_t>(description.images.size()), -2, 0, 0, 0});
      description.images.push_back(SolidImage(width, height, c));
    }
    description.sequences.push_back(frames);
  }
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::string error;
  ASSERT_TRUE(graphics::WriteClipFile(path, description, &error)) << error;
}

// What the font renderer says, asked directly.
inline int MeasuredWidth(const graphics::TextStyle& style, const std::string& text) {
  int w = 0, h = 0;
  platform::MeasureText(graphics::FontRequestFor(style), text, w, h);
  return w;
}
inline int MeasuredHeight(const graphics::TextStyle& style, const std::string& text) {
  int w = 0, h = 0;
  platform::MeasureText(graphics::FontRequestFor(style), text, w, h);
  return h;
}

// The words of every line, as text.
inline std::vector<std::vector<std::string>> WordsByLine(const text::AScrollText& box) {
  std::vector<std::vector<std::string>> out;
  for (const auto& line : box.Lines()) {
    out.emplace_back();
    for (const auto& word : line->words) out.back().push_back(word->text);
  }
  return out;
}

// Arial 12, not bold, black on white: the style most tests lay out in.
inline graphics::TextStyle PlainStyle(int size = 12) {
  graphics::TextStyle style = text::AScrollText::DefaultStyle();
  style.flags = 0;
  style.pointSize = size;
  style.textColor = 0x000000;
  style.backColor = 0xFFFFFF;
  return style;
}

}  // namespace text_test
