// Shared set-up of the panel tests: a window on the headless backend that
// the panels draw on, and small sprites made with the clip writer (solid
// colours, so that what a panel drew can be read back pixel by pixel).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/host.h"
#include "engine/window.h"
#include "graphics/clip.h"
#include "graphics/clip_writer.h"
#include "platform/headless.h"

namespace panel_test {

using graphics::ClipFrameRecord;
using graphics::ClipWriterImage;
using graphics::ClipDescription;
using graphics::Color;

class TestWindow : public OWindow {
 public:
  bool OnCreate() override { return true; }
};

// A picture whose colour (and, for kinds with a plane, transparency) is
// given per pixel.
inline ClipWriterImage Picture(int width, int height, const std::function<Color(int, int)>& color,
                               int32_t kind = graphics::kClipKindRaw,
                               const std::function<uint8_t(int, int)>& plane = nullptr) {
  ClipWriterImage image;
  image.width = width;
  image.height = height;
  image.kind = kind;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Color c = color(x, y);
      image.pixels.push_back(static_cast<uint8_t>(c));
      image.pixels.push_back(static_cast<uint8_t>(c >> 8));
      image.pixels.push_back(static_cast<uint8_t>(c >> 16));
      if (graphics::ClipKindHasPlane(kind)) image.plane.push_back(plane ? plane(x, y) : 0);
    }
  }
  return image;
}

inline ClipWriterImage Solid(int width, int height, Color color) {
  return Picture(width, height, [color](int, int) { return color; });
}

// Sequences of solid frames: colors[k][j] is frame j of sequence k. One
// sequence makes a file whose frames go into the clip itself. No key.
inline ClipDescription SolidClip(int width, int height, const std::vector<std::vector<Color>>& colors) {
  ClipDescription description;
  for (const auto& sequence : colors) {
    std::vector<ClipFrameRecord> frames;
    for (Color c : sequence) {
      frames.push_back({0, 0, static_cast<int32_t>(description.images.size()), -2, 0, 0, 0});
      description.images.push_back(Solid(width, height, c));
    }
    description.sequences.push_back(frames);
  }
  return description;
}

// A clip of type T loaded from `description`; the test fails when it does not load.
template <class T = graphics::OClip>
std::unique_ptr<T> LoadClip(const ClipDescription& description) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(graphics::BuildClipBytes(description, bytes, &error)) << error;
  auto clip = std::make_unique<T>();
  EXPECT_TRUE(clip->LoadFromMemory(bytes));
  return clip;
}

// A one-frame solid sprite at (x, y, z).
inline std::unique_ptr<graphics::OClip> SolidClip(int width, int height, Color color, double x = 0,
                                                  double y = 0, double z = 0) {
  auto clip = LoadClip(SolidClip(width, height, {{color}}));
  clip->x = x;
  clip->y = y;
  clip->z = z;
  return clip;
}

// A control of type T made as the game makes its controls: a copy of a
// loaded clip.
template <class T>
std::unique_ptr<T> ControlFrom(const ClipDescription& description, double x, double y, double z = 0) {
  auto source = LoadClip(description);
  auto control = std::make_unique<T>();
  control->CopyFrom(source.get(), 0);
  control->x = x;
  control->y = y;
  control->z = z;
  return control;
}

// The headless window every test draws on, 800 x 600 with the game's
// 30 ms tick, registered as the main window.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset(1000);
    window.SetTickPeriod(30);
    ASSERT_TRUE(window.Create("Vernalia", "OMainWindow", 800, 600, 1));
    engine::SetMainWindow(&window);
  }
  void TearDown() override { engine::SetMainWindow(nullptr); }

  // Window copies made since the last call, as left, top, right, bottom.
  static std::vector<std::vector<int>> TakeCopies() {
    std::vector<std::vector<int>> copies = std::move(headless::Recorded().changedRects);
    headless::Recorded().changedRects.clear();
    return copies;
  }

  TestWindow window;
};

}  // namespace panel_test
