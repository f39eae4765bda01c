// Clip files, from writer to sprite: each fixture is made with the clip
// writer and shows one rule of the format or of the loader.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "clip_fixtures.h"
#include "graphics/clip_file.h"
#include "graphics/jpeg.h"
#include "store/des.h"
#include "store/enciphered.h"
#include "store/keys.h"

namespace clip_test {
namespace {

using graphics::ClipFileLayout;
using graphics::OBitmap;
using graphics::OClip;

// Every pixel and plane sample of a loaded image against what was written.
void ExpectImage(OBitmap& bitmap, const ClipWriterImage& image) {
  // The sizes are checked first because the loops below index the written image by its own width
  // and height. In Google Test a failed ASSERT leaves only this helper, and the calling test
  // carries on.
  ASSERT_EQ(bitmap.Width(), image.width);
  ASSERT_EQ(bitmap.Height(), image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      ASSERT_EQ(bitmap.PixelAt(x, y), PixelOf(image, x, y)) << "pixel " << x << "," << y;
    }
  }
  // An empty plane vector stands for an image without a plane, and then the bitmap must answer
  // with a null pointer rather than with a plane of zeros.
  if (image.plane.empty()) {
    EXPECT_EQ(bitmap.Plane(), nullptr);
    return;
  }
  ASSERT_NE(bitmap.Plane(), nullptr);
  for (int y = 0; y < image.height; ++y) {
    // Written planes hold one byte per pixel with no padding between rows, so row y starts at y *
    // width. In a 4-wide image row 2 starts at byte 8.
    ASSERT_EQ(0, std::memcmp(bitmap.PlaneRow(y), image.plane.data() + y * image.width,
                             image.width))
        << "plane row " << y;
  }
}

// ---------------------------------------------------------------------------
// S = 0, 1, 2

TEST(ClipFile, WithoutSequencesEveryImageIsAKeyedFrameCyclingEvery100Ms) {
  ClipDescription description;
  // The widest image is the second and the tallest is the third, so the expected clip size of 3 x
  // 4 belongs to no single image.
  description.images = {SolidImage(2, 2, 0x112233, 0x000000), SolidImage(3, 1, 0x445566, 0x000000),
                 SolidImage(1, 4, 0x778899, 0x000000)};
  OClip clip;
  ASSERT_TRUE(LoadBytes(clip, Build(description)));
  ASSERT_EQ(clip.frames.size(), 3u);
  EXPECT_EQ(clip.frameCount, 3);
  EXPECT_TRUE(clip.sequences.empty());
  EXPECT_EQ(clip.width, 3);
  EXPECT_EQ(clip.height, 4);
  // No key is written in this file; the expected keys are the colours that SolidImage was given
  // for the top-left pixel.
  const Color keys[] = {0x112233, 0x445566, 0x778899};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(clip.frames[i]->colorKey, keys[i]);
    EXPECT_EQ(clip.frames[i]->frameAction, 0);
    ExpectImage(*clip.frames[i], description.images[i]);
  }
  // at(0) throws if the list is empty, so a clip without a current image is caught here before the
  // unchecked [0] further down.
  EXPECT_EQ(clip.currentImages.at(0), clip.frames[0].get());

  // Time adds up between calls: after 99 ms frame 0 still stands, and 1 ms more reaches 100 and
  // moves to frame 1. Two further steps of 100 go to frame 2 and wrap round to 0.
  clip.Tick(99);
  EXPECT_EQ(clip.currentFrame, 0);
  clip.Tick(1);
  EXPECT_EQ(clip.currentFrame, 1);
  EXPECT_EQ(clip.currentImages[0], clip.frames[1].get());
  clip.Tick(100);
  EXPECT_EQ(clip.currentFrame, 2);
  clip.Tick(100);
  EXPECT_EQ(clip.currentFrame, 0);
  EXPECT_EQ(clip.currentImages[0], clip.frames[0].get());
}

TEST(ClipFile, OneSequencePutsItsFramesInTheClipItself) {
  ClipDescription description;
  description.images = {PatternImage(4, 2, 1), PatternImage(3, 5, 2)};
  // The third frame names image 0 again, so the sequence has three frames over two images.
  description.sequences = {{Frame(0), Frame(1), Frame(0)}};
  OClip clip;
  ASSERT_TRUE(LoadBytes(clip, Build(description)));
  EXPECT_TRUE(clip.sequences.empty());
  EXPECT_EQ(clip.sequenceCount, 0);
  ASSERT_EQ(clip.frames.size(), 3u);
  EXPECT_EQ(clip.frameCount, 3);
  // Width and height are maximised separately: 4 comes from the 4 x 2 image and 5 from the 3 x 5
  // one.
  EXPECT_EQ(clip.width, 4);
  EXPECT_EQ(clip.height, 5);
  ExpectImage(*clip.frames[1], description.images[1]);
  // Equal addresses, not merely equal pixels: a repeated image is shared and not copied.
  EXPECT_EQ(clip.frames[2]->Data(), clip.frames[0]->Data());
}

TEST(ClipFile, TwoSequencesBecomeChildrenAndTheSizeIsTheMaximumOverBoth) {
  ClipDescription description;
  description.images = {PatternImage(4, 2, 1), PatternImage(6, 3, 2), PatternImage(2, 7, 3)};
  // The second sequence holds 6 x 3 and 2 x 7, which gives that child 6 x 7; the first stays 4 x
  // 2. The parent takes the maximum over both children, here also 6 x 7.
  description.sequences = {{Frame(0)}, {Frame(1), Frame(2)}};
  OClip clip;
  ASSERT_TRUE(LoadBytes(clip, Build(description)));
  EXPECT_TRUE(clip.frames.empty());
  ASSERT_EQ(clip.sequences.size(), 2u);
  EXPECT_EQ(clip.sequenceCount, 2);
  EXPECT_EQ(clip.width, 6);
  EXPECT_EQ(clip.height, 7);
  EXPECT_EQ(clip.sequences[0]->width, 4);
  EXPECT_EQ(clip.sequences[0]->height, 2);
  EXPECT_EQ(clip.sequences[1]->width, 6);
  EXPECT_EQ(clip.sequences[1]->height, 7);
  for (const auto& child : clip.sequences) EXPECT_EQ(child->parent, &clip);
  ExpectImage(*clip.sequences[1]->frames[1], description.images[2]);

  // The parent's current image is the child's own bitmap, so choosing a frame in a child is seen
  // through the parent's currentImages.
  clip.SetFrame(1, 1);
  EXPECT_EQ(clip.currentSequence, 1);
  EXPECT_EQ(clip.currentImages[0], clip.sequences[1]->frames[1].get());
}

