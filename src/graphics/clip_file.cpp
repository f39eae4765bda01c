// Reading the blocks of a clip file and decoding its images.
#include "graphics/clip_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/jpeg.h"
#include "store/enciphered.h"
#include "store/keys.h"

namespace graphics {
namespace {

// Bytes of a storage block for a picture alone on it, as the bitmap layer
// allocates it: pitch times height plus the spare row.
int64_t OwnStorageBytes(int64_t width, int64_t height) {
  // Three bytes a pixel, rounded up to a multiple of four: width 5 needs 120 bits, rounded to 128,
  // so 16 bytes a row. With height 2 and the spare row that is 48 bytes, plus kSheetGuardBytes.
  const int64_t pitch = ((width * 24 + 31) & ~int64_t{31}) / 8;
  return pitch * (height + 1) + kSheetGuardBytes;
}

// A plane with its guard bytes.
int64_t PlaneBytes(int64_t width, int64_t height) { return width * height + width + 1; }

}  // namespace

bool ClipKindIsJpeg(int32_t kind) { return kind == kClipKindJpeg || kind == kClipKindJpegPlane; }

bool ClipKindHasPlane(int32_t kind) {
  return kind == 4 || kind == 5 || kind == 6 || kind == kClipKindJpegPlane;
}

// The two 16-bit halves of a sheet size cannot overflow this: 65535 by 65535 gives 196608 * 65536
// bytes, about 12.9 billion, which fits in 64 bits.
int64_t ClipSheetStorageBytes(int width, int height) { return OwnStorageBytes(width, height); }

int64_t ClipImageStorageBytes(int32_t width, int32_t height, int32_t kind, bool onSheet) {
  // Beyond any limit already; spares the products below from overflowing.
  if (int64_t{width} * height > kMaxClipStorageBytes) return kMaxClipStorageBytes + 1;
  // An image on a sheet costs just its plane: 100 by 50 of kind 4 counts 5000 + 100 + 1 = 5101
  // bytes there. On its own storage it adds a pitch of 300 times 51 rows, plus the guard.
  return (onSheet ? 0 : OwnStorageBytes(width, height)) +
         (ClipKindHasPlane(kind) ? PlaneBytes(width, height) : 0);
}

bool ClipFileIsCompressed(std::span<const uint8_t> file) {
  // A plain clip file starts with 'K' (0x4B), so the two forms cannot be confused.
  return file.size() >= 2 && file[0] == 0x1F && file[1] == 0x8B;
}

bool InflateClipFile(std::span<const uint8_t> file, std::vector<uint8_t>& plain, size_t limit) {
  plain.clear();
  // zlib counts its input in a 32-bit field, so a longer file could not be handed over in one
  // piece.
  if (!ClipFileIsCompressed(file) || file.size() > UINT32_MAX) return false;
  z_stream stream{};
  // 16 + 15: a gzip wrapper only, the largest window.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(file.data());
  stream.avail_in = static_cast<uInt>(file.size());
  // One byte past the limit tells a file that reaches it from one that
  // goes beyond.
  const size_t ceiling = std::min(limit, kMaxInflatedClipBytes) + 1;
  bool ended = false;
  try {
    // Starts with four times the input but at least 64 KiB, capped at the ceiling: 10,000 bytes in
    // give 65,536 and 100,000 give 400,000.
    std::vector<uint8_t> out(std::min(ceiling, std::max<size_t>(size_t{1} << 16, file.size() * 4)));
    size_t total = 0;
    for (;;) {
      // Set again on every pass, because the resize below may have moved the buffer.
      stream.next_out = out.data() + total;
      stream.avail_out = static_cast<uInt>(out.size() - total);
      const int status = inflate(&stream, Z_NO_FLUSH);
      total = out.size() - stream.avail_out;
      if (status == Z_STREAM_END) {
        ended = stream.avail_in == 0;  // bytes after the stream: not a file we wrote
        break;
      }
      // Z_BUF_ERROR means no progress was possible, not that the data is bad. The two checks below
      // tell missing input from a full buffer.
      if (status != Z_OK && status != Z_BUF_ERROR) break;
      if (stream.avail_out != 0) break;  // input used up before the end: truncated
      // Full at the ceiling without an end: the output is larger than the limit allows.
      if (out.size() == ceiling) break;
      out.resize(std::min(ceiling, out.size() * 2));
    }
    // The ceiling is the limit plus one, so a result of exactly `limit` bytes passes and one byte
    // more fails.
    if (ended && total < ceiling) {
      out.resize(total);
      plain = std::move(out);
    } else {
      ended = false;
    }
  } catch (const std::bad_alloc&) {
    ended = false;
  }
  // The loop's breaks and the caught bad_alloc all lead here, so zlib's state is released on
  // success and failure alike.
  inflateEnd(&stream);
  return ended;
}

bool CompressClipFile(std::span<const uint8_t> plain, std::vector<uint8_t>& compressed) {
  compressed.clear();
  // Half the 32-bit range leaves room for the output bound, which can exceed the input, to fit
  // zlib's 32-bit counters as well.
  if (plain.size() > UINT32_MAX / 2) return false;
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  // No name and no time in the gzip header: the same clip compresses to
  // the same bytes on every build.
  std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(plain.size())) + 32);
  stream.next_in = const_cast<Bytef*>(plain.data());
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // One call is enough because the buffer was sized with deflateBound; a result other than
  // Z_STREAM_END counts as failure.
  const bool ok = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  out.resize(out.size() - stream.avail_out);
  deflateEnd(&stream);
  if (ok) compressed = std::move(out);
  return ok;
}

