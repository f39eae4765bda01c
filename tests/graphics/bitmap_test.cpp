// Bitmap storage, sharing and the pixel operations, checked against worked
// numbers rather than against a second copy of the arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/bitmap.h"

namespace graphics {
namespace {

// A bitmap of one colour, alone on its sheet.
std::unique_ptr<OBitmap> Solid(int width, int height, Color color) {
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
  // used in a function that has a result.
  auto b = std::make_unique<OBitmap>();
  EXPECT_TRUE(b->Create(width, height, color));
  return b;
}

// With three equal channels one expected number checks red, green and blue together. v must lie in
// 0 to 255, since a larger value spills into the next channel.
Color Gray(int v) { return v | (v << 8) | (v << 16); }

// ---------------------------------------------------------------------------
// Storage

struct PitchCase {
  int width;
  int pitch;
};

// A pixel takes three bytes, so width 5 needs 15 and is padded to 16, and width 801 needs 2403 and
// is padded to 2404. Widths 4 and 800 come out even and get no padding.
TEST(BitmapStorage, PitchRoundsRowBytesUpToFour) {
  const PitchCase cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {800, 2400}, {801, 2404}};
  for (const PitchCase& c : cases) EXPECT_EQ(RowPitch(c.width), c.pitch) << "width " << c.width;
}

// Row y of a bitmap h rows high starts (h - 1 - y) * pitch bytes after its first pixel, so here
// row 0 lies at 32 and row 2 at 0.
TEST(BitmapStorage, RowsAreStoredBottomUpWithTheSpareRowOnTop) {
  OBitmap b(5, 3);
  ASSERT_TRUE(b.HasPixels());
  DibSection* sheet = b.Sheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->width, 5);
  EXPECT_EQ(sheet->height, 3);
  EXPECT_EQ(b.Pitch(), 16);
  EXPECT_EQ(b.Pixels(), sheet->pixels);
  EXPECT_EQ(b.PixelRow(2), b.Pixels());               // bottom row first
  EXPECT_EQ(b.PixelRow(0), b.Pixels() + 2 * 16);      // top row last
  // Three different bytes, so that a swapped channel order would show.
  b.SetPixel(0, 0, 0x112233);
  const uint8_t* top = b.Pixels() + 2 * 16;
  EXPECT_EQ(top[0], 0x33);  // blue, green, red
  EXPECT_EQ(top[1], 0x22);
  EXPECT_EQ(top[2], 0x11);
}

// A shared sheet hands out columns from left to right: a takes 0 to 9, b takes 10 to 21, and the
// next free column is 22.
TEST(BitmapStorage, BitmapsSitSideBySideOnASharedSheet) {
  SheetPtr sheet = DibSection::Make(30, 10);
  OBitmap a(10, 5, sheet);
  OBitmap b(12, 10, sheet);
  ASSERT_TRUE(a.HasPixels() && b.HasPixels());
  EXPECT_EQ(a.ColumnOffset(), 0);
  EXPECT_EQ(b.ColumnOffset(), 10);
  EXPECT_EQ(b.RowOffset(), 0);
  EXPECT_EQ(sheet->nextColumn, 22);
  EXPECT_EQ(sheet->users, 2);
  // Ten columns at three bytes each put b 30 bytes into the row.
  EXPECT_EQ(b.Pixels(), sheet->pixels + 30);
  // Both start at the sheet's bottom row, so a's top is stored row 4.
  EXPECT_EQ(a.PixelRow(0), sheet->pixels + 4 * sheet->pitch);

  // The checks sit on the seam between the two. b is filled last, so had its fill begun a column
  // early it would have overwritten a's pixel (9, 4), which lies beside b's (0, 9) in the same
  // stored row.
  a.fillColor = 0xFF0000;
  a.Fill();
  b.fillColor = 0x0000FF;
  b.Fill();
  EXPECT_EQ(a.PixelAt(9, 4), 0xFF0000);
  EXPECT_EQ(b.PixelAt(0, 9), 0x0000FF);
  EXPECT_EQ(b.PixelAt(0, 5), 0x0000FF);
}