TEST(ClipFile, NegativeCountsReadNothing) {
  ClipDescription description;
  description.images = {PatternImage(2, 2, 1)};
  description.sequences = {{Frame(0)}};
  ClipFileLayout layout;
  std::vector<uint8_t> bytes = Build(description, &layout);
  // S = -3: no sequence is read, the image is discarded.
  std::vector<uint8_t> noSequences = bytes;
  // S lies at byte 16, behind the 12-byte signature and N. The sequence record is still in the
  // file, so this load also shows that unread bytes at the end are no error.
  PutInt(noSequences, 16, -3);
  OClip clip;
  EXPECT_TRUE(LoadBytes(clip, noSequences));
  EXPECT_TRUE(clip.frames.empty());
  EXPECT_TRUE(clip.sequences.empty());
  // N = -1: no image is read, so the frame record right after the header
  // names a missing image.
  std::vector<uint8_t> noImages(bytes.begin(), bytes.begin() + 28);
  // Only the 28 header bytes were kept. With N negative and S = 0 nothing more is to be read, and
  // the header alone loads as an empty clip.
  PutInt(noImages, 12, -1);
  PutInt(noImages, 16, 0);
  EXPECT_TRUE(LoadBytes(clip, noImages));
  EXPECT_TRUE(clip.frames.empty());
  // The unchanged sequence record now follows the header directly. Its frame names image 0, and
  // since no image was read even that index is out of range.
  noImages.insert(noImages.end(), bytes.begin() + layout.sequencesOffset, bytes.end());
  PutInt(noImages, 16, 1);
  EXPECT_FALSE(LoadBytes(clip, noImages));
}

// ---------------------------------------------------------------------------
// Images shared by frames, images no frame names, the sheet

TEST(ClipFile, FramesOfOneImageSharePixelsButKeepTheirOwnOffsetsAndKeys) {
  ClipDescription description;
  description.images = {SolidImage(2, 2, 0x010203, 0x0000FF), SolidImage(3, 3, 0x0A0B0C, 0x00FF00),
                 SolidImage(1, 1, 0x202020, 0x202020)};
  // The three images need 2 + 3 + 1 = 6 columns and 3 rows, so a sheet of 8 x 4 leaves room on
  // both sides.
  description.sheetWidth = 8;
  description.sheetHeight = 4;
  // After the image index come the key, the action with its two arguments, and the x and y
  // offsets. The first two frames share image 0 but differ in key and offsets.
  description.sequences = {{Frame(0, 0x00FF00, 0, 0, 0, 5, 6), Frame(0, -1, 0, 0, 0, -1, 2),
                     Frame(2, -2)}};
  OClip clip;
  ASSERT_TRUE(LoadBytes(clip, Build(description)));
  ASSERT_EQ(clip.frames.size(), 3u);
  OBitmap& first = *clip.frames[0];
  OBitmap& second = *clip.frames[1];
  // Both frames point at the same pixels, so offsets and keys have to be kept per frame; a shared
  // bitmap object would let the second frame overwrite those of the first.
  EXPECT_EQ(first.Data(), second.Data());
  EXPECT_EQ(first.xOffset, 5);
  EXPECT_EQ(first.yOffset, 6);
  EXPECT_EQ(second.xOffset, -1);
  EXPECT_EQ(second.yOffset, 2);
  EXPECT_EQ(first.colorKey, 0x00FF00);
  // A stored -1 takes the colour of the top-left pixel, while the -2 of the third frame is kept as
  // it is.
  EXPECT_EQ(second.colorKey, 0x010203);
  EXPECT_EQ(clip.frames[2]->colorKey, -2);

  // The images went onto one sheet side by side in file order; the middle
  // one, which no frame names, has been given back.
  ASSERT_NE(clip.sheet, nullptr);
  EXPECT_EQ(clip.sheet->width, 8);
  EXPECT_EQ(clip.sheet->height, 4);
  EXPECT_EQ(first.Sheet(), clip.sheet.get());
  EXPECT_EQ(clip.frames[2]->Sheet(), clip.sheet.get());
  EXPECT_EQ(first.ColumnOffset(), 0);
  // Column 5 is 2 + 3: the columns of the middle image still count although no frame uses it, so
  // giving an image back does not move its neighbours.
  EXPECT_EQ(clip.frames[2]->ColumnOffset(), 5);
  // Three frames lie on the sheet but the count is 2, one for each image still in use and not one
  // for each frame.
  EXPECT_EQ(clip.sheet->users, 2);
  ExpectImage(*clip.frames[2], description.images[2]);
}

TEST(ClipFile, WithoutASheetEveryImageHasStorageOfItsOwn) {
  ClipDescription description;
  description.images = {PatternImage(2, 2, 1), PatternImage(3, 3, 2)};
  // The clip is built with a 16 x 16 section in hand, so the null sheet after loading shows that a
  // section from before the load is not taken for the file's own sheet.
  OClip clip(graphics::DibSection::Make(16, 16));
  ASSERT_TRUE(LoadBytes(clip, Build(description)));
  EXPECT_EQ(clip.sheet, nullptr);
  ASSERT_EQ(clip.frames.size(), 2u);
  EXPECT_NE(clip.frames[0]->Sheet(), clip.frames[1]->Sheet());
  // Storage made for a single image is exactly as wide as that image, here 3, and not the 16 of
  // the section passed in.
  EXPECT_EQ(clip.frames[1]->Sheet()->width, 3);
}

TEST(ClipFile, ImagesMustFitTheSheetTheyDeclare) {
  struct Case {
    int sheetWidth, sheetHeight;
    bool loads;
  };
  // Images 3x2 and 4x5: 7 columns, 5 rows.
  const Case cases[] = {{7, 5, true}, {20, 9, true}, {6, 5, false}, {7, 4, false}, {1, 1, false}};
  // The widths add up, 3 + 4 = 7, while the rows are the larger of 2 and 5. 7 x 5 therefore fits
  // exactly, 6 x 5 is one column short and 7 x 4 one row short.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sheetWidth) + "x" + std::to_string(c.sheetHeight));
    ClipDescription description;
    description.images = {PatternImage(3, 2, 1), PatternImage(4, 5, 2, graphics::kClipKindRawPlane)};
    description.sheetWidth = c.sheetWidth;
    description.sheetHeight = c.sheetHeight;
    OClip clip;
    ASSERT_EQ(LoadBytes(clip, Build(description)), c.loads);
    if (c.loads) {
      // On a shared sheet a row of one image runs on into the next image, so comparing both in
      // full shows that neither was written over the other.
      ExpectImage(*clip.frames[0], description.images[0]);
      ExpectImage(*clip.frames[1], description.images[1]);
      // The second image starts where the first one ends, at its width of 3.
      EXPECT_EQ(clip.frames[1]->ColumnOffset(), 3);
    }
  }
}