// 0x00FF00 and -5 pass through unchanged, while 0x1000000 becomes -1.
Color FrameRecordKey(int32_t key) { return key > 0xFFFFFF ? -1 : key; }

bool ClipByteReader::ReadInt(int32_t& value) {
  if (Remaining() < 4) return false;
  const uint8_t* p = bytes_.data() + position_;
  // Widened to unsigned before shifting, so a top byte of 0x80 or more does not overflow a signed
  // int. Bytes 10 27 00 00 give 10000, and four FF bytes give -1.
  value = static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                               uint32_t{p[3]} << 24);
  position_ += 4;
  return true;
}

bool ClipByteReader::Skip(uint64_t count) {
  // Compared as 64-bit before the cast, so a huge count is refused rather than cut short.
  if (count > Remaining()) return false;
  position_ += static_cast<size_t>(count);
  return true;
}

bool ClipByteReader::ReadBytes(void* out, size_t count) {
  if (count > Remaining()) return false;
  // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
  if (count) std::memcpy(out, bytes_.data() + position_, count);
  position_ += count;
  return true;
}

bool ReadClipHeader(ClipByteReader& reader, ClipHeader& header) {
  // One check covers the 12 signature bytes and four 4-byte numbers, so the results of the reads
  // below can be ignored.
  if (reader.Remaining() < kClipHeaderBytes) return false;
  char signature[sizeof kClipSignature];
  reader.ReadBytes(signature, sizeof signature);
  if (std::memcmp(signature, kClipSignature, sizeof signature) != 0) return false;
  int32_t sheet = 0, reserved = 0;
  reader.ReadInt(header.imageCount);
  reader.ReadInt(header.sequenceCount);
  reader.ReadInt(sheet);
  reader.ReadInt(reserved);
  // Kept unsigned so that a width of 32768 or more does not turn negative when shifted down.
  // 0x01000040 is a sheet 256 wide and 64 high.
  header.sheetSize = static_cast<uint32_t>(sheet);
  // Tests the upper bound alone; a negative count passes and the image loop then runs zero times.
  return header.imageCount <= kMaxClipImages;
}

bool ReadClipImageBlocks(ClipByteReader& reader, const ClipHeader& header,
                         std::vector<ClipImageBlock>& blocks) {
  const bool onSheet = header.sheetSize != 0;
  int64_t storage = onSheet ? ClipSheetStorageBytes(header.SheetWidth(), header.SheetHeight()) : 0;
  if (storage > kMaxClipStorageBytes) return false;
  int64_t sheetColumns = 0;
  for (int32_t i = 0; i < header.imageCount; ++i) {
    ClipImageBlock block;
    if (!reader.ReadInt(block.width) || !reader.ReadInt(block.height) ||
        !reader.ReadInt(block.kind)) {
      return false;
    }
    if (block.width <= 0 || block.height <= 0) return false;
    const int64_t pixels = int64_t{block.width} * block.height;
    if (onSheet) {
      // Widths add up because the images share one row: on a sheet 256 wide, widths 100, 100 and
      // 60 reach 260, so the third fails.
      sheetColumns += block.width;
      if (sheetColumns > header.SheetWidth() || block.height > header.SheetHeight()) return false;
    }
    // The total runs across the whole file and is tested after each image, so many modest images
    // are stopped just like one huge one.
    storage += ClipImageStorageBytes(block.width, block.height, block.kind, onSheet);
    if (storage > kMaxClipStorageBytes) return false;

    if (ClipKindIsJpeg(block.kind)) {
      int32_t stored = 0;
      // The plain length is stored unchecked here; DecodeClipImage compares it with what the
      // stream deciphers to.
      if (!reader.ReadInt(block.plainLength) || !reader.ReadInt(stored) || stored < 0) {
        return false;
      }
      block.dataOffset = reader.Position();
      block.dataSize = static_cast<size_t>(stored);
    } else {
      block.dataOffset = reader.Position();
      block.dataSize = static_cast<size_t>(pixels * 3);
    }
    // Skipping doubles as the test that the block lies inside the file.
    if (!reader.Skip(block.dataSize)) return false;
    if (ClipKindHasPlane(block.kind)) {
      block.planeOffset = reader.Position();
      if (!reader.Skip(static_cast<uint64_t>(pixels))) return false;
    }
    blocks.push_back(block);
  }
  return true;
}

