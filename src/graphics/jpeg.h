// JPEG pictures into bitmaps, and bitmaps into JPEG streams: the decoding
// behind the JPEG-coded images of clip files and the pictures the help text
// names, and the encoding our clip writer uses. Everything goes through
// libjpeg (interface 62); its fatal errors end the call with false, its
// messages go to the library's message output (standard error).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "graphics/bitmap.h"

namespace graphics {

// Decodes the JPEG file at `path` into `bitmap`, top row first, pixels
// blue-green-red. When the picture's size differs from the bitmap's (or the
// bitmap has no storage) the bitmap is re-created at that size on `sheet`,
// or on storage of its own without one. A truncated stream still decodes
// (the missing part comes out grey) with a warning; an empty, corrupt or
// unsupported one, or a file that cannot be opened, gives false.
bool LoadJpegFile(OBitmap& bitmap, const std::filesystem::path& path, SheetPtr sheet = nullptr);

// As LoadJpegFile, from `length` bytes in memory.
bool LoadJpegMemory(OBitmap& bitmap, const uint8_t* bytes, size_t length,
                    SheetPtr sheet = nullptr);

// As LoadJpegMemory, but only into the bitmap's existing storage: a stream
// whose picture has another size than the bitmap is refused before any
// decoding work. Clip files promise each image's size in its header; this
// holds them to it.
bool DecodeJpegInto(OBitmap& bitmap, const uint8_t* bytes, size_t length);

// Encodes `height` rows of `width` blue-green-red pixels (top row first,
// rows `stride` bytes apart) as a baseline JPEG stream of three components
// without chroma subsampling, so text and hard edges in sprites survive.
// `quality` runs from 1 to 100. False when the size is not positive or the
// library refuses.
bool EncodeJpeg(const uint8_t* bgr, int width, int height, size_t stride, int quality,
                std::vector<uint8_t>& out);

// The same for a whole bitmap; false for one without storage.
bool EncodeJpeg(const OBitmap& bitmap, int quality, std::vector<uint8_t>& out);

}  // namespace graphics
