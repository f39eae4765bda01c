// Text: the style record, the font it asks for, the opaque cell painting
// with its rounding and placement, and a real line drawn and measured
// through the platform's rasteriser.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "graphics/bitmap.h"

namespace graphics {
namespace {

// Tests that change the current style put it back.
class TextTest : public testing::Test {
 protected:
  void SetUp() override { saved_ = CurrentTextStyle(); }
  void TearDown() override { CurrentTextStyle() = saved_; }
  TextStyle saved_;
};

TEST(TextStyleDefaults, StartValues) {
  const TextStyle style;
  EXPECT_EQ(style.textColor, 0x000000);
  EXPECT_EQ(style.backColor, 0xFFFFFF);
  EXPECT_EQ(style.flags, 0);
  EXPECT_EQ(style.charSet, 1);
  EXPECT_EQ(style.pointSize, 10);
  EXPECT_STREQ(style.faceName, "Arial");
  EXPECT_EQ(&CurrentTextStyle(), &CurrentTextStyle());
}

TEST(TextFont, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  };
  const Case cases[] = {{10, 96, 72, 13}, {9, 96, 72, 12},  {11, 96, 72, 15}, {12, 96, 72, 16},
                        {-10, 96, 72, -13}, {1, 1, 2, 1},   {-1, 1, 2, -1},   {3, 1, -2, -2},
                        {5, 5, 0, -1},      {INT_MAX, 2, 1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
  }
}

TEST(TextFont, RequestFollowsTheStyle) {
  TextStyle style;
  style.pointSize = 18;
  style.flags = kTextBold | kTextUnderline;
  std::strcpy(style.faceName, "Times new roman");
  const platform::FontRequest font = FontRequestFor(style);
  EXPECT_EQ(font.face, "Times new roman");
  EXPECT_EQ(font.pixelHeight, 24);
  EXPECT_TRUE(font.bold);
  EXPECT_FALSE(font.italic);
  EXPECT_TRUE(font.underline);
  style.flags = kTextItalic;
  EXPECT_TRUE(FontRequestFor(style).italic);
  EXPECT_FALSE(FontRequestFor(style).bold);
}

platform::TextCoverage Cells(int width, int height, std::vector<uint8_t> coverage) {
  platform::TextCoverage cells;
  cells.width = width;
  cells.height = height;
  cells.coverage = std::move(coverage);
  return cells;
}

TEST(TextPaint, CoverageMixesTextOverBackgroundRoundedToNearest) {
  OBitmap b(6, 4);
  // Text gray 100 over black: 100 * coverage / 255.
  const auto cells = Cells(3, 2, {0, 255, 128, 64, 1, 254});
  PaintTextCells(*b.Sheet(), cells, 2, 1, 0x646464, 0x000000);
  const int expected[2][3] = {{0, 100, 50}, {25, 0, 100}};
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(b.PixelAt(2 + i, j), expected[j][i] * 0x010101) << i << "," << j;
    }
  }
  // Falling colours round to nearest too: 255 - 255 * 128 / 255 = 127.
  PaintTextCells(*b.Sheet(), Cells(1, 1, {128}), 0, 1, 0x000000, 0xFFFFFF);
  EXPECT_EQ(b.PixelAt(0, 0), 0x7F7F7F);
  EXPECT_EQ(b.PixelAt(1, 0), 0xFFFFFF);
}