bool ReadClipFrameRecord(ClipByteReader& reader, ClipFrameRecord& record) {
  // Checked for all seven numbers at once, so a short record leaves both the reader and `record`
  // untouched.
  if (reader.Remaining() < kClipFrameRecordBytes) return false;
  reader.ReadInt(record.x);
  reader.ReadInt(record.y);
  reader.ReadInt(record.image);
  reader.ReadInt(record.key);
  reader.ReadInt(record.action);
  reader.ReadInt(record.arg1);
  reader.ReadInt(record.arg2);
  return true;
}

bool DecodeClipImage(std::span<const uint8_t> file, const ClipImageBlock& block,
                     const SheetPtr& sheet, OBitmap& image, std::vector<uint8_t>& scratch) {
  if (block.width <= 0 || block.height <= 0) return false;
  const size_t width = static_cast<size_t>(block.width);
  const size_t height = static_cast<size_t>(block.height);
  // The block must lie inside the file, whoever made it.
  auto inside = [&](size_t offset, size_t size) {
    // Written as a subtraction because offset + size could wrap around and appear to fit.
    return offset <= file.size() && size <= file.size() - offset;
  };
  const bool jpeg = ClipKindIsJpeg(block.kind);
  // Raw data must have exactly three bytes a pixel, since the row copies below read that much
  // without further checks. A JPEG's stored size is unrelated to its dimensions.
  if (!inside(block.dataOffset, block.dataSize) || (!jpeg && block.dataSize != 3 * width * height) ||
      (ClipKindHasPlane(block.kind) && !inside(block.planeOffset, width * height))) {
    return false;
  }
  if (!image.Create(block.width, block.height, -1, sheet)) return false;

  if (jpeg) {
    // The stream deciphers to whole blocks; the last byte says how much of
    // the last block is stream. Anything but exactly L (and no more than
    // was deciphered) is a damaged image.
    const size_t stored = block.dataSize;
    scratch.resize(stored + 10);
    const int64_t length = store::DecipherBuffer(file.subspan(block.dataOffset, stored), scratch,
                                                 store::kClipImageKey);
    // With 20 stored bytes, 20 / 8 * 8 = 16, so two whole blocks are deciphered and a length above
    // 16 is refused.
    if (length <= 0 || length != block.plainLength ||
        static_cast<uint64_t>(length) > stored / 8 * 8) {
      return false;
    }
    if (!DecodeJpegInto(image, scratch.data(), static_cast<size_t>(length))) return false;
  } else {
    const uint8_t* row = file.data() + block.dataOffset;
    // Copied row by row because file rows are packed without padding, while bitmap rows may be
    // padded: at width 5 a file row has 15 bytes.
    for (size_t y = 0; y < height; ++y, row += 3 * width) {
      std::memcpy(image.PixelRow(static_cast<int>(y)), row, 3 * width);
    }
  }

  if (ClipKindHasPlane(block.kind)) {
    // The plane has to exist before PlaneRow can give a destination for the copy.
    if (!image.CreatePlane()) return false;
    const uint8_t* row = file.data() + block.planeOffset;
    for (size_t y = 0; y < height; ++y, row += width) {
      std::memcpy(image.PlaneRow(static_cast<int>(y)), row, width);
    }
  }
  return true;
}

// Takes plain bytes: a gzip-compressed file fails at the signature.
bool ReadClipFileInfo(std::span<const uint8_t> file, ClipFileInfo& info) {
  ClipByteReader reader(file);
  if (!ReadClipHeader(reader, info.header)) return false;
  if (!ReadClipImageBlocks(reader, info.header, info.images)) return false;
  for (int32_t k = 0; k < info.header.sequenceCount; ++k) {
    int32_t frames = 0;
    // The count is not used to reserve memory, so an absurdly large one simply fails at the first
    // missing record. A negative one gives an empty sequence.
    if (!reader.ReadInt(frames)) return false;
    // Added before its records are read, so a sequence cut short keeps those already found. The
    // reference holds because `sequences` does not grow during the inner loop.
    std::vector<ClipFrameRecord>& sequence = info.sequences.emplace_back();
    for (int32_t j = 0; j < frames; ++j) {
      ClipFrameRecord record;
      if (!ReadClipFrameRecord(reader, record)) return false;
      // Pushed before the index check, so the record at fault is the last one in `info`.
      sequence.push_back(record);
      if (record.image < 0 || record.image >= info.header.imageCount) return false;
    }
  }
  return true;
}

}  // namespace graphics
