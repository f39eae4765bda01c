// The JPEG glue: decoding from memory and from files into bitmaps, the
// source manager's refills and premature end, failures that must end
// cleanly, colour spaces other than YCbCr, and our encoder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "clip_fixtures.h"
#include "graphics/jpeg.h"

namespace graphics {
namespace {

// Blue, green, red rows, top first.
std::vector<uint8_t> Pixels(int width, int height, const std::function<Color(int, int)>& color) {
  // A Color is 0x00RRGGBB, so its low byte is blue: 0xFF0000 is pushed as 0x00, 0x00, 0xFF. Rows
  // follow each other without padding, which is why Encode passes 3 * width as the distance
  // between them.
  std::vector<uint8_t> bgr;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Color c = color(x, y);
      bgr.push_back(static_cast<uint8_t>(c));
      bgr.push_back(static_cast<uint8_t>(c >> 8));
      bgr.push_back(static_cast<uint8_t>(c >> 16));
    }
  }
  return bgr;
}

// The vector from Pixels is a temporary that lives until the whole statement ends, so its pointer
// stays valid during the call. A refused encode marks the test failed but does not stop it.
std::vector<uint8_t> Encode(int width, int height, const std::function<Color(int, int)>& color,
                            int quality = 90) {
  std::vector<uint8_t> jpeg;
  EXPECT_TRUE(EncodeJpeg(Pixels(width, height, color).data(), width, height, 3 * size_t(width),
                         quality, jpeg));
  return jpeg;
}

// Left half red, right half blue.
std::vector<uint8_t> RedBlue(int width = 32, int height = 16) {
  // With the default width, columns 0 to 15 are red and 16 to 31 blue. The edge falls between two
  // 8 x 8 blocks, so no block mixes the colours and tests can compare with a small tolerance.
  return Encode(width, height, [&](int x, int) { return x < width / 2 ? 0xFF0000 : 0x0000FF; });
}

// Straight through libjpeg, for colour spaces and modes our encoder does
// not write. The inputs are valid, so the library's default error
// handling never fires.
std::vector<uint8_t> LibjpegEncode(int width, int height, int components, J_COLOR_SPACE space,
                                   bool progressive) {
  jpeg_compress_struct cinfo{};
  // The error manager must be attached before jpeg_create_compress, which can already report
  // errors through it.
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // A null buffer and size 0 make jpeg_mem_dest allocate the output itself. Both variables hold
  // the final values only after jpeg_finish_compress.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // The defaults depend on in_color_space, so it has to be set first: RGB is written as YCbCr,
  // while grey and CMYK keep their one and four components. The progressive script in turn builds
  // on these defaults.
  jpeg_set_defaults(&cinfo);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * components);
  // jpeg_write_scanlines advances next_scanline, so the library's own counter both ends the loop
  // and numbers the row being filled.
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) {
        // Each component gets its own ramp: x = 5, c = 2 in row 3 gives 40 + 120 + 3 = 163. Larger
        // sums wrap to the low byte, so x = 39, c = 2 in row 0 gives 432 - 256 = 176.
        row[x * components + c] = static_cast<uint8_t>(x * 8 + c * 60 + cinfo.next_scanline);
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Destroying the compressor does not release the memory that jpeg_mem_dest allocated, so the
  // bytes can still be copied here and the buffer has to be freed by hand.
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Compares channel by channel, because a difference of 1 in red would count as 65536 in the whole
// number. For example, 0xFC0302 is within 4 of 0xFF0000.
void ExpectNear(Color got, Color want, int tolerance) {
  for (int shift : {0, 8, 16}) {
    EXPECT_NEAR((got >> shift) & 0xFF, (want >> shift) & 0xFF, tolerance)
        << std::hex << got << " vs " << want;
  }
}

// The sizes are checked first so that both bitmaps are read inside their bounds. A failed ASSERT
// leaves only this helper, at the first difference; the calling test goes on.
void ExpectSamePixels(const OBitmap& a, const OBitmap& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.PixelAt(x, y), b.PixelAt(x, y)) << x << "," << y;
  }
}