// ---------------------------------------------------------------------------
// Frame records

TEST(ClipFile, FrameRecordKeys) {
  struct Case {
    int32_t stored;
    Color key;
  };
  const Color topLeft = 0x3C2D1E;
  // Stored values from 0 to 0xFFFFFF are colours and stay as they are. Above that range, as with
  // 0x1000000, and at -1 the top-left pixel gives the key. The negative values below -1 tried
  // here, -2 and INT32_MIN, are kept unchanged.
  const Case cases[] = {
      {0x00FF00, 0x00FF00}, {0, 0},   {0xFFFFFF, 0xFFFFFF}, {0x1000000, topLeft}, {INT32_MAX, topLeft},
      {-1, topLeft},        {-2, -2}, {INT32_MIN, INT32_MIN},
  };
  ClipDescription description;
  description.images = {SolidImage(2, 2, topLeft, 0x000000)};
  description.sequences.emplace_back();
  // All cases are frames of the one image, so the top-left colour is the same for each and only
  // the stored value decides the key.
  for (const Case& c : cases) description.sequences[0].push_back(Frame(0, c.stored));
  OClip clip;
  ASSERT_TRUE(LoadBytes(clip, Build(description)));
  // The frame count must match before the loop, which uses the same index for frames and cases.
  ASSERT_EQ(clip.frames.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(clip.frames[i]->colorKey, cases[i].key) << "stored key " << cases[i].stored;
  }
}

TEST(ClipFile, FrameScriptsAndOffsetsAreReadAsWritten) {
  ClipDescription description;
  description.images = {PatternImage(2, 2, 1)};
  // Action and arguments are taken over without a range check: -5 and both ends of the 32-bit
  // range must come back exactly. The second sequence makes the loader put the frames into
  // children, which is why they are read through sequences below.
  description.sequences = {{Frame(0, -2, 3, 7, -1, 10, -20), Frame(0, -2, -5, INT32_MIN, INT32_MAX)},
                    {Frame(0, -2, 4, 2, 1000)}};
  OClip clip;
  ASSERT_TRUE(LoadBytes(clip, Build(description)));
  const OBitmap& a = *clip.sequences[0]->frames[0];
  EXPECT_EQ(a.frameAction, 3);
  EXPECT_EQ(a.actionArg1, 7);
  EXPECT_EQ(a.actionArg2, -1);
  EXPECT_EQ(a.xOffset, 10);
  EXPECT_EQ(a.yOffset, -20);
  const OBitmap& b = *clip.sequences[0]->frames[1];
  EXPECT_EQ(b.frameAction, -5);
  EXPECT_EQ(b.actionArg1, INT32_MIN);
  EXPECT_EQ(b.actionArg2, INT32_MAX);
  const OBitmap& c = *clip.sequences[1]->frames[0];
  EXPECT_EQ(c.frameAction, 4);
  EXPECT_EQ(c.actionArg2, 1000);
}

