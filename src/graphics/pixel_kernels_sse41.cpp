// The row kernels for the x86-64-v2 level (SSSE3 and SSE4.1): one group of
// 16 pixels per 128-bit register. This file alone is compiled for that
// level; it is entered only after the CPU check.
#include "graphics/pixel_kernels_simd.h"

namespace graphics::kernels {
namespace {

struct Sse {
  using T = __m128i;
  static constexpr int kLanes = 1;

  static T Zero() { return _mm_setzero_si128(); }
  static T Pattern(const int8_t* p) { return _mm_load_si128(reinterpret_cast<const T*>(p)); }
  static T Set16(int16_t v) { return _mm_set1_epi16(v); }
  static T Set32(int32_t v) { return _mm_set1_epi32(v); }
  static T Load(const uint8_t* p, int) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
  static T LoadPlane(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const T*>(p)); }
  static void Store(uint8_t* p, int, T v) { _mm_storeu_si128(reinterpret_cast<T*>(p), v); }

  static T Shuffle(T v, T pattern) { return _mm_shuffle_epi8(v, pattern); }
  static T AlignR12(T hi, T lo) { return _mm_alignr_epi8(hi, lo, 12); }
  static T AlignR8(T hi, T lo) { return _mm_alignr_epi8(hi, lo, 8); }
  static T ShiftBytes4(T v) { return _mm_srli_si128(v, 4); }
  static T UnpackLo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
  static T UnpackHi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
  static T Packs32(T a, T b) { return _mm_packs_epi32(a, b); }
  static T Packs16(T a, T b) { return _mm_packs_epi16(a, b); }
  static T PackUs16(T a, T b) { return _mm_packus_epi16(a, b); }
  static T CmpEq16(T a, T b) { return _mm_cmpeq_epi16(a, b); }
  static T CmpEq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
  static T Add16(T a, T b) { return _mm_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm_sub_epi16(a, b); }
  static T Mullo16(T a, T b) { return _mm_mullo_epi16(a, b); }
  static T MinU16(T a, T b) { return _mm_min_epu16(a, b); }
  static T Sll16_8(T a) { return _mm_slli_epi16(a, 8); }
  static T Srl16_8(T a) { return _mm_srli_epi16(a, 8); }
  static T And(T a, T b) { return _mm_and_si128(a, b); }
  static T Or(T a, T b) { return _mm_or_si128(a, b); }
  // Bytes of `b` where the mask byte is set, else of `a`.
  static T Select(T a, T b, T mask) { return _mm_blendv_epi8(a, b, mask); }
  static bool AllSet(T mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
  static bool AllClear(T mask) { return _mm_testz_si128(mask, mask) != 0; }
};

constexpr RowKernels kSse41 = MakeKernels<Sse>(KernelLevel::Sse41);

}  // namespace

const RowKernels& Sse41Kernels() { return kSse41; }

}  // namespace graphics::kernels