// After a has taken 22 of the 30 columns, 8 are left: a width of 9 is one too many, and a height
// of 11 is one more than the sheet's 10. A refused bitmap must take neither columns nor a place in
// the user count, or the last one, exactly 8 by 10, would no longer fit.
TEST(BitmapStorage, PlacementPastTheSheetIsRefused) {
  SheetPtr sheet = DibSection::Make(30, 10);
  OBitmap a(22, 5, sheet);
  OBitmap tooWide(9, 4, sheet);
  OBitmap tooTall(8, 11, sheet);
  EXPECT_FALSE(a.failed);
  EXPECT_TRUE(tooWide.failed);
  EXPECT_TRUE(tooTall.failed);
  EXPECT_EQ(sheet->users, 1);
  EXPECT_EQ(sheet->nextColumn, 22);
  OBitmap fits(8, 10, sheet);
  EXPECT_FALSE(fits.failed);
}

// Whoever shows a picture learns from its revision that it was drawn anew:
// every operation that changes pixels, plane or key raises it, for every
// copy sharing the pixels; reading leaves it alone.
TEST(BitmapRevision, EveryDrawingOperationRaisesItAndReadingDoesNot) {
  // The source needs a plane, because BlitSubpixel draws nothing from a bitmap without one and
  // that case would then test no drawing.
  OBitmap source(4, 4);
  source.CreatePlane();
  struct Case {
    const char* what;
    // A plain function pointer is enough here, since the lambdas below capture nothing.
    void (*draw)(OBitmap&, const OBitmap&);
  };
  const Case cases[] = {
      {"fill", [](OBitmap& b, const OBitmap&) { b.Fill(); }},
      {"fill part", [](OBitmap& b, const OBitmap&) { Rect r{1, 1, 2, 2}; b.Fill(&r); }},
      {"set pixel", [](OBitmap& b, const OBitmap&) { b.SetPixel(1, 1, 0x123456); }},
      {"key", [](OBitmap& b, const OBitmap&) { b.SetColorKey(0x00FF00); }},
      {"blit", [](OBitmap& b, const OBitmap& s) { b.Blit(&s, 1, 1); }},
      {"blit between pixels", [](OBitmap& b, const OBitmap& s) { b.BlitSubpixel(&s, 0.5, 0.5); }},
      {"text", [](OBitmap& b, const OBitmap&) { b.DrawText("a", 0, 0); }},
      {"plane made", [](OBitmap& b, const OBitmap&) { b.CreatePlane(); }},
      {"plane dropped", [](OBitmap& b, const OBitmap&) { b.DropPlane(); }},
      {"made anew", [](OBitmap& b, const OBitmap&) { b.Create(8, 8); }},
      {"written by hand", [](OBitmap& b, const OBitmap&) { b.MarkChanged(); }},
  };
  for (const Case& c : cases) {
    // A new pair for each case keeps one operation's effect out of the next. No plane is made
    // beforehand, so dropping the plane has to raise the revision even when CreatePlane was never
    // called.
    OBitmap bitmap(8, 8);
    const OBitmap copy(bitmap);
    const uint32_t before = bitmap.Revision();
    (void)bitmap.PixelAt(1, 1);
    (void)std::as_const(bitmap).PixelRow(1);
    EXPECT_EQ(bitmap.Revision(), before) << c.what << ": reading changed it";
    c.draw(bitmap, source);
    EXPECT_NE(bitmap.Revision(), before) << c.what;
    // Create gives the bitmap storage of its own and leaves the copy with the old pixels, so equal
    // revisions are not expected there. The std::string makes this a comparison of text and not of
    // pointers.
    if (std::string(c.what) != "made anew") {
      EXPECT_EQ(copy.Revision(), bitmap.Revision()) << c.what << ": a copy shares the picture";
    }
  }
}

