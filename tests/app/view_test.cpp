// The picture's place in windows of every kind of size, and the pointer read
// back through that place: the letterbox offset counts at every zoom and the
// border reads as outside the picture.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/view.h"

namespace {

using platform::PictureView;

struct Point {
  int x, y;
};

struct Mapping {
  Point window;
  Point picture;
};

struct ViewCase {
  const char* name;
  int drawableWidth, drawableHeight;
  PictureView view;
  std::vector<Mapping> points;
};

// Test names and messages carry the case's name, not its bytes.
void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

class ViewTable : public testing::TestWithParam<ViewCase> {};

TEST_P(ViewTable, PlacesThePictureAndReadsThePointerThroughTheSamePlace) {
  const ViewCase& c = GetParam();
  const PictureView v = platform::FitPicture(c.drawableWidth, c.drawableHeight, 800, 600);
  EXPECT_EQ(v.x, c.view.x);
  EXPECT_EQ(v.y, c.view.y);
  EXPECT_EQ(v.width, c.view.width);
  EXPECT_EQ(v.height, c.view.height);
  EXPECT_EQ(v.zoom, c.view.zoom);
  // The whole picture shows: the view lies inside the window.
  if (c.drawableWidth > 0 && c.drawableHeight > 0) {
    EXPECT_GE(v.x, 0);
    EXPECT_GE(v.y, 0);
    EXPECT_LE(v.x + v.width, c.drawableWidth);
    EXPECT_LE(v.y + v.height, c.drawableHeight);
  }
  for (const Mapping& m : c.points) {
    int px = 0;
    int py = 0;
    platform::DrawableToPicture(v, 800, 600, m.window.x, m.window.y, px, py);
    EXPECT_EQ(px, m.picture.x) << "window point " << m.window.x << "," << m.window.y;
    EXPECT_EQ(py, m.picture.y) << "window point " << m.window.x << "," << m.window.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ViewTable,
    testing::Values(
        ViewCase{"exact", 800, 600, {0, 0, 800, 600, 1}, {{{0, 0}, {0, 0}}, {{799, 599}, {799, 599}}}},
        // A window a little larger: the picture stays 1:1, centred, and the
        // pointer is read 25 and 10 pixels in.
        ViewCase{"letterbox_at_zoom_1",
                 850,
                 620,
                 {25, 10, 800, 600, 1},
                 {{{25, 10}, {0, 0}}, {{425, 310}, {400, 300}}, {{824, 609}, {799, 599}}, {{24, 9}, {-1, -1}}}},
        ViewCase{"wider_by_ten", 810, 600, {5, 0, 800, 600, 1}, {{{5, 0}, {0, 0}}, {{4, 0}, {-1, 0}}}},
        ViewCase{"double", 1600, 1200, {0, 0, 1600, 1200, 2}, {{{3, 5}, {1, 2}}, {{1599, 1199}, {799, 599}}}},
        // A whole multiple near the fitting size is used pixel-exact.
        ViewCase{"double_with_border", 1700, 1300, {50, 50, 1600, 1200, 2},
                 {{{50, 50}, {0, 0}}, {{49, 49}, {-1, -1}}, {{1649, 1249}, {799, 599}}}},
        // A 5:4 screen: filtered from twice the size, bars above and below.
        ViewCase{"full_screen_5_4", 1280, 1024, {0, 32, 1280, 960, 2},
                 {{{0, 32}, {0, 0}}, {{640, 512}, {400, 300}}, {{1279, 991}, {799, 599}}, {{0, 31}, {0, -1}},
                  {{0, 992}, {0, 600}}}},
        // A 16:9 screen: bars left and right.
        ViewCase{"full_screen_16_9", 1920, 1080, {240, 0, 1440, 1080, 2},
                 {{{240, 0}, {0, 0}}, {{960, 540}, {400, 300}}, {{1679, 1079}, {799, 599}}, {{239, 0}, {-1, 0}}}},
        ViewCase{"smaller_than_the_picture", 400, 300, {0, 0, 400, 300, 1},
                 {{{200, 150}, {400, 300}}, {{399, 299}, {798, 598}}}},
        ViewCase{"no_size_yet", 0, 0, {0, 0, 800, 600, 1}, {{{10, 20}, {10, 20}}}}),
    [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

}  // namespace