// Offset of the first marker `code` (0xFF code) in a stream.
size_t FindMarker(const std::vector<uint8_t>& jpeg, uint8_t code, bool last = false) {
  // 0 also means that nothing was found. A JPEG stream begins with its start marker 0xFF 0xD8, so
  // no other marker can sit at offset 0.
  size_t found = 0;
  // Written as i + 1 < size because size() - 1 would wrap to a huge number for an empty stream.
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) {
      found = i;
      if (!last) return i;
    }
  }
  return found;
}

// ---------------------------------------------------------------------------
// Decoding

TEST(Jpeg, DecodesAtTheStreamsSizeWithBlueGreenRedPixels) {
  const std::vector<uint8_t> jpeg = RedBlue();
  OBitmap bitmap;
  ASSERT_TRUE(LoadJpegMemory(bitmap, jpeg.data(), jpeg.size()));
  EXPECT_EQ(bitmap.Width(), 32);
  EXPECT_EQ(bitmap.Height(), 16);
  // Columns 4 and 28 lie well inside the two halves; the tolerance of 4 allows for the loss of
  // JPEG coding.
  ExpectNear(bitmap.PixelAt(4, 8), 0xFF0000, 4);
  ExpectNear(bitmap.PixelAt(28, 8), 0x0000FF, 4);
  // Stored bytes run blue, green, red.
  EXPECT_GE(bitmap.PixelRow(8)[3 * 4 + 2], 250);
  // Pixel 4 starts at byte 12 of its row, so blue is byte 12 and red byte 14. PixelAt alone could
  // not show a swapped order in storage.
  EXPECT_LE(bitmap.PixelRow(8)[3 * 4 + 0], 5);
}

TEST(Jpeg, TopRowComesFirst) {
  const std::vector<uint8_t> jpeg =
      Encode(16, 16, [](int, int y) { return y < 8 ? 0xFFFFFF : 0x000000; });
  OBitmap bitmap;
  ASSERT_TRUE(LoadJpegMemory(bitmap, jpeg.data(), jpeg.size()));
  // A decoder that filled the rows bottom up would swap these two results.
  ExpectNear(bitmap.PixelAt(5, 1), 0xFFFFFF, 4);
  ExpectNear(bitmap.PixelAt(5, 14), 0x000000, 4);
}

TEST(Jpeg, ABitmapOfAnotherSizeIsMadeAgainOnTheGivenSheet) {
  const std::vector<uint8_t> jpeg = RedBlue();
  auto sheet = DibSection::Make(64, 32);
  // Takes columns 0 to 7 of the sheet, so the bitmap made again for the stream has to start at
  // column 8 and ends at 8 + 32 = 40, within the 64 available.
  OBitmap first(8, 8, sheet);
  OBitmap bitmap(5, 5);
  ASSERT_TRUE(LoadJpegMemory(bitmap, jpeg.data(), jpeg.size(), sheet));
  EXPECT_EQ(bitmap.Width(), 32);
  EXPECT_EQ(bitmap.Sheet(), sheet.get());
  EXPECT_EQ(bitmap.ColumnOffset(), 8);

  // Without a sheet argument, a bitmap that must change size leaves its old sheet and gets one
  // exactly as wide as the picture.
  OBitmap alone(5, 5, sheet);
  ASSERT_TRUE(LoadJpegMemory(alone, jpeg.data(), jpeg.size()));
  EXPECT_NE(alone.Sheet(), sheet.get());
  EXPECT_EQ(alone.Sheet()->width, 32);
}

TEST(Jpeg, ABitmapOfTheSameSizeKeepsItsStorage) {
  const std::vector<uint8_t> jpeg = RedBlue();
  auto sheet = DibSection::Make(64, 16);
  OBitmap first(8, 8, sheet);
  OBitmap bitmap(32, 16, sheet);
  // Comparing this pointer after the load shows that the pixels were written in place. The bitmap
  // stays on its sheet although the call names none, because its size already fits.
  const OBitmapData* data = bitmap.Data();
  ASSERT_TRUE(LoadJpegMemory(bitmap, jpeg.data(), jpeg.size()));
  EXPECT_EQ(bitmap.Data(), data);
  EXPECT_EQ(bitmap.ColumnOffset(), 8);
  ExpectNear(bitmap.PixelAt(0, 0), 0xFF0000, 4);
}