// A copy is a second handle on the same pixels. Position, transparency and key come along with it,
// while the fill colour and the frame action start again from their defaults.
TEST(BitmapSharing, CopySharesPixelsAndTakesOffsetsTransparencyAndKey) {
  OBitmap a(4, 4);
  a.xOffset = 3;
  a.yOffset = -2;
  a.transparency = 7;
  a.colorKey = 0x123456;
  a.fillColor = 0x111111;
  a.frameAction = 2;
  a.actionArg1 = 5;
  {
    OBitmap copy(a);
    // ShareCount counts the other holders: 0 for a bitmap alone, 1 for both once there are two.
    EXPECT_EQ(a.ShareCount(), 1);
    EXPECT_EQ(copy.ShareCount(), 1);
    EXPECT_EQ(copy.Pixels(), a.Pixels());
    EXPECT_EQ(copy.xOffset, 3);
    EXPECT_EQ(copy.yOffset, -2);
    EXPECT_EQ(copy.transparency, 7);
    EXPECT_EQ(copy.colorKey, 0x123456);
    EXPECT_EQ(copy.fillColor, 0xFFFFFF);
    EXPECT_EQ(copy.frameAction, 0);
    EXPECT_EQ(copy.actionArg1, 0);
    // There is no copy on write: what is drawn through the copy shows in the original, even after
    // the copy is gone.
    copy.SetPixel(1, 1, 0x00AA00);
  }
  EXPECT_EQ(a.ShareCount(), 0);
  ASSERT_TRUE(a.HasPixels());
  EXPECT_EQ(a.PixelAt(1, 1), 0x00AA00);
  EXPECT_EQ(a.Sheet()->users, 1);
}

TEST(BitmapSharing, SheetLivesUntilItsLastBitmapGoes) {
  // A weak pointer sees whether the sheet is alive without keeping it so.
  std::weak_ptr<DibSection> watch;
  auto first = std::make_unique<OBitmap>();
  auto second = std::make_unique<OBitmap>();
  {
    // The test's own pointer ends with this block; from there on the bitmaps alone hold the sheet.
    SheetPtr sheet = DibSection::Make(20, 5);
    watch = sheet;
    first->Create(10, 5, -1, sheet);
    second->Create(10, 5, -1, sheet);
  }
  auto copyOfFirst = std::make_unique<OBitmap>(*first);
  first.reset();
  // Fatal, because the next line would follow a null pointer if the sheet were gone.
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(watch.lock()->users, 2);  // the data still lives in the copy
  copyOfFirst.reset();
  EXPECT_EQ(watch.lock()->users, 1);
  second.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(BitmapSharing, CreateOnASharedBitmapLeavesTheOtherHolderItsData) {
  OBitmap a(3, 3);
  a.SetPixel(2, 2, 0x0000FF);
  OBitmap b(a);
  // Create must let go of the shared pixels before it makes new ones. Drawing into the old storage
  // would change a as well.
  ASSERT_TRUE(b.Create(2, 2, 0x00FF00));
  EXPECT_EQ(a.ShareCount(), 0);
  EXPECT_EQ(b.ShareCount(), 0);
  EXPECT_NE(a.Pixels(), b.Pixels());
  EXPECT_EQ(a.PixelAt(2, 2), 0x0000FF);
  EXPECT_EQ(a.PixelAt(0, 0), 0xFFFFFF);
  EXPECT_EQ(b.PixelAt(1, 1), 0x00FF00);
}

// -1 stands for no colour given: the new pixels take whatever fillColor holds. A real colour both
// fills the bitmap and becomes its new fillColor.
TEST(BitmapCreate, FillColourMinusOneKeepsThePreviousFillColour) {
  OBitmap b(2, 2);
  EXPECT_EQ(b.PixelAt(1, 1), 0xFFFFFF);
  b.fillColor = 0x123456;
  ASSERT_TRUE(b.Create(3, 3, -1));
  EXPECT_EQ(b.fillColor, 0x123456);
  EXPECT_EQ(b.PixelAt(2, 2), 0x123456);
  ASSERT_TRUE(b.Create(3, 3, 0x00FF00));
  EXPECT_EQ(b.fillColor, 0x00FF00);
  EXPECT_EQ(b.PixelAt(0, 0), 0x00FF00);
}

TEST(BitmapCreate, CreateDropsThePlane) {
  OBitmap b(2, 2);
  ASSERT_NE(b.CreatePlane(), nullptr);
  ASSERT_TRUE(b.Create(2, 2));
  EXPECT_EQ(b.Plane(), nullptr);
}

TEST(BitmapCreate, PlaneIsTransparentWithGuardBytes) {
  OBitmap b(3, 2);
  uint8_t* plane = b.CreatePlane();
  ASSERT_NE(plane, nullptr);
  // The plane has one byte for each of the 6 pixels, a spare row of 3 and one byte more, 10 in
  // all. The neighbour above and to the right of the top-right pixel (index 5) is index 5 + 3 + 1
  // = 9, the last of them.
  for (int i = 0; i < 3 * 2 + 3 + 1; ++i) EXPECT_EQ(plane[i], 255) << i;
  // Plane rows follow each other without padding, 3 bytes apart here, where the pixel rows are 12
  // bytes apart.
  EXPECT_EQ(b.PlaneRow(1), plane);      // bottom row first, like the pixels
  EXPECT_EQ(b.PlaneRow(0), plane + 3);
}

// ---------------------------------------------------------------------------
// Failed storage

struct SizeCase {
  int width;
  int height;
};

// Besides zero and negative sizes the cases hold products that do not fit 32 bits: 100000 x 100000
// needs 300000 bytes a row and 30000000000 in all, and INT_MAX columns overflow an int at the row
// size already.
TEST(BitmapFailure, AbsurdSizesFailAndEveryOperationIsANoOp) {
  const SizeCase cases[] = {{0, 5},        {5, 0},        {-1, 5},      {5, -3},
                            {100000, 100000}, {INT_MAX, 1}, {1, INT_MAX}, {INT_MAX, INT_MAX}};
  auto good = Solid(4, 4, 0x336699);
  // With a plane the good bitmap is a valid source for BlitSubpixel too, so what stops the drawing
  // below is the failed destination.
  good->CreatePlane();
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    OBitmap b;
    EXPECT_FALSE(b.Create(c.width, c.height, 0x123456));
    EXPECT_TRUE(b.failed);
    EXPECT_FALSE(b.HasPixels());
    EXPECT_EQ(b.Pixels(), nullptr);
    EXPECT_EQ(b.PixelRow(0), nullptr);
    // The size asked for is still reported after a failure, so a caller has to test HasPixels or
    // failed and not the width and height.
    EXPECT_EQ(b.Width(), c.width);
    EXPECT_EQ(b.Height(), c.height);

    b.Fill();
    // -1 normally takes the top-left pixel as key. With no pixel to read, the key stays -1.
    b.SetColorKey(-1);
    EXPECT_EQ(b.colorKey, -1);
    b.Blit(good.get(), 0, 0);
    b.BlitSubpixel(good.get(), 0.5, 0.5);
    b.DrawText("x", 0, 0);
    // Odd starting values show that a failed measurement leaves both results untouched.
    int w = 11, h = 22;
    EXPECT_FALSE(b.MeasureText("x", w, h));
    EXPECT_EQ(w, 11);
    EXPECT_EQ(h, 22);
    EXPECT_EQ(b.CreatePlane(), nullptr);
    // Colours use the low 24 bits, so -1 cannot be mistaken for one.
    EXPECT_EQ(b.PixelAt(0, 0), -1);
    b.SetPixel(0, 0, 0);

    // As a source it draws nothing either.
    good->Blit(&b, 0, 0);
    good->BlitSubpixel(&b, 0, 0);
    EXPECT_EQ(good->PixelAt(0, 0), 0x336699);

    OBitmap copy(b);
    EXPECT_FALSE(copy.HasPixels());
  }
}

