// The scaler's weight tables and both routines on worked numbers, and the
// bordered, keyed bitmap it hands back.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/scale.h"

namespace graphics {
namespace {

struct TableCase {
  int entries;
  int other;
  ScaleMode mode;
  std::vector<ScaleWeight> expected;
};

TEST(ScaleTable, WorkedTables) {
  const TableCase cases[] = {
      {4, 3, ScaleMode::Reducing, {{3072, 0}, {1024, 2048}, {2048, 1024}, {3072, -1}}},
      {3, 2, ScaleMode::Reducing, {{2730, 0}, {1365, 1365}, {2730, -1}}},
      {2, 1, ScaleMode::Reducing, {{2048, 0}, {2048, -1}}},
      {3, 3, ScaleMode::Reducing, {{4096, -1}, {4096, -1}, {4096, -1}}},
      {3, 2, ScaleMode::Enlarging, {{4096, 0}, {2048, 2048}, {4096, -1}}},
      {4, 3, ScaleMode::Enlarging, {{4096, 0}, {1365, 2730}, {2730, 1365}, {4096, -1}}},
      {2, 2, ScaleMode::Enlarging, {{4096, -1}, {4096, -1}}},
      {0, 3, ScaleMode::Reducing, {}},
      {3, 0, ScaleMode::Enlarging, {}},
  };
  for (const TableCase& c : cases) {
    EXPECT_EQ(BuildScaleTable(c.entries, c.other, c.mode), c.expected)
        << c.entries << " against " << c.other;
  }
}

// A bitmap whose pixels are the given grays, one row or one column.
OBitmap Grays(const std::vector<int>& values, bool vertical) {
  const int n = static_cast<int>(values.size());
  OBitmap b(vertical ? 1 : n, vertical ? n : 1);
  for (int i = 0; i < n; ++i) {
    const Color c = values[i] * 0x010101;
    b.SetPixel(vertical ? 0 : i, vertical ? i : 0, c);
  }
  return b;
}

std::vector<int> GraysOf(const OBitmap& b) {
  std::vector<int> out;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) out.push_back(b.PixelAt(x, y) & 0xFF);
  }
  return out;
}

struct RoutineCase {
  std::vector<int> source;
  int size;  // target length
  bool vertical;
  std::vector<int> expected;
};

TEST(ScaleRoutines, WorkedRowsAndColumns) {
  const RoutineCase cases[] = {
      // (3072 p0 + 1024 p1) >> 12, (2048 p1 + 2048 p2) >> 12, (1024 p2 + 3072 p3) >> 12
      {{0, 100, 200, 255}, 3, false, {25, 150, 241}},
      {{0, 100, 200, 255}, 3, true, {25, 150, 241}},
      // Weights of thirds lose a little: 4095 of 4096.
      {{255, 255, 255}, 2, false, {254, 254}},
      {{10, 21}, 3, false, {10, 15, 21}},
      {{0, 90, 255}, 4, false, {0, 59, 144, 255}},
      {{0, 90, 255}, 4, true, {0, 59, 144, 255}},
      {{7, 8, 9}, 3, false, {7, 8, 9}},
  };
  for (const RoutineCase& c : cases) {
    const OBitmap source = Grays(c.source, c.vertical);
    const int n = c.size;
    OBitmap target(c.vertical ? 1 : n, c.vertical ? n : 1);
    if (n > static_cast<int>(c.source.size())) {
      EnlargeInto(source, target);
    } else {
      ReduceInto(source, target);
    }
    EXPECT_EQ(GraysOf(target), c.expected) << c.source.size() << " to " << n;
  }
}

TEST(ScaleBitmapResult, HalvingGivesBorderOfTheFillColourKeyedByIt) {
  OBitmap source;
  ASSERT_TRUE(source.Create(100, 50, 0x405060));
  source.fillColor = 0x0A0B0C;
  std::unique_ptr<OBitmap> scaled = ScaleBitmap(source, 50, 25);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->Width(), 52);
  EXPECT_EQ(scaled->Height(), 27);
  EXPECT_EQ(scaled->fillColor, 0x0A0B0C);
  EXPECT_EQ(scaled->colorKey, 0x0A0B0C);
  for (int x = 0; x < 52; ++x) {
    EXPECT_EQ(scaled->PixelAt(x, 0), 0x0A0B0C);
    EXPECT_EQ(scaled->PixelAt(x, 26), 0x0A0B0C);
  }
  for (int y = 0; y < 27; ++y) {
    EXPECT_EQ(scaled->PixelAt(0, y), 0x0A0B0C);
    EXPECT_EQ(scaled->PixelAt(51, y), 0x0A0B0C);
  }
  // Halving weights are exact: a solid picture keeps its colour.
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 50; ++x) ASSERT_EQ(scaled->PixelAt(x, y), 0x405060) << x << "," << y;
  }
}

TEST(ScaleBitmapResult, LandsOnTheGivenSheet) {
  OBitmap source(8, 8);
  SheetPtr sheet = DibSection::Make(40, 20);
  OBitmap before(5, 20, sheet);
  std::unique_ptr<OBitmap> scaled = ScaleBitmap(source, 12, 10, sheet);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->Sheet(), sheet.get());
  EXPECT_EQ(scaled->ColumnOffset(), 5);
  EXPECT_EQ(sheet->users, 2);
}

TEST(ScaleBitmapResult, NothingForEmptySizesOrAFailedSource) {
  OBitmap source(8, 8);
  EXPECT_EQ(ScaleBitmap(source, 0, 5), nullptr);
  EXPECT_EQ(ScaleBitmap(source, 5, 0), nullptr);
  EXPECT_EQ(ScaleBitmap(source, -5, 5), nullptr);
  OBitmap failed(0, 3);
  EXPECT_EQ(ScaleBitmap(failed, 5, 5), nullptr);
  OBitmap empty;
  EXPECT_EQ(ScaleBitmap(empty, 5, 5), nullptr);
}

TEST(ScaleBitmapResult, MixedScalesTakeTheEnlargingRoutineSafely) {
  // One direction grows while the other shrinks: the enlarging routine runs;
  // its weights are not meant for this, but every read stays in the picture
  // (a sanitizer build would catch one outside).
  struct Size {
    int sw, sh, tw, th;
  };
  for (const Size& s : {Size{10, 40, 20, 10}, Size{40, 10, 7, 33}, Size{1, 50, 3, 1}}) {
    OBitmap source(s.sw, s.sh);
    std::unique_ptr<OBitmap> scaled = ScaleBitmap(source, s.tw, s.th);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->Width(), s.tw + 2);
    EXPECT_EQ(scaled->Height(), s.th + 2);
  }
}

TEST(ScaleBitmapResult, KeepingTheWidthAndGrowingTheHeight) {
  // The help pages' case: a picture brought to a fixed height.
  OBitmap source(30, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) source.SetPixel(x, y, x < 15 ? 0x000000 : 0xFFFFFF);
  }
  std::unique_ptr<OBitmap> scaled = ScaleBitmap(source, 30, 26);
  ASSERT_NE(scaled, nullptr);
  // Columns keep their colour exactly: width weights are all 4096, and the
  // height weights of a solid column sum to 4096 or one less.
  for (int y = 1; y <= 26; ++y) {
    EXPECT_EQ(scaled->PixelAt(1, y), 0x000000);
    const int white = scaled->PixelAt(30, y) & 0xFF;
    EXPECT_GE(white, 254);
  }
}

}  // namespace
}  // namespace graphics
