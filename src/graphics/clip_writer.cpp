// Building the bytes of clip files, and checking a description against
// what the loader accepts.
#include "graphics/clip_writer.h"

#include <cstring>
#include <string_view>

#include "graphics/jpeg.h"
#include "store/enciphered.h"
#include "store/files.h"
#include "store/keys.h"

namespace graphics {
namespace {

// Returns false in every case, so a check can store its message and fail in a single return
// statement. With a null error the text is simply dropped.
bool Fault(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::string ImageName(size_t index) { return "image " + std::to_string(index); }

// Writes the low 32 bits, lowest byte first: 300 (0x12C) becomes 2C 01 00 00, and -1 becomes four
// FF bytes. Higher bits are lost silently, so callers check their ranges beforehand.
void PutInt(std::vector<uint8_t>& out, int64_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

void PutBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Both sides are widened before multiplying, so large sides cannot overflow an int. A negative
// side would turn into a huge count, which is why CheckWritable tests the signs first.
uint64_t PixelCount(const ClipWriterImage& image) {
  return static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
}

// What every image needs before it can be written at all.
bool CheckWritable(const ClipWriterImage& image, size_t index, std::string* error) {
  if (image.width <= 0 || image.height <= 0) {
    return Fault(error, ImageName(index) + ": width and height must be positive");
  }
  // A JPEG kind with its own stream never has its pixels looked at, so a wrong length there
  // passes. Its plane is still checked below.
  const bool needPixels = !ClipKindIsJpeg(image.kind) || image.jpeg.empty();
  if (needPixels && image.pixels.size() != 3 * PixelCount(image)) {
    return Fault(error, ImageName(index) + ": needs width * height * 3 pixel bytes");
  }
  if (ClipKindHasPlane(image.kind) && image.plane.size() != PixelCount(image)) {
    return Fault(error, ImageName(index) + ": needs width * height plane bytes");
  }
  return true;
}

// Relies on CheckWritable having passed: the encoder gets a bare pointer, and PutBytes writes
// whatever length it is given. A failure leaves a partial image in `out`, which the caller must
// discard.
bool AppendImage(const ClipWriterImage& image, size_t index, std::vector<uint8_t>& out,
                 std::string* error) {
  PutInt(out, image.width);
  PutInt(out, image.height);
  PutInt(out, image.kind);
  if (ClipKindIsJpeg(image.kind)) {
    std::vector<uint8_t> encoded;
    // Points at the ready stream to avoid copying it. `encoded` is declared outside the branch
    // below because `stream` may refer to it until the end of this block.
    const std::vector<uint8_t>* stream = &image.jpeg;
    if (image.jpeg.empty()) {
      if (!EncodeJpeg(image.pixels.data(), image.width, image.height, 3 * size_t(image.width),
                      image.jpegQuality, encoded)) {
        return Fault(error, ImageName(index) + ": the JPEG encoder refused the picture");
      }
      stream = &encoded;
    }
    // With an empty destination the call serves only to learn the enciphered size. The second
    // call, with the same key, fills the space reserved from it.
    const size_t stored = store::EncipherBuffer(*stream, {}, store::kClipImageKey);
    if (stream->size() > INT32_MAX || stored > INT32_MAX) {
      return Fault(error, ImageName(index) + ": JPEG stream too long");
    }
    // The plain length goes first, then the enciphered one, which is the number of bytes that
    // follow.
    PutInt(out, static_cast<int64_t>(stream->size()));
    PutInt(out, static_cast<int64_t>(stored));
    // An offset is kept, not a pointer, because resize may move the buffer.
    const size_t at = out.size();
    out.resize(at + stored);
    store::EncipherBuffer(*stream, {out.data() + at, stored}, store::kClipImageKey);
  } else {
    PutBytes(out, image.pixels);
  }
  if (ClipKindHasPlane(image.kind)) PutBytes(out, image.plane);
  return true;
}

}  // namespace

ClipWriterImage ClipImageFromBitmap(const OBitmap& bitmap, int32_t kind) {
  ClipWriterImage image;
  image.kind = kind;
  // No failure is reported here: the image stays 0 by 0, and CheckWritable rejects it later.
  if (!bitmap.HasPixels()) return image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  const size_t width = static_cast<size_t>(image.width);
  // The pixels are filled for JPEG kinds too. `jpeg` stays empty, so AppendImage encodes them at
  // the default quality.
  image.pixels.resize(3 * width * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(image.pixels.data() + 3 * width * static_cast<size_t>(y), bitmap.PixelRow(y),
                3 * width);
  }
  if (ClipKindHasPlane(kind)) {
    image.plane.assign(width * static_cast<size_t>(image.height), 0);
    if (bitmap.Plane()) {
      // Plane rows are stored bottom-up, like the pixels.
      const uint8_t* plane = bitmap.Plane();
      // Flips the rows: with a height of 3, output row 0 comes from stored row 2.
      for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.plane.data() + width * static_cast<size_t>(y),
                    plane + width * static_cast<size_t>(image.height - 1 - y), width);
      }
    }
  }
  return image;
}

bool CheckClipDescription(const ClipDescription& description, std::string* error) {
  if (description.images.size() > static_cast<size_t>(kMaxClipImages)) {
    return Fault(error, "more than 1000 images");
  }
  // One nonzero side is enough to count as a sheet, so 640 by 0 reaches the range check below and
  // fails there.
  const bool onSheet = description.sheetWidth != 0 || description.sheetHeight != 0;
  if (onSheet && (description.sheetWidth <= 0 || description.sheetHeight <= 0 || description.sheetWidth > 0xFFFF ||
                  description.sheetHeight > 0xFFFF)) {
    return Fault(error, "sheet sides must both be 1 to 65535, or both 0");
  }
  int64_t columns = 0;
  for (size_t i = 0; i < description.images.size(); ++i) {
    const ClipWriterImage& image = description.images[i];
    if (!CheckWritable(image, i, error)) return false;
    // Images share the sheet side by side, so widths add up while each height is compared alone.
    // On a sheet 100 wide, images of 60 and 50 reach 110 and the second is refused.
    columns += image.width;
    if (onSheet && (columns > description.sheetWidth || image.height > description.sheetHeight)) {
      return Fault(error, ImageName(i) + ": does not fit the sheet");
    }
    if (ClipKindIsJpeg(image.kind) && !image.jpeg.empty()) {
      // DecodeJpegInto never resizes its target, so a probe of the declared size makes any other
      // picture size fail.
      OBitmap probe(image.width, image.height);
      if (!DecodeJpegInto(probe, image.jpeg.data(), image.jpeg.size())) {
        return Fault(error, ImageName(i) + ": the JPEG stream does not decode to the image's size");
      }
    }
  }
  for (size_t k = 0; k < description.sequences.size(); ++k) {
    for (const ClipFrameRecord& record : description.sequences[k]) {
      // The sign is tested before the cast, which would turn a negative index into a huge one.
      if (record.image < 0 || static_cast<size_t>(record.image) >= description.images.size()) {
        return Fault(error, "sequence " + std::to_string(k) + ": a frame names image " +
                                std::to_string(record.image) + ", which does not exist");
      }
    }
  }
  // The loader's storage limit, counted as it counts it.
  int64_t storage = onSheet ? ClipSheetStorageBytes(description.sheetWidth, description.sheetHeight) : 0;
  for (const ClipWriterImage& image : description.images) {
    storage += ClipImageStorageBytes(image.width, image.height, image.kind, onSheet);
  }
  if (storage > kMaxClipStorageBytes) {
    return Fault(error, "the images need more storage than the game allows one clip file");
  }
  return true;
}

bool BuildClipBytes(const ClipDescription& description, std::vector<uint8_t>& bytes, std::string* error,
                    ClipFileLayout* layout) {
  const bool onSheet = description.sheetWidth != 0 || description.sheetHeight != 0;
  // Looser than CheckClipDescription: a sheet with one zero side is written as it stands. Sides
  // beyond 16 bits must fail, as they would spill out of their half of the packed field.
  if (description.sheetWidth < 0 || description.sheetHeight < 0 || description.sheetWidth > 0xFFFF ||
      description.sheetHeight > 0xFFFF) {
    return Fault(error, "sheet sides must be 0 to 65535");
  }
  if (description.images.size() > INT32_MAX || description.sequences.size() > INT32_MAX) {
    return Fault(error, "too many images or sequences");
  }
  // Everything is gathered in locals and moved out only at the end, so a failure leaves `bytes`
  // and `layout` untouched.
  std::vector<uint8_t> out;
  ClipFileLayout where;
  out.insert(out.end(), kClipSignature, kClipSignature + sizeof kClipSignature);
  PutInt(out, static_cast<int64_t>(description.images.size()));
  PutInt(out, static_cast<int64_t>(description.sequences.size()));
  // Width fills the upper 16 bits, height the lower: 640 by 480 gives 0x028001E0. The width is
  // widened first because 65535 << 16 does not fit an int.
  PutInt(out, onSheet ? (int64_t{description.sheetWidth} << 16 | description.sheetHeight) : 0);
  PutInt(out, 0);  // reserved
  for (size_t i = 0; i < description.images.size(); ++i) {
    where.imageOffsets.push_back(out.size());
    // Checked again here because this function can be called without CheckClipDescription.
    if (!CheckWritable(description.images[i], i, error) || !AppendImage(description.images[i], i, out, error)) {
      return false;
    }
  }
  where.sequencesOffset = out.size();
  for (const auto& sequence : description.sequences) {
    if (sequence.size() > INT32_MAX) return Fault(error, "too many frames in a sequence");
    PutInt(out, static_cast<int64_t>(sequence.size()));
    for (const ClipFrameRecord& r : sequence) {
      // Seven fields make 28 bytes a frame, so a sequence of two frames takes 60 bytes with its
      // count. The field order is part of the format.
      for (int32_t value : {r.x, r.y, r.image, r.key, r.action, r.arg1, r.arg2}) PutInt(out, value);
    }
  }
  bytes = std::move(out);
  if (layout) *layout = std::move(where);
  return true;
}

bool WriteClipFile(const std::filesystem::path& path, const ClipDescription& description,
                   std::string* error, ClipStorage storage) {
  std::vector<uint8_t> bytes;
  // The build runs only on a description that passed, and the disk is not touched until
  // ReplaceFile.
  if (!CheckClipDescription(description, error) || !BuildClipBytes(description, bytes, error)) return false;
  if (storage == ClipStorage::kCompressed) {
    std::vector<uint8_t> compressed;
    if (!CompressClipFile(bytes, compressed)) return Fault(error, "cannot compress " + path.string());
    bytes = std::move(compressed);
  }
  // The view borrows from `bytes`, so it has to be taken after the compressed data has been moved
  // in.
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!store::ReplaceFile(path, view)) return Fault(error, "cannot write " + path.string());
  return true;
}

}  // namespace graphics