TEST(ClipFile, AFrameNamingAMissingImageFails) {
  // With two images the valid indices are 0 and 1, so 2 is the first one past the end. The
  // negative values and both extremes must be refused as well, before the index is used to reach
  // an image.
  for (int32_t index : {2, 3, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(index);
    ClipDescription description;
    description.images = {PatternImage(2, 2, 1), PatternImage(2, 2, 2)};
    // The first frame is valid, so the failure can only come from the second.
    description.sequences = {{Frame(0), Frame(index)}};
    OClip clip;
    EXPECT_FALSE(LoadBytes(clip, Build(description)));
  }
}

TEST(ClipFile, FramesAddedBeforeAFaultStayInTheClip) {
  ClipDescription description;
  description.images = {PatternImage(2, 2, 1), PatternImage(3, 3, 2)};
  // In the second sequence image 1 exists and image 7 does not. Reading stops there, so the last
  // frame is not reached although its image exists.
  description.sequences = {{Frame(0), Frame(1)}, {Frame(1), Frame(7), Frame(0)}};
  OClip clip;
  EXPECT_FALSE(LoadBytes(clip, Build(description)));
  ASSERT_EQ(clip.sequences.size(), 2u);
  // The finished first sequence keeps both frames and the second keeps the one read before the
  // fault. A false result from the loader therefore does not mean that the clip is empty.
  EXPECT_EQ(clip.sequences[0]->frames.size(), 2u);
  EXPECT_EQ(clip.sequences[1]->frames.size(), 1u);
  ExpectImage(*clip.sequences[1]->frames[0], description.images[1]);
}

// ---------------------------------------------------------------------------
// Image count and kinds

TEST(ClipFile, AThousandImagesLoadAndAThousandAndOneFail) {
  for (int count : {1000, 1001}) {
    SCOPED_TRACE(count);
    ClipDescription description;
    // Image i is filled with colour i, so the colour tells which image a frame has got. Frame 999
    // must show 999, which is 0x0003E7.
    for (int i = 0; i < count; ++i) description.images.push_back(SolidImage(1, 1, i, i));
    OClip clip;
    const bool loaded = LoadBytes(clip, Build(description));
    EXPECT_EQ(loaded, count <= 1000);
    // One image too many refuses the whole file; the first thousand are not kept.
    EXPECT_EQ(clip.frames.size(), loaded ? 1000u : 0u);
    if (loaded) {
      EXPECT_EQ(clip.frames[999]->PixelAt(0, 0), 999);
    }
  }
}

TEST(ClipFile, KindsFourFiveAndSixCarryAPlaneAndOtherRawKindsNone) {
  // The numbers just outside 4 to 6 and a negative one are here to catch a plane test that is too
  // wide or that drops the sign. Kind 10 is left out because its pixels are a JPEG stream.
  for (int32_t kind : {0, 1, 4, 5, 6, 7, 9, 11, 25, 27, -4}) {
    SCOPED_TRACE(kind);
    ClipDescription description;
    description.images = {PatternImage(5, 3, kind, kind)};
    description.sequences = {{Frame(0)}};
    OClip clip;
    ASSERT_TRUE(LoadBytes(clip, Build(description)));
    ExpectImage(*clip.frames[0], description.images[0]);
    EXPECT_EQ(clip.frames[0]->Plane() != nullptr, kind >= 4 && kind <= 6);
  }
}

// ---------------------------------------------------------------------------
// JPEG-coded images

struct JpegFixture {
  ClipDescription description;
  // Tests patch these bytes at the offsets given by layout, while description still holds the
  // unpatched streams and their true lengths.
  std::vector<uint8_t> bytes;
  ClipFileLayout layout;
};

// Two JPEG-coded images (the second with a plane) and one raw image, with
// streams made here so that the expected pixels are known exactly.
JpegFixture TwoJpegImages() {
  JpegFixture f;
  ClipWriterImage a = SmoothImage(16, 8, graphics::kClipKindJpeg);
  ClipWriterImage b = SmoothImage(8, 8, graphics::kClipKindJpegPlane);
  // The row length is 3 bytes per pixel, so 48 for 16 pixels and 24 for 8. The streams are filled
  // in before Build, and the tests compare against just these streams. EXPECT is used because
  // ASSERT needs a function that returns void.
  EXPECT_TRUE(graphics::EncodeJpeg(a.pixels.data(), 16, 8, 48, 90, a.jpeg));
  EXPECT_TRUE(graphics::EncodeJpeg(b.pixels.data(), 8, 8, 24, 75, b.jpeg));
  f.description.images = {a, b, PatternImage(3, 2, 5)};
  f.description.sequences = {{Frame(0), Frame(1), Frame(2)}};
  f.bytes = Build(f.description, &f.layout);
  return f;
}

// The pixels libjpeg gives for a stream, top row first.
ClipWriterImage Decoded(const ClipWriterImage& image) {
  OBitmap bitmap(image.width, image.height);
  // The same decoder as the one under graphics gives the reference, so rounding in the JPEG steps
  // cannot make the comparison fail.
  EXPECT_TRUE(graphics::DecodeJpegInto(bitmap, image.jpeg.data(), image.jpeg.size()));
  ClipWriterImage out = graphics::ClipImageFromBitmap(bitmap, graphics::kClipKindRaw);
  // A JPEG stream carries no plane, so the reference takes the plane from the image as written.
  out.plane = image.plane;
  return out;
}

TEST(ClipJpegImages, DecodeToWhatLibjpegGivesForTheStream) {
  JpegFixture f = TwoJpegImages();
  OClip clip;
  ASSERT_TRUE(LoadBytes(clip, f.bytes));
  ASSERT_EQ(clip.frames.size(), 3u);
  // JPEG loses detail, so an exact comparison has to be made with the decoded stream and not with
  // the source pixels. The raw image below is compared with its source directly.
  ExpectImage(*clip.frames[0], Decoded(f.description.images[0]));
  ExpectImage(*clip.frames[1], Decoded(f.description.images[1]));
  ExpectImage(*clip.frames[2], f.description.images[2]);
  // And close to the source picture: red stays in the red byte.
  EXPECT_NEAR((clip.frames[0]->PixelAt(8, 4) >> 16) & 0xFF, 200, 6);
}

TEST(ClipJpegImages, WriterEncodesPixelsItself) {
  ClipDescription description;
  // The jpeg member is left empty here, unlike in TwoJpegImages, so the writer has to make the
  // stream from the pixels.
  description.images = {SmoothImage(24, 16, graphics::kClipKindJpegPlane)};
  description.sequences = {{Frame(0)}};
  OClip clip;
  ASSERT_TRUE(LoadBytes(clip, Build(description)));
  OBitmap& image = *clip.frames[0];
  ASSERT_EQ(image.Width(), 24);
  // Steps of 5 and 7 do not line up with the 8 x 8 blocks of JPEG: rows 0, 5, 10, 15 and columns
  // 0, 7, 14, 21 fall on different places inside their blocks.
  for (int y = 0; y < 16; y += 5) {
    for (int x = 0; x < 24; x += 7) {
      const Color want = PixelOf(description.images[0], x, y), got = image.PixelAt(x, y);
      // Each colour byte is compared on its own; on the whole number, a difference of 1 in red
      // would count as 65536.
      for (int shift : {0, 8, 16}) {
        EXPECT_NEAR((got >> shift) & 0xFF, (want >> shift) & 0xFF, 8) << x << "," << y;
      }
    }
    // The plane is stored beside the stream and not inside it, so it must come back exactly,
    // without the tolerance given to the colours.
    EXPECT_EQ(image.PlaneRow(y)[3], description.images[0].plane[y * 24 + 3]);
  }
}

TEST(ClipJpegImages, ALengthOtherThanLFails) {
  struct Case {
    int image;
    int delta;
  };
  // The second image also fails after the first decoded well.
  for (const Case& c : {Case{0, 1}, Case{0, -1}, Case{1, 1}, Case{1, -1}, Case{1, -8}}) {
    SCOPED_TRACE("image " + std::to_string(c.image) + " L " + std::to_string(c.delta));
    JpegFixture f = TwoJpegImages();
    // L follows width, height and kind, which take 4 bytes each, hence + 12.
    const size_t at = f.layout.imageOffsets[c.image] + 12;
    // Only L changes; the stored blocks and M stay correct. Decoding could still succeed, so the
    // load must fail on the comparison of L with the deciphered length. The delta of -8 is off by
    // a whole block.
    PutInt(f.bytes, at, static_cast<int32_t>(f.description.images[c.image].jpeg.size()) + c.delta);
    OClip clip;
    EXPECT_FALSE(LoadBytes(clip, f.bytes));
    // Frames are added only after the images have been read, so nothing remains even when the
    // first image was good and the second failed.
    EXPECT_TRUE(clip.frames.empty());
  }
}

// Raw cipher-block chaining over whole blocks, so that the last byte (the
// length byte) can be anything.
std::vector<uint8_t> EncipherBlocks(std::vector<uint8_t> plain) {
  // Key and half order have to match what the loader uses for image streams;
  // RawChainingMatchesThePaddedBlockSequence checks this against the store functions.
  store::Des des(store::kClipImageKey, store::DesHalves::Reversed);
  uint64_t chain = 0;
  // The size must be a multiple of 8, since each step reads and writes a whole block at i; a
  // shorter tail would be read past its end.
  for (size_t i = 0; i < plain.size(); i += 8) {
    // Each block is mixed with the enciphered block before it, and the first with 0. The result is
    // written in place, which leaves the caller's vector alone because plain was passed by value.
    chain = des.Encipher(store::LoadBlock(&plain[i]) ^ chain);
    store::StoreBlock(chain, &plain[i]);
  }
  return plain;
}

// A file whose one JPEG-coded image stores `stored` with L = `plainLength`.
std::vector<uint8_t> FileWithStoredStream(const std::vector<uint8_t>& stored, int32_t plainLength) {
  ClipDescription description;
  description.images = {SmoothImage(8, 8, graphics::kClipKindJpeg)};
  ClipFileLayout layout;
  std::vector<uint8_t> bytes = Build(description, &layout);
  // Everything from L onwards is cut off, which leaves the file header and the width, height and
  // kind of the image. L, M and the given blocks are then appended by hand.
  bytes.resize(layout.imageOffsets[0] + 12);
  const size_t at = bytes.size();
  bytes.resize(at + 8);
  PutInt(bytes, at, plainLength);
  // M is the true size of the stored blocks, so a failing load is due to the contents or to L and
  // not to a stream that runs past the end of the file.
  PutInt(bytes, at + 4, static_cast<int32_t>(stored.size()));
  bytes.insert(bytes.end(), stored.begin(), stored.end());
  return bytes;
}

TEST(ClipJpegImages, RawChainingMatchesThePaddedBlockSequence) {
  const std::vector<uint8_t> stream = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  std::vector<uint8_t> padded = stream;
  padded.resize(16, 0);
  // The last byte tells how many bytes of the last block are data. 11 bytes fill one block and 3
  // bytes of the next, so it is 3.
  padded[15] = 3;
  std::vector<uint8_t> viaStore(16);
  ASSERT_EQ(store::EncipherBuffer(stream, viaStore, store::kClipImageKey), 16u);
  // Filler bytes are not specified; compare what deciphers.
  std::vector<uint8_t> back(16);
  // The length comes from the last block: 16 - 8 + 3 = 11. Getting 11 back shows that the
  // hand-made blocks follow the same rule as the store functions.
  ASSERT_EQ(store::DecipherBuffer(EncipherBlocks(padded), back, store::kClipImageKey), 11);
  EXPECT_TRUE(std::equal(stream.begin(), stream.end(), back.begin()));
}

TEST(ClipJpegImages, DecipheredLengthsThatCannotBeTheStreamFail) {
  std::vector<uint8_t> jpeg;
  const ClipWriterImage picture = SmoothImage(8, 8, graphics::kClipKindJpeg);
  ASSERT_TRUE(graphics::EncodeJpeg(picture.pixels.data(), 8, 8, 24, 90, jpeg));
  // A block is added even when the size divides by 8, because the length byte needs a place. 15
  // bytes give 16 and 16 bytes give 24.
  const size_t whole = (jpeg.size() / 8 + 1) * 8;  // W
  struct Case {
    const char* name;
    size_t blocks;  // whole blocks stored, W / 8
    uint8_t lengthByte;
    int64_t plainLength;
    bool loads;
  };
  // L is set to the very length that the last byte claims, so the comparison with L passes and
  // only the range check can refuse. 0x7F claims W - 8 + 127, which is 119 more than there is.
  // 0x80 read as a signed byte is -128, and one block gives 8 - 8 - 128 = -128.
  const Case cases[] = {
      {"good", whole / 8, static_cast<uint8_t>(jpeg.size() % 8),
       static_cast<int64_t>(jpeg.size()), true},
      {"claims more than was deciphered", whole / 8, 0x7F, static_cast<int64_t>(whole) - 8 + 127,
       false},
      {"claims a negative length", 1, 0x80, -128, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> plain = jpeg;
    // For the good case this pads the stream with zeros up to W; for the negative one it cuts the
    // stream down to a single block.
    plain.resize(c.blocks * 8, 0);
    plain.back() = c.lengthByte;
    OClip clip;
    EXPECT_EQ(LoadBytes(clip, FileWithStoredStream(EncipherBlocks(plain),
                                                   static_cast<int32_t>(c.plainLength))),
              c.loads);
  }
  // An empty stream: the deciphered length is 0, which equals L = 0 but is
  // refused all the same.
  std::vector<uint8_t> empty(8);
  // Even no data at all takes one block, which holds only filler and the length byte.
  ASSERT_EQ(store::EncipherBuffer({}, empty, store::kClipImageKey), 8u);
  OClip clip;
  EXPECT_FALSE(LoadBytes(clip, FileWithStoredStream(empty, 0)));
  // Here M is 0 as well, so there is not even a last block from which a length could be read.
  EXPECT_FALSE(LoadBytes(clip, FileWithStoredStream({}, 0)));
}

TEST(ClipJpegImages, AStreamOfAnotherSizeThanItsHeaderFails) {
  for (int32_t kind : {graphics::kClipKindJpeg, graphics::kClipKindJpegPlane}) {
    SCOPED_TRACE(kind);
    ClipWriterImage image = SmoothImage(16, 8, kind);
    ClipWriterImage smaller = SmoothImage(8, 8, kind);
    // The stream goes into the 16 x 8 image although it holds 8 x 8 pixels. Its length and cipher
    // are right, so only the size found while decoding can give it away.
    ASSERT_TRUE(graphics::EncodeJpeg(smaller.pixels.data(), 8, 8, 24, 90, image.jpeg));
    ClipDescription description;
    description.images = {image};
    OClip clip;
    EXPECT_FALSE(LoadBytes(clip, Build(description)));
  }
}

TEST(ClipJpegImages, AStreamLibjpegRejectsFails) {
  ClipWriterImage image = SmoothImage(8, 8, graphics::kClipKindJpeg);
  image.jpeg.assign(300, 0x5A);  // deciphers to the right length, but is no JPEG
  ClipDescription description;
  description.images = {image};
  OClip clip;
  EXPECT_FALSE(LoadBytes(clip, Build(description)));
}

// ---------------------------------------------------------------------------
// Truncated, damaged and hostile files

TEST(ClipFile, EveryTruncationFails) {
  // Header, raw image, raw image with plane, both JPEG kinds, a shared
  // sheet, two sequences: every byte but the last belongs to a structure
  // that Load reads, so every shorter prefix must fail.
  ClipDescription description;
  description.images = {PatternImage(3, 2, 1), PatternImage(2, 2, 2, graphics::kClipKindRawPlane),
                 SmoothImage(8, 8, graphics::kClipKindJpeg),
                 SmoothImage(8, 8, graphics::kClipKindJpegPlane)};
  // The images need 3 + 2 + 8 + 8 = 21 columns and 8 rows, so the sheet is an exact fit.
  description.sheetWidth = 21;
  description.sheetHeight = 8;
  description.sequences = {{Frame(0), Frame(2)}, {Frame(1), Frame(3), Frame(1)}};
  const std::vector<uint8_t> bytes = Build(description);
  OClip clip;
  // The whole file must load first, or the failures below would prove nothing. The same clip is
  // used throughout, so what this load left behind must not help a shortened file.
  ASSERT_TRUE(LoadBytes(clip, bytes));
  for (size_t size = 0; size < bytes.size(); ++size) {
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
    ASSERT_FALSE(LoadBytes(clip, cut)) << "cut at " << size << " of " << bytes.size();
  }
}

TEST(ClipFile, EverySignatureByteCounts) {
  ClipDescription description;
  description.images = {PatternImage(2, 2, 1)};
  const std::vector<uint8_t> bytes = Build(description);
  for (size_t i = 0; i < 12; ++i) {
    std::vector<uint8_t> bad = bytes;
    // Flipping 0x20 changes the case of a letter, K to k for instance, so a comparison that
    // ignores case would be caught too. The space becomes a zero byte.
    bad[i] ^= 0x20;
    OClip clip;
    EXPECT_FALSE(LoadBytes(clip, bad)) << "byte " << i;
  }
}

TEST(ClipFile, HostileSizesFailWithoutAllocating) {
  struct Case {
    const char* name;
    int32_t kind;
    // Each case overwrites one field of a file that is otherwise right. With height 5 a raw 4 x 4
    // image claims 60 pixel bytes where 48 are left. With a plane, 64 bytes are left: the 60 pixel
    // bytes fit, but the 20 plane bytes behind them do not.
    size_t offset;  // from the image header
    int32_t value;
  };
  // One image, 4x4: width at +0, height at +4, kind at +8, L at +12, M at +16.
  const Case cases[] = {
      {"zero width", 0, 0, 0},
      {"negative width", 0, 0, -1},
      {"negative height", 4, 4, -3},
      {"huge raw image", 0, 0, INT32_MAX},
      {"raw image longer than the file", 0, 4, 5},
      {"plane longer than the file", 4, 4, 5},
      {"huge JPEG image", 10, 0, 60000},
      {"negative stored length", 10, 16, -8},
      {"stored length past the end", 10, 16, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClipDescription description;
    description.images = {c.kind == 10 ? SmoothImage(4, 4, c.kind) : PatternImage(4, 4, 1, c.kind)};
    ClipFileLayout layout;
    std::vector<uint8_t> bytes = Build(description, &layout);
    PutInt(bytes, layout.imageOffsets[0] + c.offset, c.value);
    // The table holds one value per case, so the second side is set here. 60000 x 60000 is 3.6
    // thousand million pixels, more than a signed 32-bit number can hold, so the size has to be
    // worked out in a wider type.
    if (std::string(c.name) == "huge JPEG image") PutInt(bytes, layout.imageOffsets[0] + 4, 60000);
    OClip clip;
    EXPECT_FALSE(LoadBytes(clip, bytes));
    EXPECT_TRUE(clip.frames.empty());
  }
}

TEST(ClipFile, StorageBeyondTheLimitIsRefusedBeforeDecoding) {
  // Two JPEG-coded images may each be small in the file and still claim a
  // picture of 9000 x 9000 (a truncated stream decodes in full); together
  // they need more storage than one clip file may take.
  ClipDescription description;
  description.images = {SmoothImage(8, 8, graphics::kClipKindJpeg),
                 SmoothImage(8, 8, graphics::kClipKindJpeg)};
  ClipFileLayout layout;
  std::vector<uint8_t> bytes = Build(description, &layout);
  // Width and height are the first two fields of the image header. The streams themselves still
  // hold 8 x 8 pixels.
  for (size_t at : layout.imageOffsets) {
    PutInt(bytes, at, 9000);
    PutInt(bytes, at + 4, 9000);
  }
  // The reading steps are called directly because LoadBytes would also fail later, when the 8 x 8
  // streams do not match their headers. Only this way is it plain that the limit refused the file.
  graphics::ClipByteReader reader(bytes);
  graphics::ClipHeader header;
  std::vector<graphics::ClipImageBlock> blocks;
  ASSERT_TRUE(graphics::ReadClipHeader(reader, header));
  EXPECT_FALSE(graphics::ReadClipImageBlocks(reader, header, blocks));
  // One picture of 9000 x 9000 takes 243,000,000 bytes at 3 bytes per pixel and is accepted. The
  // second would double that, so the limit is on the running total and not on each image.
  EXPECT_EQ(blocks.size(), 1u);
  OClip clip;
  EXPECT_FALSE(LoadBytes(clip, bytes));

  // So is a sheet larger than the limit.
  ClipDescription onSheet;
  onSheet.images = {PatternImage(2, 2, 1)};
  // 65535 is the largest value that the 2-byte sheet fields can hold.
  onSheet.sheetWidth = 65535;
  onSheet.sheetHeight = 65535;
  EXPECT_FALSE(LoadBytes(clip, Build(onSheet)));
}

// ---------------------------------------------------------------------------
// Files on disk

TEST(ClipFile, LoadReadsAFileAndStartsAfresh) {
  const auto dir = ScratchDir();
  ClipDescription first;
  first.images = {PatternImage(2, 2, 1), PatternImage(2, 2, 2)};
  first.sheetWidth = 4;
  first.sheetHeight = 2;
  ClipDescription second;
  second.images = {PatternImage(5, 1, 3, graphics::kClipKindRawPlane)};
  std::string error;
  ASSERT_TRUE(graphics::WriteClipFile(dir / "first.clp", first, &error)) << error;
  ASSERT_TRUE(graphics::WriteClipFile(dir / "second.clp", second, &error)) << error;

  OClip clip;
  ASSERT_TRUE(clip.Load(dir / "first.clp"));
  EXPECT_EQ(clip.frames.size(), 2u);
  EXPECT_NE(clip.sheet, nullptr);
  // A value set by hand after loading, which the next Load must put back to 0 along with frames
  // and sheet.
  clip.x = 40;
  ASSERT_TRUE(clip.Load(dir / "second.clp"));
  ASSERT_EQ(clip.frames.size(), 1u);
  EXPECT_EQ(clip.sheet, nullptr);
  EXPECT_EQ(clip.x, 0);
  EXPECT_EQ(clip.width, 5);
  ExpectImage(*clip.frames[0], second.images[0]);

  EXPECT_FALSE(clip.Load(dir));  // a folder
  EXPECT_FALSE(clip.Load(dir / "missing.clp"));
  // A failed Load also drops what the clip held before. currentImages keeps its one entry, now
  // null, so code that reads entry 0 still finds one.
  EXPECT_TRUE(clip.frames.empty());
  ASSERT_EQ(clip.currentImages.size(), 1u);
  EXPECT_EQ(clip.currentImages[0], nullptr);
}

// ---------------------------------------------------------------------------
// Compressed files

// A file with every image kind and two sequences, written compressed, loads
// as the plain one does; the plain writer's bytes stay as they were.
TEST(ClipFile, ACompressedFileLoadsLikeThePlainOne) {
  const auto dir = ScratchDir();
  ClipDescription description;
  description.images = {PatternImage(30, 20, 1), PatternImage(12, 9, 2, graphics::kClipKindRawPlane),
                        SmoothImage(16, 16, graphics::kClipKindJpegPlane)};
  description.sequences = {{Frame(0, 0x010203, 3, 1, 0, 4, 5), Frame(2)}, {Frame(1), Frame(0)}};
  std::string error;
  ASSERT_TRUE(graphics::WriteClipFile(dir / "plain.clp", description, &error)) << error;
  ASSERT_TRUE(graphics::WriteClipFile(dir / "packed.clp", description, &error, graphics::ClipStorage::kCompressed))
      << error;
  std::vector<uint8_t> packed;
  {
    std::ifstream in(dir / "packed.clp", std::ios::binary);
    // The stream buffer iterators take the bytes as they are; formatted reading would skip those
    // that look like white space.
    packed.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_TRUE(graphics::ClipFileIsCompressed(packed));
  EXPECT_LT(packed.size(), std::filesystem::file_size(dir / "plain.clp"));
  std::vector<uint8_t> inflated;
  ASSERT_TRUE(graphics::InflateClipFile(packed, inflated));
  // Compression only wraps the plain file: unpacked, it must be byte for byte what Build gives for
  // the same description.
  EXPECT_EQ(inflated, Build(description));

  OClip plain, compressed;
  ASSERT_TRUE(plain.Load(dir / "plain.clp"));
  ASSERT_TRUE(compressed.Load(dir / "packed.clp"));
  EXPECT_EQ(compressed.width, plain.width);
  EXPECT_EQ(compressed.height, plain.height);
  ASSERT_EQ(compressed.sequences.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    ASSERT_EQ(compressed.sequences[k]->frames.size(), plain.sequences[k]->frames.size());
    for (size_t j = 0; j < plain.sequences[k]->frames.size(); ++j) {
      const OBitmap& a = *plain.sequences[k]->frames[j];
      const OBitmap& b = *compressed.sequences[k]->frames[j];
      EXPECT_EQ(b.xOffset, a.xOffset);
      EXPECT_EQ(b.yOffset, a.yOffset);
      ASSERT_EQ(b.Width(), a.Width());
      for (int y = 0; y < a.Height(); ++y) {
        // The pixels are compared between the two clips, so the JPEG-coded image can be checked
        // exactly without a reference of its own.
        for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(b.PixelAt(x, y), a.PixelAt(x, y)) << k << "/" << j;
      }
    }
  }
  // The loop above does not look at planes. This frame is image 1, which has one, so it is
  // compared in full with what was written.
  ExpectImage(*compressed.sequences[1]->frames[0], description.images[1]);
}

// A damaged stream is a damaged file: Load fails and leaves an empty clip.
TEST(ClipFile, DamagedCompressedFilesFail) {
  ClipDescription description;
  description.images = {PatternImage(40, 30, 3), PatternImage(8, 8, 4, graphics::kClipKindRawPlane)};
  description.sequences = {{Frame(0), Frame(1)}};
  std::vector<uint8_t> good;
  ASSERT_TRUE(graphics::CompressClipFile(Build(description), good));
  OClip clip;
  ASSERT_TRUE(LoadBytes(clip, good));

  auto packed = [](const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> out;
    // A lambda that returns a value cannot use ASSERT, hence EXPECT.
    EXPECT_TRUE(graphics::CompressClipFile(plain, out));
    return out;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // A gzip header is 10 bytes: the magic 1F 8B, the method, where 8 is deflate, then flags, time,
  // extra flags and system. "Compressed twice" shows that the loader unpacks once only, since the
  // result is again a gzip stream and not a clip signature.
  std::vector<Case> cases = {
      {"the magic alone", {0x1F, 0x8B}},
      {"a header and no stream", {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3}},
      {"not deflate", {0x1F, 0x8B, 7, 0, 0, 0, 0, 0, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"a sound stream of something else", packed({'K', 'o', 'l', 'v', 'a', 'r', 'i', 'n'})},
      {"compressed twice", packed(good)},
      {"an empty stream", packed({})},
  };
  std::vector<uint8_t> spoilt = good;
  spoilt[spoilt.size() / 2] ^= 0x40;
  cases.push_back({"a byte of the stream changed", spoilt});
  spoilt = good;
  // A gzip stream ends with a 4-byte CRC and a 4-byte length. Byte size - 6 lies in the first and
  // size - 2 in the second, so each is damaged while the packed data stays whole.
  spoilt[spoilt.size() - 6] ^= 0x01;  // the CRC
  cases.push_back({"a wrong check sum", spoilt});
  spoilt = good;
  spoilt[spoilt.size() - 2] ^= 0x01;  // the length
  cases.push_back({"a wrong length", spoilt});
  spoilt = good;
  spoilt.push_back(0);
  cases.push_back({"a byte after the stream", spoilt});
  spoilt = good;
  // The gzip format allows several streams in a row, and each of these is sound, but a clip file
  // must be a single one.
  spoilt.insert(spoilt.end(), good.begin(), good.end());
  cases.push_back({"two streams", spoilt});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clip is the one that loaded the good file above, so the empty lists also show that the
    // old contents were cleared.
    EXPECT_FALSE(LoadBytes(clip, c.bytes));
    EXPECT_TRUE(clip.frames.empty());
    EXPECT_TRUE(clip.sequences.empty());
  }
  // The cuts start at 2 because shorter ones lack the full magic that marks a compressed file. The
  // longest ones lose only part of the closing length and must fail too.
  for (size_t size = 2; size < good.size(); ++size) {
    const std::vector<uint8_t> cut(good.begin(), good.begin() + size);
    ASSERT_FALSE(LoadBytes(clip, cut)) << "cut at " << size << " of " << good.size();
  }
}

// A small stream that would unpack into the machine's memory stops at the
// limit; one that reaches it exactly is still inflated. (The loader's
// limit is 64 MiB; the rule is the same at any size.)
TEST(ClipFile, InflatingStopsAtTheLimit) {
  for (size_t limit : {size_t{1}, size_t{5000}, size_t{1} << 16, size_t{300000}}) {
    SCOPED_TRACE(limit);
    std::vector<uint8_t> atLimit, beyond, plain;
    ASSERT_TRUE(graphics::CompressClipFile(std::vector<uint8_t>(limit, 0), atLimit));
    ASSERT_TRUE(graphics::CompressClipFile(std::vector<uint8_t>(limit + 1, 0), beyond));
    // The limit itself is allowed and one byte more is not. The failing call gets the vector just
    // filled here, so finding it empty afterwards shows that partial output is thrown away.
    EXPECT_TRUE(graphics::InflateClipFile(atLimit, plain, limit));
    EXPECT_EQ(plain.size(), limit);
    EXPECT_FALSE(graphics::InflateClipFile(beyond, plain, limit));
    EXPECT_TRUE(plain.empty());
  }
  EXPECT_EQ(graphics::kMaxInflatedClipBytes, size_t{64} << 20);
  // Beyond the loader's own limit, a stream of a few KiB.
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip wrapper, the form that the loader
  // recognises by its magic.
  ASSERT_EQ(deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<uint8_t> bomb(size_t{1} << 20), block(size_t{1} << 20, 0);
  stream.next_out = bomb.data();
  stream.avail_out = static_cast<uInt>(bomb.size());
  // 64 rounds feed 1 MiB of zeros each and the last adds one byte and finishes, which makes
  // 67,108,865 bytes, one more than the limit. The output buffer is not renewed, so the whole
  // stream has to fit into its 1 MiB.
  for (int i = 0; i <= 64; ++i) {
    stream.next_in = block.data();
    stream.avail_in = static_cast<uInt>(i < 64 ? block.size() : 1);
    ASSERT_EQ(deflate(&stream, i < 64 ? Z_NO_FLUSH : Z_FINISH), i < 64 ? Z_OK : Z_STREAM_END);
  }
  // avail_out is the part of the buffer left unused, so taking it off leaves just the stream.
  bomb.resize(bomb.size() - stream.avail_out);
  deflateEnd(&stream);
  OClip clip;
  EXPECT_FALSE(LoadBytes(clip, bomb));
}

// ---------------------------------------------------------------------------
// The writer's own checks

TEST(ClipWriter, CheckRefusesWhatTheGameWouldNotLoad) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since none of the lambdas below captures anything.
    void (*spoil)(ClipDescription&);
  };
  // Each entry breaks one rule of the description made by good. Index 2 is one past its two
  // images, a sheet 4 wide is short of the 3 + 2 = 5 columns needed, and "half a sheet" sets a
  // width but leaves the height alone.
  const Case cases[] = {
      {"too few pixel bytes", [](ClipDescription& s) { s.images[0].pixels.pop_back(); }},
      {"missing plane", [](ClipDescription& s) { s.images[1].plane.clear(); }},
      {"zero height", [](ClipDescription& s) { s.images[0].height = 0; }},
      {"frame names a missing image", [](ClipDescription& s) { s.sequences[0][0].image = 2; }},
      {"sheet too narrow", [](ClipDescription& s) { s.sheetWidth = 4; s.sheetHeight = 3; }},
      {"half a sheet", [](ClipDescription& s) { s.sheetWidth = 10; }},
      {"1001 images",
       [](ClipDescription& s) { s.images.resize(1001, SolidImage(1, 1, 0, 0)); }},
      {"JPEG stream of another size",
       [](ClipDescription& s) {
         s.images[0].kind = graphics::kClipKindJpeg;
         ClipWriterImage other = SmoothImage(8, 8, graphics::kClipKindJpeg);
         graphics::EncodeJpeg(other.pixels.data(), 8, 8, 24, 90, s.images[0].jpeg);
       }},
  };
  auto good = [] {
    ClipDescription description;
    description.images = {PatternImage(3, 3, 1), PatternImage(2, 2, 2, graphics::kClipKindRawPlane)};
    description.sequences = {{Frame(0), Frame(1)}};
    return description;
  };
  std::string error;
  // The unspoilt description has to pass, or a refusal below could have another cause than the one
  // named.
  ASSERT_TRUE(graphics::CheckClipDescription(good(), &error)) << error;
  for (const Case& c : cases) {
    ClipDescription description = good();
    c.spoil(description);
    // The text is emptied each time, so a message found afterwards must come from this check and
    // not from the case before.
    error.clear();
    EXPECT_FALSE(graphics::CheckClipDescription(description, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(ClipWriter, BytesFollowTheLayoutExactly) {
  ClipDescription description;
  description.images = {SolidImage(1, 1, 0x112233, 0x112233, 4)};
  description.images[0].plane = {0x7F};
  description.sheetWidth = 2;
  description.sheetHeight = 3;
  // These arguments start with image and key, but the record in the file starts with x, y and
  // image. The different values make a swapped field show up in the bytes.
  description.sequences = {{Frame(0, 0x445566, 5, -1, 1000, 7, -8)}};
  // Numbers are stored low byte first: -8 becomes F8 FF FF FF and 1000, which is 0x3E8, becomes E8
  // 03. The sheet's height comes before its width, and the single pixel takes 3 bytes with no
  // padding before the plane.
  const std::vector<uint8_t> want = {
      'K', 'o', 'l', 'v', 'a', 'r', 'i', 'n', ' ', 'c', 'l', 'p',  // signature
      1, 0, 0, 0,                                                  // N
      1, 0, 0, 0,                                                  // S
      3, 0, 2, 0,                                                  // sheet 2 x 3
      0, 0, 0, 0,                                                  // reserved
      1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0,                          // 1 x 1, kind 4
      0x33, 0x22, 0x11,                                            // blue, green, red
      0x7F,                                                        // plane
      1, 0, 0, 0,                                                  // F
      7, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,              // x, y, image
      0x66, 0x55, 0x44, 0, 5, 0, 0, 0,                             // key, action
      0xFF, 0xFF, 0xFF, 0xFF, 0xE8, 0x03, 0, 0,                    // arg1, arg2
  };
  EXPECT_EQ(Build(description), want);
}

}  // namespace
}  // namespace clip_test