// Make hands back a sheet object even when it could get no pixels, so its pixels pointer is the
// thing to test. The refused bitmap is not counted as a user.
TEST(BitmapFailure, ASheetWithoutMemoryRefusesItsBitmaps) {
  SheetPtr sheet = DibSection::Make(-4, 4);
  EXPECT_EQ(sheet->pixels, nullptr);
  OBitmap b(2, 2, sheet);
  EXPECT_TRUE(b.failed);
  EXPECT_EQ(sheet->users, 0);
}

// A constructor given an impossible size sets the flag instead of throwing, and the same object
// can be used again after a good Create.
TEST(BitmapFailure, SuccessfulCreateClearsTheFlag) {
  OBitmap b(0, 0);
  ASSERT_TRUE(b.failed);
  EXPECT_TRUE(b.Create(2, 2));
  EXPECT_FALSE(b.failed);
}

// A bitmap that was never created, and a null source, are accepted as well: drawing into the first
// or from either changes nothing.
TEST(BitmapFailure, EmptyBitmapIsSafe) {
  OBitmap empty;
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_FALSE(empty.HasPixels());
  empty.Fill();
  empty.SetColorKey(-1);
  auto good = Solid(2, 2, 0x010203);
  empty.Blit(good.get(), 0, 0);
  good->Blit(&empty, 0, 0);
  good->Blit(nullptr, 0, 0);
  good->BlitSubpixel(nullptr, 0, 0);
  EXPECT_EQ(good->PixelAt(0, 0), 0x010203);
}

