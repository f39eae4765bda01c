// Writing clip files: a clip described as plain data (images, raw or
// JPEG-coded, with or without a transparency plane; an optional shared
// sheet; sequences of frame records) becomes the bytes OClip::Load reads.
// The data build and the tests make every clip file through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/clip_file.h"

namespace graphics {

struct ClipWriterImage {
  int32_t width = 0;
  int32_t height = 0;
  // kClipKindRaw, kClipKindRawPlane, kClipKindJpeg or kClipKindJpegPlane
  // (any other value is written as given and read as raw without a plane).
  int32_t kind = kClipKindRaw;
  // Blue, green, red, top row first, width * height * 3 bytes. Not needed
  // for a JPEG kind that brings its own stream.
  std::vector<uint8_t> pixels;
  // Kinds with a plane: width * height bytes, top row first; 0 opaque, 255
  // fully transparent.
  std::vector<uint8_t> plane;
  // JPEG kinds: a finished stream stored as it is; empty to encode `pixels`
  // at `jpegQuality`.
  std::vector<uint8_t> jpeg;
  int jpegQuality = 90;
};

struct ClipDescription {
  std::vector<ClipWriterImage> images;
  // Frame records per sequence. None at all writes S = 0: every image is a
  // frame, keyed by its top-left pixel.
  std::vector<std::vector<ClipFrameRecord>> sequences;
  int sheetWidth = 0;  // both 0: every image gets storage of its own
  int sheetHeight = 0;
};

// Where the blocks of a written file begin, for tools and tests that look
// at single fields.
struct ClipFileLayout {
  std::vector<size_t> imageOffsets;  // each image header
  size_t sequencesOffset = 0;        // the first frame count (the end when S = 0)
};

// The picture (and plane, for kinds that have one) of `bitmap` as an image
// of `kind`; a kind with a plane takes an all-opaque one when the bitmap
// has none.
ClipWriterImage ClipImageFromBitmap(const OBitmap& bitmap, int32_t kind);

// Whether the game would load `description` as it stands: at most 1000 images of
// positive size, pixels and planes of the right length, ready JPEG streams
// that decode to their image's size, frame records that name existing
// images, images within a declared sheet, storage within the loader's
// limit. False with the first fault in `error`.
bool CheckClipDescription(const ClipDescription& description, std::string* error = nullptr);

// The bytes of `description`, written exactly as described even where the game
// would refuse them (tests need such files); only what cannot be written at
// all fails: missing pixels or plane bytes, a size that is not positive, a
// sheet side outside 0..65535, a picture the JPEG encoder refuses.
bool BuildClipBytes(const ClipDescription& description, std::vector<uint8_t>& bytes,
                    std::string* error = nullptr, ClipFileLayout* layout = nullptr);

// How the bytes go to disk: as they are (every clip of the English data),
// or gzip-compressed (the pictures of other languages; the loader inflates
// them).
enum class ClipStorage { kPlain, kCompressed };

// CheckClipDescription, BuildClipBytes, then a crash-safe write to `path` (an
// earlier file there stays intact when anything fails).
bool WriteClipFile(const std::filesystem::path& path, const ClipDescription& description,
                   std::string* error = nullptr, ClipStorage storage = ClipStorage::kPlain);

}  // namespace graphics