TEST(TextPaint, CellsAreClippedToTheSheetIncludingTheSpareRow) {
  OBitmap b(6, 4);
  DibSection& sheet = *b.Sheet();
  // Top-down row 0 is the spare row above the picture.
  PaintTextCells(sheet, Cells(2, 2, {255, 255, 255, 255}), 5, 0, 0x102030, 0);
  const uint8_t* spare = sheet.pixels + 4 * sheet.pitch;
  EXPECT_EQ(spare[15], 0x30);
  EXPECT_EQ(spare[17], 0x10);
  EXPECT_EQ(b.PixelAt(5, 0), 0x102030);
  EXPECT_EQ(b.PixelAt(4, 0), 0xFFFFFF);
  // Cells above the sheet, below it, left of it: only what is inside lands.
  PaintTextCells(sheet, Cells(1, 3, {255, 255, 255}), 0, -2, 0x0000AA, 0);
  EXPECT_EQ(spare[0], 0xAA);
  PaintTextCells(sheet, Cells(3, 2, std::vector<uint8_t>(6, 255)), -2, 4, 0x0000BB, 0);
  EXPECT_EQ(b.PixelAt(0, 3), 0x0000BB);
  EXPECT_EQ(b.PixelAt(1, 3), 0xFFFFFF);
  PaintTextCells(sheet, Cells(2, 2, std::vector<uint8_t>(4, 255)), INT_MAX - 1, INT_MIN + 1, 0, 0);
  // Coverage shorter than its size is refused.
  PaintTextCells(sheet, Cells(4, 4, {255}), 0, 1, 0x0000CC, 0);
  EXPECT_NE(b.PixelAt(0, 0), 0x0000CC);
}

TEST_F(TextTest, DrawnLineHasItsCellsTopOnRowYMinusOne) {
  OBitmap b(80, 40);
  b.fillColor = 0x00FF00;
  b.Fill();
  TextStyle& style = CurrentTextStyle();
  style.textColor = 0x000000;
  style.backColor = 0x0000FF;
  int w = 0, h = 0;
  ASSERT_TRUE(b.MeasureText("Hi", w, h));
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  ASSERT_LT(h, 38);

  b.DrawText("Hi", 3, 1);
  // Black text on blue cells: every cell pixel is some blue, never green.
  for (int y = 0; y < h; ++y) {
    for (int x = 3; x < 3 + w; ++x) {
      const Color c = b.PixelAt(x, y);
      ASSERT_EQ(c & 0xFFFF00, 0) << x << "," << y;
    }
  }
  // The cell's top row is background only, and nothing lands outside.
  EXPECT_EQ(b.PixelAt(3, 0), 0x0000FF);
  EXPECT_EQ(b.PixelAt(2, 0), 0x00FF00);
  EXPECT_EQ(b.PixelAt(3, h), 0x00FF00);
  EXPECT_EQ(b.PixelAt(3, h - 1) & 0xFFFF00, 0);
}

TEST_F(TextTest, TextAtTheTopEdgeGoesIntoTheSpareRow) {
  OBitmap b(60, 30);
  b.fillColor = 0x00FF00;
  b.Fill();
  CurrentTextStyle().backColor = 0xFF0000;
  int w = 0, h = 0;
  ASSERT_TRUE(b.MeasureText("A", w, h));
  b.DrawText("A", 0, 0);
  const uint8_t* spare = b.Sheet()->pixels + 30 * b.Sheet()->pitch;
  EXPECT_EQ(spare[2], 0xFF);  // red background in the spare row
  EXPECT_EQ(spare[1], 0x00);
  // Cells from picture row -1 to h - 2.
  EXPECT_EQ(b.PixelAt(0, h - 2) & 0x00FF00, 0);
  EXPECT_EQ(b.PixelAt(0, h - 1), 0x00FF00);
}

TEST_F(TextTest, MeasureGrowsWithTheSizeAndText) {
  OBitmap b(4, 4);
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0, w3 = 0, h3 = 0;
  ASSERT_TRUE(b.MeasureText("Vernalia", w1, h1));
  ASSERT_TRUE(b.MeasureText("Vernalia Vernalia", w2, h2));
  CurrentTextStyle().pointSize = 20;
  ASSERT_TRUE(b.MeasureText("Vernalia", w3, h3));
  EXPECT_GT(w2, w1);
  EXPECT_EQ(h2, h1);
  EXPECT_GT(w3, w1);
  EXPECT_GT(h3, h1);
}

}  // namespace
}  // namespace graphics