// ---------------------------------------------------------------------------
// Fill and key

TEST(BitmapFill, RectangleIsClippedToTheBitmap) {
  struct Case {
    Rect rect;
    int filled;  // pixels of the 4x3 bitmap that change
  };
  // Right and bottom are exclusive: {1, 1, 3, 2} covers columns 1 and 2 of row 1, two pixels.
  // Equal or reversed edges fill nothing. The last case has edges so far apart that right minus
  // left overflows an int, so clipping has to come before any subtraction.
  const Case cases[] = {
      {{1, 1, 3, 2}, 2}, {{-5, -5, 2, 1}, 2}, {{3, 2, 100, 100}, 1},
      {{2, 2, 2, 3}, 0}, {{3, 0, 1, 3}, 0},   {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 12},
  };
  for (const Case& c : cases) {
    auto b = Solid(4, 3, 0x000000);
    b->fillColor = 0xABCDEF;
    b->Fill(&c.rect);
    int changed = 0;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        const bool inside = x >= c.rect.left && x < c.rect.right && y >= c.rect.top &&
                            y < c.rect.bottom;
        EXPECT_EQ(b->PixelAt(x, y), inside ? 0xABCDEF : 0x000000) << x << "," << y;
        changed += inside;
      }
    }
    // The count is written by hand in the table, so a mistake in the inside test above cannot hide
    // a mistake in Fill.
    EXPECT_EQ(changed, c.filled);
  }
}

TEST(BitmapKey, MinusOneTakesTheTopLeftPixel) {
  auto b = Solid(3, 2, 0x0000FF);
  // The corner differs from the rest, so a key read from the first stored row, which is the bottom
  // one, would come out blue.
  b->SetPixel(0, 0, 0x00FF00);
  b->SetColorKey(-1);
  EXPECT_EQ(b->colorKey, 0x00FF00);
  // Anything but -1 is stored as given, even -2, which is no colour and therefore matches no
  // pixel.
  b->SetColorKey(-2);
  EXPECT_EQ(b->colorKey, -2);
  b->SetColorKey(0x123);
  EXPECT_EQ(b->colorKey, 0x123);
}

// ---------------------------------------------------------------------------
// Blit

// One source pixel of gray `s` over one destination pixel of gray `d`.
struct BlendCase {
  int plane;         // -1: no plane
  int transparency;
  int s;
  int d;
  int expected;
};

// The result is s + floor((d - s) * w / 256), where w is plane + transparency, or the transparency
// alone without a plane. For plane 254, s 0 and d 255 that is floor(253.007) = 253. With a plane,
// a sum of 0 copies, and a negative sum or one of 255 and more keeps the destination.
TEST(BitmapBlit, OnePixelArithmetic) {
  const BlendCase cases[] = {
      // Plane + transparency.
      {128, 0, 10, 9, 9},        // 10 + floor(-0.5)
      {128, 0, 10, 11, 10},      // 10 + floor(0.5)
      {0, 0, 10, 200, 10},       // copy
      {200, 60, 10, 200, 200},   // 260: keeps
      {255, 0, 10, 200, 200},
      {0, -1, 10, 200, 200},     // negative: keeps
      {10, -20, 10, 200, 200},
      {100, -100, 10, 200, 10},  // sum 0: copies
      {254, 0, 0, 255, 253},
      {1, 0, 255, 0, 254},
      {0, INT_MAX, 10, 200, 200},
      {0, INT_MIN, 10, 200, 200},
      // Constant weight.
      {-1, 128, 10, 9, 9},
      {-1, 128, 10, 11, 10},
      {-1, 130, 0, 200, 101},
      {-1, 1, 255, 0, 254},
      {-1, 255, 10, 200, 200},   // 255 keeps
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "plane " << c.plane << " transparency " << c.transparency
                                    << " s " << c.s << " d " << c.d);
    auto src = Solid(1, 1, Gray(c.s));
    // A new plane is filled with 255, so the weight must be written even when it is 0.
    if (c.plane >= 0) src->CreatePlane()[0] = static_cast<uint8_t>(c.plane);
    src->transparency = c.transparency;
    auto dst = Solid(1, 1, Gray(c.d));
    dst->Blit(src.get(), 0, 0);
    EXPECT_EQ(dst->PixelAt(0, 0), Gray(c.expected));
  }
}