TEST(Jpeg, FileAndMemoryGiveTheSamePixelsOverManyRefills) {
  // The fixed seed gives the same noise in each run. Noise compresses badly, which keeps the
  // stream long.
  std::mt19937 gen(3);
  const std::vector<uint8_t> jpeg =
      Encode(200, 120, [&](int, int) { return static_cast<Color>(gen() & 0xFFFFFF); }, 95);
  // Guards the premise of the test: a stream of 20480 bytes or less would exercise too few
  // refills.
  ASSERT_GT(jpeg.size(), 5 * 4096u);
  const auto path = clip_test::ScratchDir() / "noise.jpg";
  // The stream object is a temporary, so the file is flushed and closed at the end of this
  // statement, before LoadJpegFile opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                              static_cast<std::streamsize>(jpeg.size()));
  OBitmap fromFile, fromMemory;
  ASSERT_TRUE(LoadJpegFile(fromFile, path));
  ASSERT_TRUE(LoadJpegMemory(fromMemory, jpeg.data(), jpeg.size()));
  ExpectSamePixels(fromFile, fromMemory);
  // A file that cannot be opened leaves the bitmap with the picture from the earlier load.
  EXPECT_FALSE(LoadJpegFile(fromFile, path.parent_path() / "missing.jpg"));
  EXPECT_EQ(fromFile.Width(), 200);
}

TEST(Jpeg, ATruncatedStreamStillDecodes) {
  // Red grows to the right and green downwards, with blue fixed: the pixel at (10, 5) is 0x281440.
  // Values stay at 252 or below, so no channel spills into the next.
  const std::vector<uint8_t> jpeg =
      Encode(64, 64, [](int x, int y) { return (x * 4) << 16 | (y * 4) << 8 | 0x40; });
  OBitmap whole, cut;
  ASSERT_TRUE(LoadJpegMemory(whole, jpeg.data(), jpeg.size()));
  // Cut after the first rows of blocks: the end-of-image marker the
  // source supplies lets the decoder finish.
  ASSERT_TRUE(LoadJpegMemory(cut, jpeg.data(), jpeg.size() * 6 / 10));
  ASSERT_EQ(cut.Height(), 64);
  // Row 0 was coded before the cut, so it must match exactly, without a tolerance; later rows may
  // differ.
  for (int x = 0; x < 64; ++x) EXPECT_EQ(cut.PixelAt(x, 0), whole.PixelAt(x, 0));
  // And with the whole stream but its end-of-image marker.
  ASSERT_TRUE(LoadJpegMemory(cut, jpeg.data(), jpeg.size() - 2));
  // The two missing bytes carry no picture data, so here every pixel has to match.
  ExpectSamePixels(cut, whole);
}

TEST(Jpeg, FailuresEndCleanlyAndLeaveTheBitmapAlone) {
  const std::vector<uint8_t> good = RedBlue();
  std::vector<uint8_t> badFrame = good;
  // Counted from the marker, a frame header has its length at +2, precision at +4, height at +5,
  // width at +7 and the number of components at +9.
  const size_t sof = FindMarker(good, 0xC0);
  ASSERT_NE(sof, 0u);
  badFrame[sof + 7] = 0;  // width 0
  badFrame[sof + 8] = 0;
  // Keeps the tables and the frame header but stops just before the first scan, so the size can be
  // read and no pixels follow.
  std::vector<uint8_t> noScan(good.begin(), good.begin() + FindMarker(good, 0xDA));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"not a JPEG stream", std::vector<uint8_t>(500, 0x42)},
      {"start marker only", {0xFF, 0xD8}},
      {"frame of width 0", badFrame},
      {"header without a scan", noScan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OBitmap bitmap(3, 2);
    // The odd size and this one pixel act as a witness: a failed load that remade or wrote to the
    // bitmap would change one of them.
    bitmap.SetPixel(1, 1, 0x123456);
    EXPECT_FALSE(LoadJpegMemory(bitmap, c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.PixelAt(1, 1), 0x123456);
  }
  OBitmap bitmap;
  // A null pointer must be refused even when the length claims there are bytes to read.
  EXPECT_FALSE(LoadJpegMemory(bitmap, nullptr, 100));
}

