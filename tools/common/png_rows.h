// Writing PNG files from rows of 8-bit pixels: the tools' pictures
// (exported sprites, text previews, the manual's images, art previews).
#pragma once

#include <png.h>

#include <cstdio>

namespace tool_png {

// Writes `height` rows of `width` pixels to an open file: RGB, or RGBA with
// straight alpha when `alpha`. False when libpng refuses; the file is then
// incomplete and the caller removes or reports it.
bool WritePngRows(std::FILE* file, png_bytepp rows, int width, int height, bool alpha);

}  // namespace tool_png