// Over black the formula leaves d * 130 / 256 rounded down: 200 gives 101, 100 gives 50 and 50
// gives 25. Three different channels show that each is blended by itself.
TEST(BitmapBlit, ConstantWeightOverBlackDarkens) {
  auto shadow = Solid(2, 1, 0x000000);
  shadow->transparency = 130;
  auto dst = Solid(2, 1, 0xC86432);  // 200, 100, 50
  dst->Blit(shadow.get(), 0, 0);
  EXPECT_EQ(dst->PixelAt(0, 0), (101 << 16) | (50 << 8) | 25);
}

TEST(BitmapBlit, KeyFromTopLeftSkipsThatColourAndMinusTwoCopiesAll) {
  auto src = Solid(3, 1, 0x00FF00);
  src->SetPixel(2, 0, 0x0000FF);
  auto dst = Solid(3, 1, 0xFF0000);
  src->SetColorKey(-1);
  dst->Blit(src.get(), 0, 0);
  EXPECT_EQ(dst->PixelAt(0, 0), 0xFF0000);
  EXPECT_EQ(dst->PixelAt(1, 0), 0xFF0000);
  EXPECT_EQ(dst->PixelAt(2, 0), 0x0000FF);

  // The first two pixels are still red from the keyed blit, so this second one shows plainly that
  // the green is now copied.
  src->SetColorKey(-2);
  dst->Blit(src.get(), 0, 0);
  EXPECT_EQ(dst->PixelAt(0, 0), 0x00FF00);
  EXPECT_EQ(dst->PixelAt(1, 0), 0x00FF00);
}

TEST(BitmapBlit, KeyAlsoSkipsPixelsInConstantWeightButNotWithAPlane) {
  auto src = Solid(2, 1, 0x000000);
  src->SetPixel(1, 0, 0x0000FF);
  src->colorKey = 0x000000;
  src->transparency = 128;
  auto dst = Solid(2, 1, Gray(200));
  dst->Blit(src.get(), 0, 0);
  EXPECT_EQ(dst->PixelAt(0, 0), Gray(200));
  EXPECT_EQ(dst->PixelAt(1, 0), (100 << 16) | (100 << 8) | 227);  // 255 + floor(-55 * 128 / 256)

  // Back to 0 so that plane and transparency add up to 0 and the pixels are copied; at 128 they
  // would be blended.
  src->transparency = 0;
  std::fill_n(src->CreatePlane(), 2, 0);
  dst->Blit(src.get(), 0, 0);
  EXPECT_EQ(dst->PixelAt(0, 0), 0x000000);  // the key means nothing with a plane
}

TEST(BitmapBlit, SilhouettePaintsNonKeyPixelsInTheDestinationsFillColour) {
  // Without a plane, transparencies outside 0 to 255 select the silhouette. The step is sharp: 255
  // leaves the destination as it is, 256 paints it.
  for (int transparency : {256, 300, -1, INT_MIN}) {
    SCOPED_TRACE(transparency);
    auto src = Solid(3, 1, 0x00FF00);
    src->SetPixel(1, 0, 0x123456);
    src->SetPixel(2, 0, 0xFFFFFF);
    src->SetColorKey(-1);
    src->transparency = transparency;
    auto dst = Solid(3, 1, 0x0000FF);
    // The colour comes from the destination, so it must be set there and not on the source.
    dst->fillColor = 0x445566;
    dst->Blit(src.get(), 0, 0);
    EXPECT_EQ(dst->PixelAt(0, 0), 0x0000FF);
    EXPECT_EQ(dst->PixelAt(1, 0), 0x445566);
    EXPECT_EQ(dst->PixelAt(2, 0), 0x445566);
  }
}

// A source whose pixel (x, y) has colour x + 16 * y + 1.
std::unique_ptr<OBitmap> Numbered(int width, int height) {
  auto b = Solid(width, height, 0);
  for (int y = 0; y < height; ++y) {
    // The 1 keeps every pixel different from the black background. The numbers stay unique up to a
    // width of 16; beyond that a row would run into the next one's values.
    for (int x = 0; x < width; ++x) b->SetPixel(x, y, x + 16 * y + 1);
  }
  return b;
}

struct PlacementCase {
  int x, y;
  bool withRect;
  Rect rect;
  // Expected: destination (dx, dy) shows source (dx - x, dy - y) inside the
  // window [dx0, dx1) x [dy0, dy1) and stays 0 elsewhere.
  int dx0, dx1, dy0, dy1;
};

