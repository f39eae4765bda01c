// Off-screen pictures of 24-bit pixels: the storage sheets they live on, the
// pixel data that copies of a picture share, every drawing operation with
// its exact integer arithmetic, and the process-wide text style.
//
// Storage follows the old device-independent layout the game's files and
// window copy were built around: 3 bytes a pixel (blue, green, red), rows
// padded to a multiple of 4 bytes and stored bottom-up, plus one spare row
// above the picture. Picture coordinates have x to the right and y
// downwards from the top-left pixel; picture row r of a bitmap of height h
// is stored row h - 1 - r.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace graphics {

// 0x00RRGGBB; -1 means none or automatic.
using Color = int32_t;

// Left, top, right, bottom; right and bottom exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// ((width * 24 + 31) with the low five bits cleared) / 8.
int RowPitch(int width);

// One block of pixel storage shared by the bitmaps placed on it side by
// side. It holds height + 1 rows (the top one spare) and some guard bytes
// after them, so that reads of one pixel right of or one row above any
// picture on it stay inside the block.
struct DibSection {
  int nextColumn = 0;  // where the next bitmap placed here starts
  int width = 0;
  int height = 0;
  int users = 0;       // bitmaps placed here and not yet released
  int pitch = 0;       // bytes per stored row
  uint8_t* pixels = nullptr;  // first stored row; null when creation failed
  std::unique_ptr<uint8_t[]> memory;

  // A sheet of `width` x `height` pixels. Never null; its pixels are null
  // when the size is refused (not positive, or more than the game could
  // ever need) or memory ran out.
  static std::shared_ptr<DibSection> Make(int width, int height);
};

using SheetPtr = std::shared_ptr<DibSection>;

// Bytes after the last stored row of every sheet.
inline constexpr int kSheetGuardBytes = 64;
// Largest storage block a sheet or a transparency plane may take.
inline constexpr int64_t kMaxStorageBytes = int64_t{256} << 20;

// The pixel data of a bitmap, shared by every OBitmap copied from it.
// Destroying the last holder frees the plane and releases its place on the
// sheet (the sheet itself goes with its last holder).
struct OBitmapData {
  // width * height bytes stored bottom-up, then width + 1 guard bytes of
  // 255 (and a little padding, also 255). 0 opaque, 255 fully transparent.
  std::unique_ptr<uint8_t[]> plane;
  int width = 0;
  int height = 0;
  int columnOffset = 0;
  int rowOffset = 0;  // always 0: every bitmap starts at a sheet's bottom row
  SheetPtr sheet;     // null when storage failed
  // Goes up whenever a drawing operation may have changed the picture, so
  // that whoever shows it (a panel drawing a clip) can tell it needs to be
  // drawn again without comparing pixels.
  uint32_t revision = 0;

  OBitmapData() = default;
  OBitmapData(const OBitmapData&) = delete;
  OBitmapData& operator=(const OBitmapData&) = delete;
  ~OBitmapData();
};

// Bits of TextStyle::flags.
inline constexpr int kTextBold = 1;
inline constexpr int kTextItalic = 2;
inline constexpr int kTextUnderline = 4;

// The style text is drawn and measured with. Users set the one current
// record right before each text operation.
struct TextStyle {
  Color textColor = 0x000000;
  Color backColor = 0xFFFFFF;
  int flags = 0;
  int charSet = 1;  // kept for callers that copy styles; glyphs are Windows-1252
  int pointSize = 10;
  char faceName[32] = "Arial";
};

// The process-wide current text style.
TextStyle& CurrentTextStyle();

// Windows-style multiply-divide: a * b / c rounded half away from zero; -1
// when c is 0.
int MulDiv(int a, int b, int c);

// The font the platform renders for a style: character height at 96 dots
// per inch, weight, slant, underline and face.
platform::FontRequest FontRequestFor(const TextStyle& style);

class OBitmap {
 public:
  // No storage; width and height 0.
  OBitmap();
  // Storage of `width` x `height` on `sheet` (or a sheet of its own), filled
  // with white. A failure only shows in `failed`.
  OBitmap(int width, int height, SheetPtr sheet = nullptr);
  // Shares `other`'s pixel data and takes its offsets, transparency and
  // colour key; the fill colour and the frame script are not copied.
  OBitmap(const OBitmap& other);
  OBitmap& operator=(const OBitmap&) = delete;
  virtual ~OBitmap();