TEST(Jpeg, AbsurdPictureSizesAreRefusedBeforeDecoding) {
  std::vector<uint8_t> jpeg = RedBlue();
  const size_t sof = FindMarker(jpeg, 0xC0);
  // This is below libjpeg's own limit of 65500 per side, so the library's size check lets it pass,
  // yet at three bytes a pixel the picture would need about 12.7 GB.
  for (size_t i : {sof + 5, sof + 6, sof + 7, sof + 8}) jpeg[i] = 0xFD;  // 65021 x 65021
  OBitmap bitmap;
  EXPECT_FALSE(LoadJpegMemory(bitmap, jpeg.data(), jpeg.size()));
  EXPECT_EQ(bitmap.Width(), 0);
}

TEST(Jpeg, GreyStreamsComeOutAsThreeEqualChannels) {
  const std::vector<uint8_t> jpeg = LibjpegEncode(16, 8, 1, JCS_GRAYSCALE, false);
  OBitmap bitmap;
  ASSERT_TRUE(LoadJpegMemory(bitmap, jpeg.data(), jpeg.size()));
  ASSERT_EQ(bitmap.Width(), 16);
  // The single grey sample is repeated in each channel, so the three must be equal exactly,
  // whatever the coding loss.
  for (int x = 0; x < 16; ++x) {
    const Color c = bitmap.PixelAt(x, 3);
    EXPECT_EQ(c & 0xFF, (c >> 8) & 0xFF);
    EXPECT_EQ(c & 0xFF, (c >> 16) & 0xFF);
  }
}

TEST(Jpeg, CmykStreamsFail) {
  // libjpeg has no conversion from CMYK to RGB, so such a stream has to fail and leave the bitmap
  // as it was.
  const std::vector<uint8_t> jpeg = LibjpegEncode(16, 8, 4, JCS_CMYK, false);
  OBitmap bitmap(2, 2);
  EXPECT_FALSE(LoadJpegMemory(bitmap, jpeg.data(), jpeg.size()));
  EXPECT_EQ(bitmap.Width(), 2);
}

TEST(Jpeg, ProgressiveStreamsDecode) {
  // Both streams carry the same samples and differ in how the coefficients are spread over scans,
  // so the decoded pixels should be close.
  const std::vector<uint8_t> baseline = LibjpegEncode(40, 24, 3, JCS_RGB, false);
  const std::vector<uint8_t> progressive = LibjpegEncode(40, 24, 3, JCS_RGB, true);
  OBitmap a, b;
  ASSERT_TRUE(LoadJpegMemory(a, baseline.data(), baseline.size()));
  ASSERT_TRUE(LoadJpegMemory(b, progressive.data(), progressive.size()));
  ASSERT_EQ(b.Width(), 40);
  for (int y = 0; y < 24; y += 5) {
    for (int x = 0; x < 40; x += 3) ExpectNear(b.PixelAt(x, y), a.PixelAt(x, y), 6);
  }
}