TEST(BitmapBlit, SourceRectangleAndClipping) {
  // The rectangle picks source pixels without moving them to the corner: in the first case columns
  // 5 to 7 and rows 1 and 2, drawn at (2, 1), land on columns 7 to 9 and rows 2 and 3. The INT_MAX
  // and INT_MIN positions overflow if an edge is computed in int before it is checked.
  const PlacementCase cases[] = {
      {2, 1, true, {5, 1, 8, 3}, 7, 10, 2, 4},        // left 5 lands on x + 5
      {0, 0, false, {}, 0, 10, 0, 4},
      {-2, -1, false, {}, 0, 8, 0, 3},                // off the top-left
      {7, 2, false, {}, 7, 12, 2, 6},                 // off the bottom-right
      {12, 0, false, {}, 0, 0, 0, 0},                 // x at the width
      {0, 6, false, {}, 0, 0, 0, 0},                  // y at the height
      {0, 0, true, {4, 0, 4, 4}, 0, 0, 0, 0},         // empty rectangle
      {0, 0, true, {-3, -3, 2, 100}, 0, 2, 0, 4},     // rectangle clipped to the source
      {-10, 0, false, {}, 0, 0, 0, 0},                // entirely left
      {INT_MAX, 0, false, {}, 0, 0, 0, 0},
      {INT_MIN, INT_MIN, false, {}, 0, 0, 0, 0},
  };
  auto src = Numbered(10, 4);
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    auto dst = Solid(12, 6, 0);
    dst->Blit(src.get(), c.x, c.y, c.withRect ? &c.rect : nullptr);
    for (int dy = 0; dy < 6; ++dy) {
      for (int dx = 0; dx < 12; ++dx) {
        const bool inside = dx >= c.dx0 && dx < c.dx1 && dy >= c.dy0 && dy < c.dy1;
        // The source position is worked out inside the window alone. For x = INT_MIN the
        // subtraction would overflow, but that window is empty.
        const Color expected = inside ? src->PixelAt(dx - c.x, dy - c.y) : 0;
        ASSERT_EQ(dst->PixelAt(dx, dy), expected) << dx << "," << dy;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// BlitSubpixel

// An opaque numbered source with a plane.
std::unique_ptr<OBitmap> NumberedWithPlane(int width, int height) {
  auto b = Numbered(width, height);
  uint8_t* plane = b->CreatePlane();
  // A new plane is fully transparent, so it is cleared to opaque here. The guard bytes past width
  // * height keep their 255.
  std::fill_n(plane, width * height, 0);
  return b;
}

TEST(BitmapSubpixel, SourceWithoutPlaneDrawsNothing) {
  auto src = Numbered(3, 3);
  auto dst = Solid(5, 5, 0x777777);
  // Tried between pixels and at a whole position, as neither may fall back to a plain Blit.
  dst->BlitSubpixel(src.get(), 1.5, 1.5);
  dst->BlitSubpixel(src.get(), 1, 1);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst->PixelAt(x, y), 0x777777);
  }
}

// A destination pixel mixes source column c, weighted by the fraction of x, with column c + 1,
// weighted by the rest. At a whole position the fraction is 0, so column c + 1 shows alone and the
// picture sits one column further left than with Blit.
TEST(BitmapSubpixel, WholePositionShowsTheRightHandNeighbour) {
  auto src = NumberedWithPlane(4, 3);
  auto dst = Solid(10, 10, 0);
  dst->BlitSubpixel(src.get(), 2.0, 3.0);
  for (int r = 0; r < 3; ++r) {
    // The last source column is left out, as it has no right-hand neighbour within the picture.
    for (int c = 0; c + 1 < 4; ++c) {
      EXPECT_EQ(dst->PixelAt(2 + c, 3 + r), src->PixelAt(c + 1, r)) << c << "," << r;
    }
  }
  EXPECT_EQ(dst->PixelAt(1, 3), 0);
}

TEST(BitmapSubpixel, NegativeWholePositionLandsOneColumnLeftOfBlit) {
  auto src = NumberedWithPlane(6, 2);
  auto bySub = Solid(6, 2, 0);
  auto byBlit = Solid(6, 2, 0);
  bySub->BlitSubpixel(src.get(), -2.0, 0.0);
  byBlit->Blit(src.get(), -2, 0);
  // At -2 four of the six columns remain in view, and the last has no neighbour to show, which
  // leaves three to compare. Destination column 0 shows source column 3 here, and Blit puts that
  // one in column 1.
  for (int x = 0; x + 1 < 4; ++x) EXPECT_EQ(bySub->PixelAt(x, 1), byBlit->PixelAt(x + 1, 1)) << x;
}

TEST(BitmapSubpixel, FourWeightsOfColourAndPlane) {
  // Around source pixel (1, 1): itself 10, right 20, above 30, above-right 50.
  auto src = Solid(3, 2, 0);
  src->SetPixel(1, 1, Gray(10));
  src->SetPixel(2, 1, Gray(20));
  src->SetPixel(1, 0, Gray(30));
  src->SetPixel(2, 0, Gray(50));
  uint8_t* plane = src->CreatePlane();
  std::fill_n(plane, 6, 0);

  // x = 2.5, y = 3.25: weights 96, 96, 32, 32; destination (3, 4) reads (1, 1).
  auto dst = Solid(8, 8, Gray(200));
  dst->BlitSubpixel(src.get(), 2.5, 3.25);
  EXPECT_EQ(dst->PixelAt(3, 4), Gray(21));  // (960 + 1920 + 960 + 1600) >> 8

  // The row above fully transparent: P = (32 * 255 * 2) >> 8 = 63.
  std::fill_n(src->PlaneRow(0), 3, 255);
  // A fresh destination, because the blit before has already changed the old one.
  dst = Solid(8, 8, Gray(200));
  dst->BlitSubpixel(src.get(), 2.5, 3.25);
  // The colour is still 21: the plane does not weigh the colours, so those of fully transparent
  // pixels go into the mix as well.
  EXPECT_EQ(dst->PixelAt(3, 4), Gray(65));  // 21 + floor(63 * 179 / 256)

  // The source transparency adds to the interpolated plane.
  src->transparency = 200;
  dst = Solid(8, 8, Gray(200));
  dst->BlitSubpixel(src.get(), 2.5, 3.25);
  // 63 + 200 = 263 is past 255, so the destination is kept.
  EXPECT_EQ(dst->PixelAt(3, 4), Gray(200));
}

// Rounding towards zero would give offset 0 and start from column 0, mixing in its black.
TEST(BitmapSubpixel, NegativeFractionsUseTheFloor) {
  // x = -0.5: offset -1, fraction 0.5; destination 0 reads source column 1.
  auto src = Solid(3, 1, 0);
  src->SetPixel(1, 0, Gray(100));
  src->SetPixel(2, 0, Gray(50));
  std::fill_n(src->CreatePlane(), 3, 0);
  auto dst = Solid(3, 1, Gray(9));
  dst->BlitSubpixel(src.get(), -0.5, 0.0);
  // Weights 128 (the pixel itself) and 128 (its right neighbour).
  EXPECT_EQ(dst->PixelAt(0, 0), Gray(75));
}

TEST(BitmapSubpixel, ReadsPastTheTopRightStayInsideTheStorage) {
  // Width 4 rows have no padding, so the top-right pixel's neighbours lie
  // past the spare row; a sanitizer build catches any read outside.
  for (double x : {0.0, 0.25, 0.75, 3.5, -0.25}) {
    // Nothing is compared in this loop. It passes by running without a read outside the storage,
    // at positions that put whole, partial and negative fractions on the top-right corner.
    for (double y : {0.0, 0.5, -0.5, 2.9}) {
      auto src = Numbered(4, 3);
      std::fill_n(src->CreatePlane(), 12, 0);
      auto dst = Solid(8, 6, 0);
      dst->BlitSubpixel(src.get(), x, y);
    }
  }
  // The same for the last bitmap of a shared sheet.
  SheetPtr sheet = DibSection::Make(9, 3);
  // 5 and 4 columns fill the sheet's 9, so the right bitmap's top-right pixel is the last one of
  // the sheet's top row.
  OBitmap left(5, 3, sheet);
  OBitmap right(4, 3, sheet);
  std::fill_n(right.CreatePlane(), 12, 0);
  auto dst = Solid(8, 6, 0);
  dst->BlitSubpixel(&right, 1.5, 0.5);
  EXPECT_TRUE(dst->HasPixels());
}

}  // namespace
}  // namespace graphics
