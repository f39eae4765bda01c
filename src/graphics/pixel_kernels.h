// Row kernels behind the bitmap copies and the window's picture conversion,
// with a plain reference version and wider vector versions picked at run
// time. Every version produces exactly the reference's bytes; the shipped
// build targets the x86-64 baseline, so the wider ones are only entered
// after the CPU has said it has them.
#pragma once

#include <cstdint>

namespace graphics {

enum class KernelLevel {
  Scalar,  // portable reference
  Sse41,   // SSSE3 + SSE4.1 (the x86-64-v2 level)
  Avx2,
};

// One row of pixels, 3 bytes each in the order blue, green, red. `dst` and
// `src` point at the row's first pixel; kernels touch exactly `pixels`
// pixels (and `pixels` plane bytes) and never read or write beyond them.
// A colour key outside 0..0xFFFFFF matches no pixel.
struct RowKernels {
  KernelLevel level;
  // Per-pixel weight P = plane byte + transparency: 0 copies the source
  // pixel, 255 or more (as unsigned) keeps the destination, anything between
  // blends d' = s + floor(P * (d - s) / 256).
  void (*blendPlane)(uint8_t* dst, const uint8_t* src, const uint8_t* plane, int pixels,
                     int transparency);
  // Copies every pixel that is not the key colour.
  void (*copyKeyed)(uint8_t* dst, const uint8_t* src, int pixels, int32_t key);
  // Blends every non-key pixel with the one weight `weight` (rules as above).
  void (*blendConstant)(uint8_t* dst, const uint8_t* src, int pixels, int weight, int32_t key);
  // Paints every non-key pixel in `color` (0x00RRGGBB).
  void (*silhouette)(uint8_t* dst, const uint8_t* src, int pixels, int32_t key, uint32_t color);
  // B,G,R bytes to 0x00RRGGBB words.
  void (*bgrToXrgb)(const uint8_t* bgr, uint32_t* out, int pixels);
};

const char* KernelLevelName(KernelLevel level);

// The best level this CPU runs.
KernelLevel BestKernelLevel();

// The kernels of one level; null when this build or this CPU lacks it.
const RowKernels* KernelsForLevel(KernelLevel level);

// The kernels every bitmap operation uses: the best level unless a test or
// benchmark chose another.
const RowKernels& ActiveKernels();

// Makes `level` the active one; false (and nothing changes) when it is not
// available here.
bool UseKernelLevel(KernelLevel level);

// Converts one row of the window copy: B,G,R bytes to 0x00RRGGBB words.
void BgrRowToXrgb(const uint8_t* bgr, uint32_t* out, int pixels);

}  // namespace graphics
