// The clip file format: its constants, a structural reader that finds every
// block without decoding anything, and the decoding of one image block into
// a bitmap. OClip::Load builds sprites from these pieces; the data tool uses
// them to describe and export files.
//
// All numbers in a clip file are 32-bit little-endian two's complement.
// Header (28 bytes): signature "Kolvarin clp", image count N, sequence
// count S, sheet size (width << 16 | height, 0 for none), reserved. Then N
// image blocks: width, height, kind, the colour data (raw blue-green-red
// rows top first, or L, M and M enciphered JPEG bytes), the transparency
// plane for the kinds that have one (one byte a pixel, top row first).
// Then, unless S is 0, S sequences: a frame count F and F frame records of
// seven numbers (x offset, y offset, image, key, action, arg1, arg2).
//
// A clip file may also be stored gzip-compressed (the pictures of other
// languages are, to keep each language small): the loader knows it by the
// gzip magic and reads the inflated bytes as above. Only the loader
// inflates; the structural reader wants the plain bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/bitmap.h"

namespace graphics {

inline constexpr char kClipSignature[12] = {'K', 'o', 'l', 'v', 'a', 'r',
                                            'i', 'n', ' ', 'c', 'l', 'p'};
inline constexpr size_t kClipHeaderBytes = 28;
inline constexpr size_t kClipImageHeaderBytes = 12;
inline constexpr size_t kClipFrameRecordBytes = 28;
inline constexpr int32_t kMaxClipImages = 1000;

// Everything the images of one file may need, sheet and planes included.
// The game's largest clip needs under 2 MiB; the limit only keeps a
// damaged or hostile file from taking the machine's memory.
inline constexpr int64_t kMaxClipStorageBytes = kMaxStorageBytes;

// Longer files are refused unread: no clip file the game could use comes
// near this, and reading one whole must not take the machine's memory.
inline constexpr uint64_t kMaxClipFileBytes = uint64_t{1} << 30;

// A compressed clip file inflating to more than this is refused: the
// game's largest clip is under 300 KiB, and a small hostile stream must not
// unpack into the machine's memory.
inline constexpr size_t kMaxInflatedClipBytes = size_t{64} << 20;

// Whether `file` starts with the gzip magic (1f 8b).
bool ClipFileIsCompressed(std::span<const uint8_t> file);

// The plain bytes of a gzip-compressed clip file in `plain`; false when the
// stream is damaged, truncated, followed by other bytes, or inflates to
// more than `limit` bytes (the loader's is kMaxInflatedClipBytes).
bool InflateClipFile(std::span<const uint8_t> file, std::vector<uint8_t>& plain,
                     size_t limit = kMaxInflatedClipBytes);

// `plain` gzip-compressed at zlib's best level into `compressed`.
bool CompressClipFile(std::span<const uint8_t> plain, std::vector<uint8_t>& compressed);

// Image kinds. Any kind not listed is raw colour without a plane; 5 and 6
// are raw with a plane, like 4.
inline constexpr int32_t kClipKindRaw = 0;
inline constexpr int32_t kClipKindRawPlane = 4;
inline constexpr int32_t kClipKindJpeg = 10;
inline constexpr int32_t kClipKindJpegPlane = 26;

bool ClipKindIsJpeg(int32_t kind);
bool ClipKindHasPlane(int32_t kind);

// Storage counted against kMaxClipStorageBytes: a shared sheet, and an
// image's own storage (none when it sits on a sheet) plus its plane.
int64_t ClipSheetStorageBytes(int width, int height);
int64_t ClipImageStorageBytes(int32_t width, int32_t height, int32_t kind, bool onSheet);

// A frame record's key as SetColorKey takes it: values above 0xFFFFFF mean
// the top-left pixel, like -1; other negative values disable keying.
Color FrameRecordKey(int32_t key);

// Reads little-endian numbers from a block of bytes, never past its end.
class ClipByteReader {
 public:
  explicit ClipByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // False (and nothing consumed) when fewer than four bytes remain.
  bool ReadInt(int32_t& value);
  // Copies the next `count` bytes; false (and nothing consumed) when fewer
  // remain.
  bool ReadBytes(void* out, size_t count);
  // False (and nothing consumed) when fewer than `count` bytes remain.
  bool Skip(uint64_t count);
  size_t Position() const { return position_; }
  size_t Remaining() const { return bytes_.size() - position_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

struct ClipHeader {
  int32_t imageCount = 0;     // N; negative reads no images
  int32_t sequenceCount = 0;  // S; 0: every image is a frame; negative: none
  uint32_t sheetSize = 0;     // width << 16 | height; 0 for no shared sheet
  int SheetWidth() const { return static_cast<int>(sheetSize >> 16); }
  int SheetHeight() const { return static_cast<int>(sheetSize & 0xFFFF); }
};

// Where one image's bytes lie in the file.
struct ClipImageBlock {
  int32_t width = 0;
  int32_t height = 0;
  int32_t kind = 0;
  int32_t plainLength = 0;  // JPEG kinds: L, the stream's own length
  size_t dataOffset = 0;    // raw colour rows, or the M enciphered bytes
  size_t dataSize = 0;      // width * height * 3, or M
  size_t planeOffset = 0;   // the plane's width * height bytes, if the kind has one
};

struct ClipFrameRecord {
  int32_t x = 0;
  int32_t y = 0;
  int32_t image = 0;
  int32_t key = -1;
  int32_t action = 0;
  int32_t arg1 = 0;
  int32_t arg2 = 0;
};

// The 28-byte header; false when short, when the signature differs or when
// N is above 1000.
bool ReadClipHeader(ClipByteReader& reader, ClipHeader& header);

// Walks the N image blocks after the header, appending each to `blocks`,
// and checks them before anyone allocates for them: every size positive,
// every block inside the file, the images on a declared sheet side by side
// within its width and height, and the storage all of them need (sheet,
// pictures and planes) within kMaxClipStorageBytes. False at the first
// fault; the blocks before it stay in `blocks`.
bool ReadClipImageBlocks(ClipByteReader& reader, const ClipHeader& header,
                         std::vector<ClipImageBlock>& blocks);

// One 28-byte frame record; false when short.
bool ReadClipFrameRecord(ClipByteReader& reader, ClipFrameRecord& record);

// Makes `image` (white, `block`'s size, on `sheet` or on storage of its own)
// and fills its pixels and plane from `file`. A JPEG-coded image must
// decipher to exactly L bytes and decode to the size its header gives.
// `scratch` holds the deciphered stream; pass the same one for every image
// of a file to spare allocations.
bool DecodeClipImage(std::span<const uint8_t> file, const ClipImageBlock& block,
                     const SheetPtr& sheet, OBitmap& image, std::vector<uint8_t>& scratch);

// A whole file as stored, without decoding any image.
struct ClipFileInfo {
  ClipHeader header;
  std::vector<ClipImageBlock> images;
  std::vector<std::vector<ClipFrameRecord>> sequences;  // empty when S <= 0
};

// Reads the structure of a file as far as it is sound; false at the first
// fault (what was read before it stays in `info`). Image indices of frame
// records are checked against N.
bool ReadClipFileInfo(std::span<const uint8_t> file, ClipFileInfo& info);

}  // namespace graphics
