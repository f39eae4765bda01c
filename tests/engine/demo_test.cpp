// A small demonstration panel with one of everything (a background, soft
// sprites gliding along paths, a button, a check box, an edit, a level bar,
// a radio group and a number display), run for a while in dirty-rectangle
// mode. What the window shows then must be exactly what a full repaint
// draws; the picture is saved for a look (engine_demo.png in the test
// folder).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/random.h"
#include "panel_fixtures.h"
#include "text/widgets.h"

namespace {

using engine::OClipButton;
using engine::OClipCheckBox;
using engine::OClipEdit;
using engine::OEngine;
using graphics::ClipFrameRecord;
using graphics::ClipWriterImage;
using graphics::ClipDescription;
using graphics::Color;
using graphics::OClip;
using graphics::PointSpeed;
using panel_test::LoadClip;
using panel_test::PanelTest;
using panel_test::Picture;

constexpr Color kKey = 0xFF00FF;

// A disc of `color` with a soft rim, transparent around it.
ClipWriterImage Disc(int size, Color color) {
  const double r = size / 2.0;
  auto inside = [r](int x, int y) { return std::hypot(x + 0.5 - r, y + 0.5 - r); };
  return Picture(
      size, size,
      [color, r](int x, int y) {
        // A lighter spot up left gives the disc some depth.
        const double shine = std::max(0.0, 1.0 - std::hypot(x - r * 0.6, y - r * 0.6) / r);
        const int add = static_cast<int>(shine * 90);
        auto channel = [add](int c) { return std::min(255, c + add); };
        return (channel((color >> 16) & 0xFF) << 16) | (channel((color >> 8) & 0xFF) << 8) |
               channel(color & 0xFF);
      },
      graphics::kClipKindRawPlane,
      [inside, r](int x, int y) {
        const double d = inside(x, y) - (r - 3);
        return static_cast<uint8_t>(std::clamp(d * 85.0, 0.0, 255.0));
      });
}

std::unique_ptr<OClip> OneImageClip(const ClipWriterImage& image, Color key = -2) {
  ClipDescription description;
  description.images.push_back(image);
  description.sequences.push_back({{0, 0, 0, key, 0, 0, 0}});
  return LoadClip(description);
}

// A flat face with a one-pixel lighter rim.
ClipWriterImage Face(int w, int h, Color face, Color rim) {
  return Picture(w, h, [=](int x, int y) {
    return x == 0 || y == 0 || x == w - 1 || y == h - 1 ? rim : face;
  });
}

ClipDescription States(const std::vector<ClipWriterImage>& images, Color key = -2) {
  ClipDescription description;
  for (const ClipWriterImage& image : images) {
    description.sequences.push_back({{0, 0, static_cast<int32_t>(description.images.size()), key, 0, 0, 0}});
    description.images.push_back(image);
  }
  return description;
}

// A round radio or level box: a ring, filled when checked.
ClipWriterImage Round(int size, bool filled, Color color) {
  const double r = size / 2.0;
  return Picture(size, size, [=](int x, int y) {
    const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
    if (d > r - 0.5) return kKey;
    if (d > r - 2.5) return color;
    return filled && d < r - 4 ? color : static_cast<Color>(0x202830);
  });
}

// Seven-segment digits, 12 x 20, in the key colour around them.
ClipDescription DigitClip() {
  static const char* kSegments[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg",
                                      "acdfg",  "acdefg", "abc", "abcdefg", "abcdfg"};
  ClipDescription description;
  for (int digit = 0; digit < 10; ++digit) {
    const std::string on = kSegments[digit];
    auto lit = [&on](char s) { return on.find(s) != std::string::npos; };
    description.images.push_back(Picture(12, 20, [&](int x, int y) {
      const bool a = lit('a') && y >= 1 && y <= 2 && x >= 3 && x <= 8;
      const bool b = lit('b') && x >= 9 && x <= 10 && y >= 3 && y <= 8;
      const bool c = lit('c') && x >= 9 && x <= 10 && y >= 11 && y <= 16;
      const bool d = lit('d') && y >= 17 && y <= 18 && x >= 3 && x <= 8;
      const bool e = lit('e') && x >= 1 && x <= 2 && y >= 11 && y <= 16;
      const bool f = lit('f') && x >= 1 && x <= 2 && y >= 3 && y <= 8;
      const bool g = lit('g') && y >= 9 && y <= 10 && x >= 3 && x <= 8;
      return a || b || c || d || e || f || g ? static_cast<Color>(0x40FF40) : kKey;
    }));
    description.sequences.push_back({{0, 0, digit, kKey, 1, 0, 0}});
  }
  return description;
}

std::vector<uint32_t> WindowPixels() {
  const platform::Picture p = headless::Picture();
  std::vector<uint32_t> out;
  for (int y = 0; y < p.height; ++y) out.insert(out.end(), p.pixels + y * p.pitch, p.pixels + y * p.pitch + p.width);
  return out;
}

TEST_F(PanelTest, DemoPanelDrawnByDirtyRectanglesMatchesAFullRepaint) {
  graphics::TextStyle& style = graphics::CurrentTextStyle();
  const graphics::TextStyle saved = style;
  std::strcpy(style.faceName, "Times new roman");
  style.pointSize = 13;
  style.textColor = 0x00FF00;
  style.backColor = 0x002800;
  graphics::SeedRand(3);

  OEngine panel(&window, 20, 20, 400, 300);
  panel.drawingMode = engine::kDrawDirty;

  // Background: a dark vertical wash.
  panel.AddClip(OneImageClip(Picture(400, 300, [](int x, int y) {
                  return static_cast<Color>(((10 + y / 6) << 8) | (20 + y / 4) | ((x / 20) << 16));
                }), -2))->z = 1000;

  // Soft sprites: two glide along paths, one drifts at sub-pixel positions.
  const Color colors[] = {0xC03020, 0x2060D0, 0xD0A020, 0x30A050};
  std::vector<OClip*> discs;
  for (int i = 0; i < 4; ++i) {
    OClip* disc = panel.AddClip(OneImageClip(Disc(44, colors[i])));
    disc->x = 160 + i * 50;
    disc->y = 230 - (i % 2) * 30;
    disc->z = i;
    discs.push_back(disc);
  }
  const PointSpeed loop[] = {{330, 40, 0, 0, 7}, {330, 200, 0, 0, 7}, {160, 200, 0, 0, 7}};
  discs[0]->AppendPath(loop, false);
  const PointSpeed dive[] = {{250, 60, 0, 0, 5}};
  discs[1]->AppendPath(dive, false);
  discs[2]->subPixel = true;
  discs[2]->vx = -0.37;
  discs[2]->vy = -0.61;

  // Controls.
  auto* button = static_cast<OClipButton*>(panel.AddControl(panel_test::ControlFrom<OClipButton>(
      States({Face(100, 30, 0x4A5A78, 0x8090B0), Face(100, 30, 0x2A3A58, 0x6070A0),
              Face(100, 30, 0x5A70A0, 0xA0B0E0)}),
      20, 20, -1)));
  const ClipDescription box = States({Round(18, false, 0x60E060), Round(18, true, 0x60E060)}, kKey);
  auto* check = static_cast<OClipCheckBox*>(
      panel.AddControl(panel_test::ControlFrom<OClipCheckBox>(box, 20, 64, -1)));
  check->SetChecked(true);
  auto* edit = static_cast<OClipEdit*>(panel.AddControl(panel_test::ControlFrom<OClipEdit>(
      States({Face(200, 30, 0x002800, 0x60A060)}), 20, 100, -1)));
  edit->leftMargin = 6;
  edit->topMargin = 6;
  edit->SetText("Player One");
  edit->SetFocus(true);
  panel.OnKeyDown(engine::kKeyEnd, 0);

  auto boxTemplate = LoadClip(box);
  text::AProgressBar level(&panel, 8, 16, 150, -1, 4, boxTemplate.get());
  level.SetLevel(4);
  const OClip* radios[] = {boxTemplate.get(), boxTemplate.get(), boxTemplate.get()};
  text::ARadioGroup radio(&panel, radios, 300, 0, -1, 6, {}, true);
  radio.Select(1);
  auto digits = LoadClip(DigitClip());
  text::AClipNum score(&panel, digits.get(), 1234, 6, 20, 190, 2, -1);

  OEngine* current = nullptr;
  headless::SetCursorPos(20 + 60, 20 + 30);  // over the button: it shows hover
  panel.Show(&current);
  EXPECT_EQ(button->currentSequence, OClipButton::kHover);
  for (int tick = 0; tick < 40; ++tick) {
    panel.Tick(30 + (tick % 3) * 20);
    if (tick == 20) score.SetValue(98765, false);
  }
  // End on a tick that shows the caret, for the picture.
  for (int tick = 0; tick < 20 && edit->CaretImage().PixelAt(0, 0) != 0x00FF00; ++tick) panel.Tick(30);

  const std::vector<uint32_t> dirty = WindowPixels();
  panel.RedrawAll();
  const std::vector<uint32_t> full = WindowPixels();
  ASSERT_EQ(dirty.size(), full.size());
  size_t differing = 0;
  for (size_t i = 0; i < dirty.size(); ++i) differing += dirty[i] != full[i];
  EXPECT_EQ(differing, 0u) << "the dirty repaint left stale pixels";

  // Some landmarks.
  EXPECT_EQ(headless::PixelAt(20 + 70, 20 + 35), 0x5A70A0u) << "button in hover";
  EXPECT_EQ(headless::PixelAt(20 + 29, 20 + 73), 0x60E060u) << "checked box";

  const char* dir = std::getenv("VERNALIA_TEST_TMP");
  const std::filesystem::path out = std::filesystem::path(dir ? dir : "/tmp");
  std::filesystem::create_directories(out);
  EXPECT_TRUE(headless::SavePng((out / "engine_demo.png").string()));
  style = saved;
}

}  // namespace
