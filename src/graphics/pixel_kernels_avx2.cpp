// The row kernels for CPUs with AVX2: two groups of 16 pixels per 256-bit
// register, one in each 128-bit lane, so the shuffles of the 128-bit version
// serve unchanged. This file alone is compiled for AVX2; it is entered only
// after the CPU check.
#include "graphics/pixel_kernels_simd.h"

namespace graphics::kernels {
namespace {

struct Avx2 {
  using T = __m256i;
  static constexpr int kLanes = 2;

  static T Zero() { return _mm256_setzero_si256(); }
  static T Pattern(const int8_t* p) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static T Set16(int16_t v) { return _mm256_set1_epi16(v); }
  static T Set32(int32_t v) { return _mm256_set1_epi32(v); }
  // Lane 0 from `p`, lane 1 from `p + laneStride`.
  static T Load(const uint8_t* p, int laneStride) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + laneStride));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
  }
  // The two groups' plane bytes lie back to back.
  static T LoadPlane(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const T*>(p)); }
  static void Store(uint8_t* p, int laneStride, T v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + laneStride), _mm256_extracti128_si256(v, 1));
  }

  static T Shuffle(T v, T pattern) { return _mm256_shuffle_epi8(v, pattern); }
  static T AlignR12(T hi, T lo) { return _mm256_alignr_epi8(hi, lo, 12); }
  static T AlignR8(T hi, T lo) { return _mm256_alignr_epi8(hi, lo, 8); }
  static T ShiftBytes4(T v) { return _mm256_srli_si256(v, 4); }
  static T UnpackLo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
  static T UnpackHi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
  static T Packs32(T a, T b) { return _mm256_packs_epi32(a, b); }
  static T Packs16(T a, T b) { return _mm256_packs_epi16(a, b); }
  static T PackUs16(T a, T b) { return _mm256_packus_epi16(a, b); }
  static T CmpEq16(T a, T b) { return _mm256_cmpeq_epi16(a, b); }
  static T CmpEq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
  static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
  static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
  static T Mullo16(T a, T b) { return _mm256_mullo_epi16(a, b); }
  static T MinU16(T a, T b) { return _mm256_min_epu16(a, b); }
  static T Sll16_8(T a) { return _mm256_slli_epi16(a, 8); }
  static T Srl16_8(T a) { return _mm256_srli_epi16(a, 8); }
  static T And(T a, T b) { return _mm256_and_si256(a, b); }
  static T Or(T a, T b) { return _mm256_or_si256(a, b); }
  static T Select(T a, T b, T mask) { return _mm256_blendv_epi8(a, b, mask); }
  static bool AllSet(T mask) { return _mm256_movemask_epi8(mask) == -1; }
  static bool AllClear(T mask) { return _mm256_testz_si256(mask, mask) != 0; }
};

constexpr RowKernels kAvx2 = MakeKernels<Avx2>(KernelLevel::Avx2);

}  // namespace

const RowKernels& Avx2Kernels() { return kAvx2; }

}  // namespace graphics::kernels
