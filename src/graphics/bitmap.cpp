// Storage, sharing and the drawing operations of OBitmap, and text drawing
// through the platform's rasteriser.
#include "graphics/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "graphics/pixel_kernels.h"

namespace graphics {
namespace {

// Padding after a plane's guard bytes, also 255.
constexpr int kPlanePadding = 32;

// Rounds the row's bits up to a multiple of 32: for width 5, 120 + 31 = 151 drops to 128 bits, or
// 16 bytes, 15 of pixels and 1 of padding.
int64_t PitchOf(int64_t width) { return ((width * 24 + 31) & ~int64_t{31}) / 8; }

// Turns running out of memory into a null result that Make and CreatePlane can test. The bytes
// come zeroed, because make_unique value-initialises the array.
std::unique_ptr<uint8_t[]> AllocateBytes(int64_t bytes) {
  try {
    return std::make_unique<uint8_t[]>(static_cast<size_t>(bytes));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The part of a copy that lands inside the destination, in picture
// coordinates: `cols` x `rows` pixels from (dx, dy), read from (sx, sy).
struct CopySpan {
  int dx = 0, dy = 0;
  int sx = 0, sy = 0;
  int cols = 0, rows = 0;
};

// Clipping shared by Blit and BlitSubpixel; false when nothing is drawn.
// 64-bit so that far-off positions cannot overflow.
bool ClipCopy(int dstWidth, int dstHeight, int srcWidth, int srcHeight, int64_t x, int64_t y,
              const Rect* rect, CopySpan& span) {
  if (x >= dstWidth || y >= dstHeight) return false;
  int64_t sx0 = 0, sx1 = srcWidth - 1, sy0 = 0, sy1 = srcHeight - 1;
  if (rect) {
    sx0 = std::max(0, rect->left);
    // Widened before the subtraction, so that even the smallest int as the right edge cannot
    // overflow; the inclusive end just falls below the start and the copy is refused.
    sx1 = int64_t{std::min(srcWidth, rect->right)} - 1;
    sy0 = std::max(0, rect->top);
    sy1 = int64_t{std::min(srcHeight, rect->bottom)} - 1;
  }
  if (sx1 < sx0 || sy1 < sy0) return false;
  // Source pixel 0 lands on x, so adding x turns source columns into destination columns. A source
  // 10 wide at x = -3 on a destination 8 wide covers columns 0 to 6, read from source column 3,
  // which makes cols 7.
  const int64_t dx0 = std::max<int64_t>(0, sx0 + x);
  const int64_t dx1 = std::min<int64_t>(dstWidth - 1, sx1 + x);
  const int64_t dy0 = std::max<int64_t>(0, sy0 + y);
  const int64_t dy1 = std::min<int64_t>(dstHeight - 1, sy1 + y);
  if (dx1 < dx0 || dy1 < dy0) return false;
  span.dx = static_cast<int>(dx0);
  span.dy = static_cast<int>(dy0);
  span.sx = static_cast<int>(dx0 - x);
  span.sy = static_cast<int>(dy0 - y);
  span.cols = static_cast<int>(dx1 - dx0 + 1);
  span.rows = static_cast<int>(dy1 - dy0 + 1);
  return true;
}

// back + (text - back) * coverage / 255, rounded to nearest (no ties exist
// with an odd divisor).
uint8_t MixChannel(int text, int back, int coverage) {
  // Can be negative, when the text is darker than the background. Division truncates towards zero,
  // so the sign is taken off before half the divisor is added: text 0 on back 255 at coverage 128
  // gives -(32640 + 127) / 255 = -128, and the channel becomes 127.
  const int num = (text - back) * coverage;
  const int step = num >= 0 ? (num + 127) / 255 : -((-num + 127) / 255);
  return static_cast<uint8_t>(back + step);
}

}  // namespace

int RowPitch(int width) { return static_cast<int>(PitchOf(width)); }

SheetPtr DibSection::Make(int width, int height) {
  auto sheet = std::make_shared<DibSection>();
  sheet->width = width;
  sheet->height = height;
  // A refused size still returns a sheet, with null pixels and pitch 0, so callers test the pixels
  // and not the pointer.
  if (width <= 0 || height <= 0) return sheet;
  const int64_t pitch = PitchOf(width);
  // Tested before the multiplication below: with both width and height near the int limit, the
  // product of pitch and rows would overflow even 64 bits.
  if (pitch > kMaxStorageBytes) return sheet;
  const int64_t bytes = pitch * (int64_t{height} + 1) + kSheetGuardBytes;
  if (bytes > kMaxStorageBytes) return sheet;
  // Zeroed like the platform's sections were, so the spare row and guard
  // bytes read by the sub-pixel copy are defined.
  sheet->memory = AllocateBytes(bytes);
  if (!sheet->memory) return sheet;
  sheet->pitch = static_cast<int>(pitch);
  sheet->pixels = sheet->memory.get();
  return sheet;
}

OBitmapData::~OBitmapData() {
  // Runs before the sheet member is destroyed, so the sheet is still alive here. nextColumn does
  // not move back, so the columns of a released bitmap are not handed out again.
  if (sheet) --sheet->users;
}

TextStyle& CurrentTextStyle() {
  static TextStyle style;
  return style;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t product = int64_t{a} * b;
  const bool negative = (product < 0) != (c < 0);
  const uint64_t magnitude = product < 0 ? static_cast<uint64_t>(-product) : product;
  // Widened before negating, since the smallest int has no positive counterpart in 32 bits.
  const uint64_t divisor = c < 0 ? static_cast<uint64_t>(-int64_t{c}) : static_cast<uint64_t>(c);
  // Works on magnitudes, so adding half the divisor rounds away from zero on both sides: -7 * 1 /
  // 2 becomes (7 + 1) / 2 = 4 and is returned as -4.
  const uint64_t q = (magnitude + divisor / 2) / divisor;
  if (q > static_cast<uint64_t>(INT32_MAX)) return -1;
  return negative ? -static_cast<int>(q) : static_cast<int>(q);
}

platform::FontRequest FontRequestFor(const TextStyle& style) {
  platform::FontRequest font;
  // The length is bounded by the array, so a name that fills all 32 bytes without a terminator is
  // not read past its end.
  font.face.assign(style.faceName, strnlen(style.faceName, sizeof style.faceName));
  // The character height is passed negated to the font mapper; a size of 0
  // asks for its default, which the request already carries.
  const int height = MulDiv(style.pointSize, 96, 72);
  // 10 points gives 960 / 72, rounded to 13 pixels. MulDiv's -1 for a result out of range leaves
  // the default height in place, as 0 does.
  if (height != 0 && height != -1) font.pixelHeight = height < 0 ? -height : height;
  font.bold = (style.flags & kTextBold) != 0;
  font.italic = (style.flags & kTextItalic) != 0;
  font.underline = (style.flags & kTextUnderline) != 0;
  return font;
}

// ---------------------------------------------------------------------------
// Lifetime

OBitmap::OBitmap() = default;

OBitmap::OBitmap(int width, int height, SheetPtr sheet) {
  Create(width, height, -1, std::move(sheet));
}

// Copies the pointer, not the pixels: drawing through either bitmap shows in both until one of
// them calls Create, which gives that one data of its own.
OBitmap::OBitmap(const OBitmap& other) : data_(other.data_) {
  xOffset = other.xOffset;
  yOffset = other.yOffset;
  transparency = other.transparency;
  colorKey = other.colorKey;
}

OBitmap::~OBitmap() = default;

void OBitmap::Release() { data_.reset(); }

bool OBitmap::Create(int width, int height, Color fill, SheetPtr sheet) {
  // New storage is a new picture to whoever drew the old one.
  const uint32_t revision = Revision() + 1;
  // Comes after the revision is read, because Revision returns 0 once the data is gone. The
  // by-value sheet argument keeps a passed sheet alive even if the released data was its last
  // other holder.
  Release();
  if (fill != -1) fillColor = fill;
  auto data = std::make_shared<OBitmapData>();
  data->revision = revision;
  data->width = width;
  data->height = height;
  if (!sheet) sheet = DibSection::Make(width, height);
  // Sheets hold their bitmaps side by side; one that would run past the
  // sheet's edge is refused rather than written over its neighbours.
  const bool fits = sheet->pixels && width > 0 && height > 0 &&
                    width <= sheet->width - sheet->nextColumn && height <= sheet->height;
  if (fits) {
    // Claims the next free columns. On a sheet 100 wide, bitmaps of 40 and 30 start at columns 0
    // and 40; a third may then be at most 30 wide.
    data->columnOffset = sheet->nextColumn;
    sheet->nextColumn += width;
    ++sheet->users;
    data->sheet = std::move(sheet);
  }
  // Installed on failure too, so Width and Height report the requested size while HasPixels is
  // false. Test the pixels, not the size, before drawing.
  data_ = std::move(data);
  failed = !fits;
  if (failed) return false;
  Fill();
  return true;
}

// The use count includes this bitmap's own hold, hence the subtraction.
int OBitmap::ShareCount() const { return data_ ? static_cast<int>(data_.use_count()) - 1 : 0; }

const SheetPtr& OBitmap::SheetHandle() const {
  // The function returns a reference, so the empty result needs an object that outlives the call.
  static const SheetPtr none;
  return data_ ? data_->sheet : none;
}

// ---------------------------------------------------------------------------
// Pixel access

int OBitmap::Pitch() const {
  const DibSection* sheet = Sheet();
  return sheet ? sheet->pitch : 0;
}

const uint8_t* OBitmap::Pixels() const {
  const DibSection* sheet = Sheet();
  if (!sheet || !sheet->pixels) return nullptr;
  return sheet->pixels + static_cast<size_t>(data_->rowOffset) * sheet->pitch +
         3 * static_cast<size_t>(data_->columnOffset);
}

// Goes through the const overload to keep the address arithmetic in one place; without as_const
// this would call itself.
uint8_t* OBitmap::Pixels() { return const_cast<uint8_t*>(std::as_const(*this).Pixels()); }

const uint8_t* OBitmap::StoredRow(int storedRow) const {
  // Makes no checks of its own: PixelRow has already tested for storage and the row's range.
  return Pixels() + static_cast<size_t>(storedRow) * Pitch();
}

const uint8_t* OBitmap::PixelRow(int row) const {
  if (!HasPixels() || row < 0 || row >= Height()) return nullptr;
  return StoredRow(Height() - 1 - row);
}

uint8_t* OBitmap::PixelRow(int row) {
  return const_cast<uint8_t*>(std::as_const(*this).PixelRow(row));
}

Color OBitmap::PixelAt(int x, int y) const {
  const uint8_t* row = PixelRow(y);
  if (!row || x < 0 || x >= Width()) return -1;
  const uint8_t* p = row + 3 * x;
  return p[0] | (p[1] << 8) | (p[2] << 16);
}

void OBitmap::SetPixel(int x, int y, Color color) {
  // Raised before the bounds test, so a point outside the picture counts as a change as well. The
  // revision says the picture may have changed, not that it did.
  MarkChanged();
  uint8_t* row = PixelRow(y);
  if (!row || x < 0 || x >= Width()) return;
  uint8_t* p = row + 3 * x;
  // The low byte of a Color is blue, which is also the first byte stored.
  p[0] = static_cast<uint8_t>(color);
  p[1] = static_cast<uint8_t>(color >> 8);
  p[2] = static_cast<uint8_t>(color >> 16);
}

const uint8_t* OBitmap::Plane() const { return data_ ? data_->plane.get() : nullptr; }

uint8_t* OBitmap::Plane() { return data_ ? data_->plane.get() : nullptr; }

uint8_t* OBitmap::PlaneRow(int row) {
  uint8_t* plane = Plane();
  if (!plane || row < 0 || row >= Height()) return nullptr;
  // Rows are Width() bytes apart, not Pitch(): the plane has no row padding and belongs to this
  // bitmap's data, so the column offset on the sheet plays no part.
  return plane + static_cast<size_t>(Height() - 1 - row) * Width();
}

uint8_t* OBitmap::CreatePlane() {
  MarkChanged();
  if (!HasPixels()) return nullptr;
  const int64_t bytes =
      int64_t{Width()} * Height() + Width() + 1 + kPlanePadding;
  // A plane too large is refused with any earlier one still in place, whereas a failed allocation
  // below replaces the earlier one with null.
  if (bytes > kMaxStorageBytes) return nullptr;
  data_->plane = AllocateBytes(bytes);
  if (data_->plane) std::memset(data_->plane.get(), 255, static_cast<size_t>(bytes));
  return data_->plane.get();
}

void OBitmap::DropPlane() {
  MarkChanged();
  if (data_) data_->plane.reset();
}

// ---------------------------------------------------------------------------
// Fill and key

void OBitmap::Fill(const Rect* rect) {
  MarkChanged();
  if (!HasPixels()) return;
  int left = 0, top = 0, right = Width(), bottom = Height();
  if (rect) {
    left = std::max(left, rect->left);
    top = std::max(top, rect->top);
    right = std::min(right, rect->right);
    bottom = std::min(bottom, rect->bottom);
  }
  if (left >= right || top >= bottom) return;
  // Counts only the filled columns, so copying rows leaves the padding and the neighbouring
  // bitmaps on the sheet untouched.
  const size_t bytes = 3 * static_cast<size_t>(right - left);
  // The bottom row first, then the others upwards: ascending memory.
  uint8_t* first = PixelRow(bottom - 1) + 3 * left;
  for (int x = left; x < right; ++x) {
    uint8_t* p = first + 3 * (x - left);
    p[0] = static_cast<uint8_t>(fillColor);
    p[1] = static_cast<uint8_t>(fillColor >> 8);
    p[2] = static_cast<uint8_t>(fillColor >> 16);
  }
  // Row bottom - 1 is the pattern already written, so copying starts one row above it; a rectangle
  // one row high copies nothing.
  for (int y = bottom - 2; y >= top; --y) std::memcpy(PixelRow(y) + 3 * left, first, bytes);
}

void OBitmap::SetColorKey(Color key) {
  MarkChanged();
  if (key != -1) {
    colorKey = key;
  } else if (HasPixels()) {
    // Skipped without storage, where PixelAt would give -1 and wipe out the key already set.
    colorKey = PixelAt(0, 0);
  }
}

// ---------------------------------------------------------------------------
// Copies

void OBitmap::Blit(const OBitmap* source, int x, int y, const Rect* rect) {
  MarkChanged();
  if (!source || !HasPixels() || !source->HasPixels()) return;
  CopySpan span;
  if (!ClipCopy(Width(), Height(), source->Width(), source->Height(), x, y, rect, span)) return;

  const RowKernels& k = ActiveKernels();
  const int srcHeight = source->Height();
  const int dstHeight = Height();
  auto dstRow = [&](int i) {
    // Starts from Pixels(), which includes the column offset, so the same arithmetic works for a
    // bitmap anywhere on a shared sheet.
    return Pixels() + static_cast<size_t>(dstHeight - 1 - (span.dy + i)) * Pitch() + 3 * span.dx;
  };
  auto srcRow = [&](int i) {
    return source->Pixels() +
           static_cast<size_t>(srcHeight - 1 - (span.sy + i)) * source->Pitch() + 3 * span.sx;
  };

  // The mode is fixed by the source for the whole call. Rows go bottom
  // picture row first, which is ascending memory: one forward stream per
  // buffer keeps the hardware prefetchers ahead.
  if (const uint8_t* plane = source->Plane()) {
    for (int i = span.rows - 1; i >= 0; --i) {
      const uint8_t* planeRow =
          plane + static_cast<size_t>(srcHeight - 1 - (span.sy + i)) * source->Width() + span.sx;
      // With a plane the colour key is not consulted: the kernel receives the plane's row and the
      // source's transparency, but no key.
      k.blendPlane(dstRow(i), srcRow(i), planeRow, span.cols, source->transparency);
    }
    return;
  }
  // The unsigned cast sends negative transparencies to the silhouette branch along with those
  // above 255, as -1 becomes 4294967295.
  const uint32_t weight = static_cast<uint32_t>(source->transparency);
  const int32_t key = source->colorKey;
  if (weight == 0) {
    for (int i = span.rows - 1; i >= 0; --i) k.copyKeyed(dstRow(i), srcRow(i), span.cols, key);
  } else if (weight <= 255) {
    for (int i = span.rows - 1; i >= 0; --i) {
      k.blendConstant(dstRow(i), srcRow(i), span.cols, static_cast<int>(weight), key);
    }
  } else {
    // The silhouette takes its colour from the destination's fill colour, not the source's, so set
    // it on this bitmap before the call.
    const uint32_t color = static_cast<uint32_t>(fillColor) & 0xFFFFFF;
    for (int i = span.rows - 1; i >= 0; --i) {
      k.silhouette(dstRow(i), srcRow(i), span.cols, key, color);
    }
  }
}

void OBitmap::BlitSubpixel(const OBitmap* source, double x, double y, const Rect* rect) {
  MarkChanged();
  if (!source || !HasPixels() || !source->HasPixels()) return;
  // Positions this far out draw nothing and would not convert to int.
  if (!(std::fabs(x) < 1e9) || !(std::fabs(y) < 1e9)) return;
  // Negative positions step one further left (up), so that the truncated
  // offset is the floor and the fraction runs from 0 to 1 inclusive.
  if (x < 0) x -= 1;
  if (y < 0) y -= 1;
  const int ox = static_cast<int>(x);
  const int oy = static_cast<int>(y);
  // x has already been stepped here. -2.25 became -3.25, so ox is -3 and tx is -0.25 + 1 = 0.75; a
  // whole -2 became -3 and gives tx = 1.
  const double tx = x - ox + (x < 0 ? 1 : 0);
  const double ty = y - oy + (y < 0 ? 1 : 0);
  const uint8_t* plane = source->Plane();
  // Returns without drawing when there is no plane; the plane supplies the weights for every pixel
  // below.
  if (!plane) return;
  CopySpan span;
  if (!ClipCopy(Width(), Height(), source->Width(), source->Height(), ox, oy, rect, span)) return;

  // Shares of 256 for the four source pixels: tx = 0.5 and ty = 0.25 give 96, 96, 32 and 32.
  // Truncation can make the sum fall short of 256 but not pass it, so a mix of bytes shifted down
  // by 8 still fits a byte.
  const int w00 = static_cast<int>(tx * (1 - ty) * 256);
  const int w10 = static_cast<int>((1 - tx) * (1 - ty) * 256);
  const int w01 = static_cast<int>(tx * ty * 256);
  const int w11 = static_cast<int>((1 - tx) * ty * 256);
  const uint32_t transparencyAdd = static_cast<uint32_t>(source->transparency);
  const int srcWidth = source->Width();
  const int srcHeight = source->Height();
  const size_t srcPitch = source->Pitch();

  for (int i = 0; i < span.rows; ++i) {
    const int r = span.sy + i;  // source picture row
    uint8_t* d = PixelRow(span.dy + i) + 3 * span.dx;
    // (c, r) and its right-hand neighbour, then the same one row above (the
    // next stored row up, the spare row above the top).
    const uint8_t* s0 = source->Pixels() + static_cast<size_t>(srcHeight - 1 - r) * srcPitch;
    const uint8_t* s1 = s0 + srcPitch;
    const uint8_t* t0 = plane + static_cast<size_t>(srcHeight - 1 - r) * srcWidth;
    // For picture row 0 this points at the plane's guard bytes. There are width + 1 of them,
    // enough for index c + 1 at the last column, and their 255 fades the top edge out.
    const uint8_t* t1 = t0 + srcWidth;
    for (int j = 0; j < span.cols; ++j, d += 3) {
      const int c = span.sx + j;
      const uint32_t mix = (w00 * t0[c] + w10 * t0[c + 1] + w01 * t1[c] + w11 * t1[c + 1]) >> 8;
      // The source's transparency adds to the interpolated plane value: 100 on a mix of 155
      // reaches 255 and the pixel is skipped.
      const uint32_t weight = (mix & 0xFF) + transparencyAdd;
      if (weight >= 255) continue;  // as unsigned: negative sums too
      for (int b = 0; b < 3; ++b) {
        const int value = (w00 * s0[3 * c + b] + w10 * s0[3 * c + 3 + b] + w01 * s1[3 * c + b] +
                           w11 * s1[3 * c + 3 + b]) >> 8;
        if (weight == 0) {
          d[b] = static_cast<uint8_t>(value);
        } else {
          // The weight is the share of the destination that stays, out of 256: value 100 over 200
          // at weight 128 gives 100 + (12800 >> 8) = 150.
          const int blended = value + ((static_cast<int>(weight) * (d[b] - value)) >> 8);
          d[b] = static_cast<uint8_t>(blended);
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Text

void PaintTextCells(DibSection& sheet, const platform::TextCoverage& cells, int left, int top,
                    Color text, Color back) {
  if (!sheet.pixels || cells.width <= 0 || cells.height <= 0) return;
  // The loops index coverage by width and height alone, so a buffer shorter than their product is
  // refused here.
  if (cells.coverage.size() < static_cast<size_t>(cells.width) * cells.height) return;
  const int fore[3] = {text & 0xFF, (text >> 8) & 0xFF, (text >> 16) & 0xFF};
  const int behind[3] = {back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF};
  for (int j = 0; j < cells.height; ++j) {
    const int64_t t = int64_t{top} + j;
    if (t < 0 || t > sheet.height) continue;  // rows 0..height, the spare one included
    // Turns top-down rows into stored ones: t = 0 is the spare row, stored last, and t = height is
    // stored row 0, the bottom of the picture.
    uint8_t* row = sheet.pixels + static_cast<size_t>(sheet.height - t) * sheet.pitch;
    const uint8_t* coverage = cells.coverage.data() + static_cast<size_t>(j) * cells.width;
    // Clips the columns once, ahead of the pixel loop. With left = -4 the cells start at index 4;
    // with left = 95 on a sheet 100 wide they stop before index 5.
    const int64_t from = std::max<int64_t>(0, -int64_t{left});
    const int64_t to = std::min<int64_t>(cells.width, int64_t{sheet.width} - left);
    for (int64_t i = from; i < to; ++i) {
      uint8_t* p = row + 3 * (left + i);
      for (int b = 0; b < 3; ++b) p[b] = MixChannel(fore[b], behind[b], coverage[i]);
    }
  }
}

void OBitmap::DrawText(const std::string& text, int x, int y) {
  MarkChanged();
  DibSection* sheet = Sheet();
  if (!sheet || !sheet->pixels) return;
  const int64_t left = int64_t{x} + ColumnOffset();
  // Row 0 of the sheet is the spare one, so for a bitmap alone on its sheet y = 1 puts the cells'
  // top on picture row 0.
  const int64_t top = int64_t{y} + RowOffset();
  // Half the int range leaves room for the casts to int in the call below.
  if (left < INT32_MIN / 2 || left > INT32_MAX / 2 || top < INT32_MIN / 2 || top > INT32_MAX / 2) {
    return;
  }
  const TextStyle& style = CurrentTextStyle();
  platform::TextCoverage cells;
  // When the platform cannot render the line nothing is painted, though the revision has already
  // gone up.
  if (!platform::RasterizeText(FontRequestFor(style), text, cells)) return;
  PaintTextCells(*sheet, cells, static_cast<int>(left), static_cast<int>(top), style.textColor,
                 style.backColor);
}

bool OBitmap::MeasureText(const std::string& text, int& width, int& height) const {
  const DibSection* sheet = Sheet();
  if (!sheet || !sheet->pixels) return false;
  // Measured into locals, so a failure leaves the caller's values as they were.
  int w = 0, h = 0;
  // Builds the font from the same current style as DrawText, so an extent matches the drawn line
  // only if the style is unchanged between the two calls.
  if (!platform::MeasureText(FontRequestFor(CurrentTextStyle()), text, w, h)) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace graphics