  // Drops the current data (shared data stays with its other holders) and
  // makes new storage of this size without a plane, on `sheet` or on a sheet
  // of its own. A fill colour other than -1 becomes this bitmap's fill
  // colour; on success the whole bitmap is filled with the fill colour.
  // False (and `failed` set) when the sheet has no memory or no room left.
  bool Create(int width, int height, Color fill = -1, SheetPtr sheet = nullptr);

  // Fills `rect` (clipped to the bitmap), or everything, with the fill colour.
  void Fill(const Rect* rect = nullptr);
  // -1 takes the key from the top-left pixel; other values are kept as
  // they are (any negative one disables keying).
  void SetColorKey(Color key);

  // Copies `source` so that its pixel (sx, sy) lands on (x + sx, y + sy),
  // limited to `rect` of the source. The source's plane, transparency and
  // key choose how pixels combine with what is below.
  void Blit(const OBitmap* source, int x, int y, const Rect* rect = nullptr);
  // As Blit at a real-valued position, interpolating; only for sources with
  // a plane. At whole-number positions the picture lands one column left of
  // where Blit puts it.
  void BlitSubpixel(const OBitmap* source, double x, double y, const Rect* rect = nullptr);

  // One line of text in the current style with opaque character cells, the
  // cells' top edge on picture row y - 1 for a bitmap alone on its sheet.
  void DrawText(const std::string& text, int x, int y);
  // The line's extent in the current style; false (outputs untouched) for a
  // bitmap without storage or when the platform cannot measure.
  bool MeasureText(const std::string& text, int& width, int& height) const;

  // The bottom-left pixel (first stored pixel) of this bitmap on its sheet;
  // rows follow upwards at Pitch(). Null without storage. Text is painted
  // straight into the pixels, so nothing is ever pending behind this.
  uint8_t* Pixels();
  const uint8_t* Pixels() const;
  // Picture row `row` (0 = top) at this bitmap's first column; null outside
  // the picture or without storage.
  uint8_t* PixelRow(int row);
  const uint8_t* PixelRow(int row) const;
  // 0x00RRGGBB at (x, y); -1 outside the picture or without storage.
  Color PixelAt(int x, int y) const;
  void SetPixel(int x, int y, Color color);

  bool HasPixels() const { return Pixels() != nullptr; }
  // The picture's revision (OBitmapData::revision); 0 without storage.
  // Every operation of this class that changes pixels, the plane or the key
  // raises it. Code that writes through Pixels(), PixelRow(), Plane() or
  // PlaneRow() calls MarkChanged when it is done.
  uint32_t Revision() const { return data_ ? data_->revision : 0; }
  void MarkChanged() {
    if (data_) ++data_->revision;
  }
  int Width() const { return data_ ? data_->width : 0; }
  int Height() const { return data_ ? data_->height : 0; }
  int ColumnOffset() const { return data_ ? data_->columnOffset : 0; }
  int RowOffset() const { return data_ ? data_->rowOffset : 0; }
  int Pitch() const;
  DibSection* Sheet() const { return data_ ? data_->sheet.get() : nullptr; }
  const SheetPtr& SheetHandle() const;
  const OBitmapData* Data() const { return data_.get(); }
  // Further bitmaps sharing this one's data (0: this is the only holder).
  int ShareCount() const;

  // The transparency plane, bottom-up like the pixels; null when absent.
  uint8_t* Plane();
  const uint8_t* Plane() const;
  // Picture row `row` of the plane; null outside the picture or without one.
  uint8_t* PlaneRow(int row);
  // Makes a plane of all 255 (fully transparent) with its guard bytes,
  // replacing any earlier one; null without storage.
  uint8_t* CreatePlane();
  void DropPlane();

  int xOffset = 0;  // where the picture is drawn relative to its owner
  int yOffset = 0;
  bool failed = false;
  Color fillColor = 0xFFFFFF;
  int transparency = 0;
  int frameAction = 0;  // the clip frame's script
  int actionArg1 = 0;
  int actionArg2 = 0;
  Color colorKey = -1;

 private:
  void Release();
  const uint8_t* StoredRow(int storedRow) const;

  std::shared_ptr<OBitmapData> data_;
};

// Paints coverage cells opaquely onto a sheet: each pixel becomes
// back + (text - back) * coverage / 255 per channel, rounded to nearest. The
// cells' top-left lands at (left, top) in the sheet's top-down coordinates,
// where top-down row t is stored row height - t (row 0 is the spare row);
// whatever falls outside the sheet's rows and columns is dropped.
void PaintTextCells(DibSection& sheet, const platform::TextCoverage& cells, int left, int top,
                    Color text, Color back);

}  // namespace graphics