TEST(Jpeg, StreamsWithEndlessScansFail) {
  const std::vector<uint8_t> jpeg = LibjpegEncode(16, 16, 3, JCS_RGB, true);
  const size_t lastScan = FindMarker(jpeg, 0xDA, true);
  const size_t end = FindMarker(jpeg, 0xD9, true);
  ASSERT_LT(lastScan, end);
  // Drops the end marker, appends the last scan the given number of times and puts the end marker
  // back. Each copy makes the decoder do another pass over the picture for few bytes.
  auto repeated = [&](int times) {
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + end);
    for (int i = 0; i < times; ++i) out.insert(out.end(), jpeg.begin() + lastScan, jpeg.begin() + end);
    out.insert(out.end(), jpeg.begin() + end, jpeg.end());
    return out;
  };
  OBitmap bitmap;
  // Five extra scans must still decode while 600 must be refused, so the accepted number lies
  // between the two.
  const std::vector<uint8_t> few = repeated(5), many = repeated(600);
  EXPECT_TRUE(LoadJpegMemory(bitmap, few.data(), few.size()));
  EXPECT_FALSE(LoadJpegMemory(bitmap, many.data(), many.size()));
}

TEST(Jpeg, DecodeIntoRefusesAStreamOfAnotherSize) {
  const std::vector<uint8_t> jpeg = RedBlue();
  OBitmap bitmap(8, 8);
  bitmap.SetPixel(2, 2, 0x010203);
  // LoadJpegMemory would remake the bitmap at 32 x 16; DecodeJpegInto has to fail and leave size
  // and pixels alone. An empty bitmap counts as a wrong size too.
  EXPECT_FALSE(DecodeJpegInto(bitmap, jpeg.data(), jpeg.size()));
  EXPECT_EQ(bitmap.Width(), 8);
  EXPECT_EQ(bitmap.PixelAt(2, 2), 0x010203);
  OBitmap empty;
  EXPECT_FALSE(DecodeJpegInto(empty, jpeg.data(), jpeg.size()));
  OBitmap right(32, 16);
  EXPECT_TRUE(DecodeJpegInto(right, jpeg.data(), jpeg.size()));
}

// ---------------------------------------------------------------------------
// Encoding

TEST(JpegEncode, WritesFullColourResolution) {
  const std::vector<uint8_t> jpeg = RedBlue();
  const size_t sof = FindMarker(jpeg, 0xC0);
  ASSERT_NE(sof, 0u);
  ASSERT_EQ(jpeg[sof + 9], 3);  // components
  // Each component takes three bytes from +10: its number, its sampling factors and its table. The
  // factors are therefore at +11, +14 and +17, and 0x11 is one by one, so colour is stored as
  // finely as brightness.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(jpeg[sof + 11 + 3 * c], 0x11) << "component " << c;
}

TEST(JpegEncode, RefusesWhatIsNoPicture) {
  // Exactly a 2 x 2 picture with rows of 6 bytes. The last call below uses it unchanged, which
  // shows that the refusals come from the one argument altered in each case.
  const std::vector<uint8_t> pixels(12, 0);
  std::vector<uint8_t> out;
  EXPECT_FALSE(EncodeJpeg(pixels.data(), 0, 2, 6, 90, out));
  EXPECT_FALSE(EncodeJpeg(pixels.data(), 2, -1, 6, 90, out));
  EXPECT_FALSE(EncodeJpeg(pixels.data(), 2, 2, 5, 90, out));  // rows overlap
  EXPECT_FALSE(EncodeJpeg(nullptr, 2, 2, 6, 90, out));
  EXPECT_FALSE(EncodeJpeg(OBitmap(), 90, out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(EncodeJpeg(pixels.data(), 2, 2, 6, 90, out));
}

TEST(JpegEncode, BitmapRoundTrip) {
  OBitmap source(24, 8);
  // The colours meet at row 4, inside one block, so coding blurs the edge a little. Rows 1 and 6
  // are read because they lie away from it.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 24; ++x) source.SetPixel(x, y, y < 4 ? 0x20C040 : 0xE01060);
  }
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(source, 95, jpeg));
  OBitmap back;
  ASSERT_TRUE(LoadJpegMemory(back, jpeg.data(), jpeg.size()));
  ExpectNear(back.PixelAt(10, 1), 0x20C040, 6);
  ExpectNear(back.PixelAt(10, 6), 0xE01060, 6);
}

}  // namespace
}  // namespace graphics
