// The reference row kernels, written as plainly as the arithmetic is stated,
// and the choice of the level that runs.
#include "graphics/pixel_kernels.h"

#include <cstring>

#include "graphics/pixel_kernels_internal.h"

namespace graphics {
namespace kernels {
namespace {

// Blue | green << 8 | red << 16 of the pixel at `p`.
inline int32_t ColorAt(const uint8_t* p) {
  // The bytes promote to int before shifting, so the result lies in 0 to 0xFFFFFF and a key of -1
  // can never equal it.
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
}

// d' = s + floor(weight * (d - s) / 256), keeping the low 8 bits.
inline uint8_t BlendByte(uint8_t s, uint8_t d, uint32_t weight) {
  const int diff = static_cast<int>(d) - static_cast<int>(s);
  // The right shift of a negative product rounds down, not toward zero: s = 10, d = 5, weight 128
  // gives -640 >> 8 = -3, hence 7. The vector rows must match this rounding byte for byte.
  return static_cast<uint8_t>(s + ((static_cast<int>(weight) * diff) >> 8));
}

// Applies one weight to one pixel: 0 copies, 255 and more keeps.
inline void ApplyWeight(uint8_t* d, const uint8_t* s, uint32_t weight) {
  if (weight == 0) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  } else if (weight < 255) {
    // Only weights 1 to 254 blend; from 255 up neither branch runs and the destination stays
    // unwritten.
    d[0] = BlendByte(s[0], d[0], weight);
    d[1] = BlendByte(s[1], d[1], weight);
    d[2] = BlendByte(s[2], d[2], weight);
  }
}

}  // namespace

void BlendPlaneScalar(uint8_t* dst, const uint8_t* src, const uint8_t* plane, int pixels,
                      int transparency) {
  for (int i = 0; i < pixels; ++i) {
    // Unsigned, so that a negative sum counts as fully transparent.
    const uint32_t weight = plane[i] + static_cast<uint32_t>(transparency);
    // With transparency -20, a plane byte of 20 gives 0 and copies, 120 gives 100 and blends, and
    // 10 wraps to a huge value and keeps the destination.
    ApplyWeight(dst + 3 * i, src + 3 * i, weight);
  }
}

void CopyKeyedScalar(uint8_t* dst, const uint8_t* src, int pixels, int32_t key) {
  for (int i = 0; i < pixels; ++i) {
    const uint8_t* s = src + 3 * i;
    if (ColorAt(s) == key) continue;
    uint8_t* d = dst + 3 * i;
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
}

void BlendConstantScalar(uint8_t* dst, const uint8_t* src, int pixels, int weight, int32_t key) {
  for (int i = 0; i < pixels; ++i) {
    const uint8_t* s = src + 3 * i;
    if (ColorAt(s) == key) continue;
    // The cast turns a negative weight into a huge one, which keeps the destination.
    ApplyWeight(dst + 3 * i, s, static_cast<uint32_t>(weight));
  }
}

void SilhouetteScalar(uint8_t* dst, const uint8_t* src, int pixels, int32_t key, uint32_t color) {
  for (int i = 0; i < pixels; ++i) {
    if (ColorAt(src + 3 * i) == key) continue;
    uint8_t* d = dst + 3 * i;
    // The low byte is blue, so 0x00FF8000 is stored as 0x00, 0x80, 0xFF; bits 24 to 31 are
    // ignored.
    d[0] = static_cast<uint8_t>(color);
    d[1] = static_cast<uint8_t>(color >> 8);
    d[2] = static_cast<uint8_t>(color >> 16);
  }
}

void BgrToXrgbScalar(const uint8_t* bgr, uint32_t* out, int pixels) {
  for (int i = 0; i < pixels; ++i) {
    const uint8_t* p = bgr + 3 * i;
    out[i] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
             (static_cast<uint32_t>(p[2]) << 16);
  }
}

}  // namespace kernels

namespace {

// The initialisers are positional and must follow the field order of RowKernels.
constexpr RowKernels kScalarKernels = {
    KernelLevel::Scalar,          kernels::BlendPlaneScalar, kernels::CopyKeyedScalar,
    kernels::BlendConstantScalar, kernels::SilhouetteScalar, kernels::BgrToXrgbScalar,
};

bool CpuHas(KernelLevel level) {
#if defined(VERNALIA_X86_KERNELS)
  // The feature data must be set up before it is queried, as this can run during static
  // initialisation.
  __builtin_cpu_init();
  switch (level) {
    case KernelLevel::Scalar:
      return true;
    case KernelLevel::Sse41:
      return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1");
    case KernelLevel::Avx2:
      // Requiring the lower level as well keeps the levels nested.
      return __builtin_cpu_supports("avx2") && CpuHas(KernelLevel::Sse41);
  }
  return false;
#else
  return level == KernelLevel::Scalar;
#endif
}

const RowKernels*& ActivePointer() {
  // Chosen once, on the first call, and returned by reference so that UseKernelLevel can replace
  // it. It is not null, because BestKernelLevel falls back to Scalar, which has a table in every
  // build.
  static const RowKernels* active = KernelsForLevel(BestKernelLevel());
  return active;
}

}  // namespace

const char* KernelLevelName(KernelLevel level) {
  switch (level) {
    case KernelLevel::Scalar:
      return "scalar";
    case KernelLevel::Sse41:
      return "sse4.1";
    case KernelLevel::Avx2:
      return "avx2";
  }
  return "?";
}

KernelLevel BestKernelLevel() {
  if (CpuHas(KernelLevel::Avx2)) return KernelLevel::Avx2;
  if (CpuHas(KernelLevel::Sse41)) return KernelLevel::Sse41;
  return KernelLevel::Scalar;
}

const RowKernels* KernelsForLevel(KernelLevel level) {
  // Checked before the switch, so that code compiled for an instruction set is not entered on a
  // CPU without it.
  if (!CpuHas(level)) return nullptr;
  switch (level) {
    case KernelLevel::Scalar:
      return &kScalarKernels;
#if defined(VERNALIA_X86_KERNELS)
    case KernelLevel::Sse41:
      return &kernels::Sse41Kernels();
    case KernelLevel::Avx2:
      return &kernels::Avx2Kernels();
#else
    default:
      return nullptr;
#endif
  }
  return nullptr;
}

const RowKernels& ActiveKernels() { return *ActivePointer(); }

bool UseKernelLevel(KernelLevel level) {
  const RowKernels* k = KernelsForLevel(level);
  // Refusing null here keeps the active pointer valid for ActiveKernels and BgrRowToXrgb, which
  // dereference it unchecked.
  if (!k) return false;
  ActivePointer() = k;
  return true;
}

void BgrRowToXrgb(const uint8_t* bgr, uint32_t* out, int pixels) {
  ActivePointer()->bgrToXrgb(bgr, out, pixels);
}

}  // namespace graphics
