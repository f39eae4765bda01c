// The vector row kernels, written once over a small set of lane operations
// and instantiated by one file per instruction set (each compiled for that
// set). Work goes in groups of 16 pixels (48 colour bytes, 16 plane bytes)
// per 128-bit lane; a 256-bit register simply carries two such groups, one
// per lane, so every shuffle stays inside its lane. Pixels after the last
// whole group go through the reference rows, so nothing outside the row is
// ever read or written.
//
// Blends use d' = (P * d + (256 - P) * s) >> 8 with P from 0 to 256, which
// equals s + floor(P * (d - s) / 256) and never exceeds 16 bits; "keep the
// destination" is P = 256 and "copy" P = 0.
//
// Everything here has internal linkage: the two instantiating files are
// compiled for different instruction sets, and their copies must never be
// merged at link time.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "graphics/pixel_kernels_internal.h"

namespace graphics::kernels {
namespace {

// Shuffle patterns for one lane. A group's colour bytes are three vectors
// c0, c1, c2 (bytes 0-15, 16-31, 32-47).

// Four pixels (12 bytes) to four 32-bit words B,G,R,0.
alignas(16) constexpr int8_t kToWords[16] = {0, 1, 2, -128, 3, 4,  5,  -128,
                                             6, 7, 8, -128, 9, 10, 11, -128};
// A byte per pixel (16 pixels) to a byte per colour byte of c0, c1, c2.
alignas(16) constexpr int8_t kSpread0[16] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5};
alignas(16) constexpr int8_t kSpread1[16] = {5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10};
alignas(16) constexpr int8_t kSpread2[16] = {10, 11, 11, 11, 12, 12, 12, 13,
                                             13, 13, 14, 14, 14, 15, 15, 15};
// A 16-bit weight per pixel (8 pixels) to a 16-bit weight per colour byte:
// colour bytes 0-7 of those pixels, 8-15, 16-23.
alignas(16) constexpr int8_t kWeight0[16] = {0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 4, 5, 4, 5};
alignas(16) constexpr int8_t kWeight1[16] = {4, 5, 6, 7, 6, 7, 6, 7, 8, 9, 8, 9, 8, 9, 10, 11};
alignas(16) constexpr int8_t kWeight2[16] = {10, 11, 10, 11, 12, 13, 12, 13,
                                             12, 13, 14, 15, 14, 15, 14, 15};

constexpr int kColorLaneStride = 48;  // colour bytes of one lane's group
constexpr int kWordLaneStride = 16;   // output words of one lane's group

inline bool ValidKey(int32_t key) { return key >= 0 && key <= 0xFFFFFF; }

// Patterns and constants every kernel needs, loaded once per call.
template <class V>
struct Constants {
  using T = typename V::T;
  T zero = V::Zero();
  T toWords = V::Pattern(kToWords);
  T spread0 = V::Pattern(kSpread0);
  T spread1 = V::Pattern(kSpread1);
  T spread2 = V::Pattern(kSpread2);
  T weight0 = V::Pattern(kWeight0);
  T weight1 = V::Pattern(kWeight1);
  T weight2 = V::Pattern(kWeight2);
};

// One byte per pixel, all ones where the pixel's colour equals `key`.
template <class V>
inline typename V::T KeyMask(const Constants<V>& k, typename V::T c0, typename V::T c1,
                             typename V::T c2, typename V::T key) {
  using T = typename V::T;
  const T w0 = V::Shuffle(c0, k.toWords);
  const T w1 = V::Shuffle(V::AlignR12(c1, c0), k.toWords);
  const T w2 = V::Shuffle(V::AlignR8(c2, c1), k.toWords);
  const T w3 = V::Shuffle(V::ShiftBytes4(c2), k.toWords);
  const T m01 = V::Packs32(V::CmpEq32(w0, key), V::CmpEq32(w1, key));
  const T m23 = V::Packs32(V::CmpEq32(w2, key), V::CmpEq32(w3, key));
  return V::Packs16(m01, m23);
}

// One colour vector: 16 bytes of source and destination with their 16-bit
// weights for the low and high 8 bytes.
template <class V>
inline typename V::T Blend(const Constants<V>& k, typename V::T s, typename V::T d,
                           typename V::T wlo, typename V::T whi) {
  using T = typename V::T;
  const T slo = V::UnpackLo8(s, k.zero);
  const T shi = V::UnpackHi8(s, k.zero);
  const T dlo = V::UnpackLo8(d, k.zero);
  const T dhi = V::UnpackHi8(d, k.zero);
  // P*(d-s) + 256*s wraps in 16 bits but its true value fits them.
  const T rlo = V::Srl16_8(V::Add16(V::Mullo16(V::Sub16(dlo, slo), wlo), V::Sll16_8(slo)));
  const T rhi = V::Srl16_8(V::Add16(V::Mullo16(V::Sub16(dhi, shi), whi), V::Sll16_8(shi)));
  return V::PackUs16(rlo, rhi);
}

// Plane weight to 0..256: sums from 255 up, and negative sums (which are
// large as unsigned 16-bit values), become 256.
template <class V>
inline typename V::T NormalizeWeight(typename V::T p, typename V::T c255) {
  const typename V::T u = V::MinU16(p, c255);
  return V::Sub16(u, V::CmpEq16(u, c255));
}

template <class V>
void BlendPlaneT(uint8_t* dst, const uint8_t* src, const uint8_t* plane, int pixels,
                 int transparency) {
  using T = typename V::T;
  // Outside this range every sum is 255 or more, or negative: nothing moves.
  if (transparency >= 255 || transparency < -255) return;
  constexpr int kGroup = 16 * V::kLanes;
  const Constants<V> k;
  const T t = V::Set16(static_cast<int16_t>(transparency));
  const T c255 = V::Set16(255);
  const T c256 = V::Set16(256);
  int i = 0;
  for (; i + kGroup <= pixels; i += kGroup) {
    const T q = V::LoadPlane(plane + i);
    const T plo = NormalizeWeight<V>(V::Add16(V::UnpackLo8(q, k.zero), t), c255);
    const T phi = NormalizeWeight<V>(V::Add16(V::UnpackHi8(q, k.zero), t), c255);
    if (V::AllSet(V::And(V::CmpEq16(plo, c256), V::CmpEq16(phi, c256)))) continue;
    uint8_t* d = dst + 3 * i;
    const uint8_t* s = src + 3 * i;
    const T s0 = V::Load(s, kColorLaneStride);
    const T s1 = V::Load(s + 16, kColorLaneStride);
    const T s2 = V::Load(s + 32, kColorLaneStride);
    if (V::AllSet(V::CmpEq16(V::Or(plo, phi), k.zero))) {
      V::Store(d, kColorLaneStride, s0);
      V::Store(d + 16, kColorLaneStride, s1);
      V::Store(d + 32, kColorLaneStride, s2);
      continue;
    }
    const T d0 = V::Load(d, kColorLaneStride);
    const T d1 = V::Load(d + 16, kColorLaneStride);
    const T d2 = V::Load(d + 32, kColorLaneStride);
    V::Store(d, kColorLaneStride,
             Blend<V>(k, s0, d0, V::Shuffle(plo, k.weight0), V::Shuffle(plo, k.weight1)));
    V::Store(d + 16, kColorLaneStride,
             Blend<V>(k, s1, d1, V::Shuffle(plo, k.weight2), V::Shuffle(phi, k.weight0)));
    V::Store(d + 32, kColorLaneStride,
             Blend<V>(k, s2, d2, V::Shuffle(phi, k.weight1), V::Shuffle(phi, k.weight2)));
  }
  BlendPlaneScalar(dst + 3 * i, src + 3 * i, plane + i, pixels - i, transparency);
}

template <class V>
void CopyKeyedT(uint8_t* dst, const uint8_t* src, int pixels, int32_t key) {
  using T = typename V::T;
  if (!ValidKey(key)) {
    if (pixels > 0) __builtin_memcpy(dst, src, 3 * static_cast<unsigned>(pixels));
    return;
  }
  constexpr int kGroup = 16 * V::kLanes;
  const Constants<V> k;
  const T kv = V::Set32(key);
  int i = 0;
  for (; i + kGroup <= pixels; i += kGroup) {
    uint8_t* d = dst + 3 * i;
    const uint8_t* s = src + 3 * i;
    const T s0 = V::Load(s, kColorLaneStride);
    const T s1 = V::Load(s + 16, kColorLaneStride);
    const T s2 = V::Load(s + 32, kColorLaneStride);
    const T m = KeyMask<V>(k, s0, s1, s2, kv);
    if (V::AllClear(m)) {
      V::Store(d, kColorLaneStride, s0);
      V::Store(d + 16, kColorLaneStride, s1);
      V::Store(d + 32, kColorLaneStride, s2);
      continue;
    }
    if (V::AllSet(m)) continue;
    const T d0 = V::Load(d, kColorLaneStride);
    const T d1 = V::Load(d + 16, kColorLaneStride);
    const T d2 = V::Load(d + 32, kColorLaneStride);
    V::Store(d, kColorLaneStride, V::Select(s0, d0, V::Shuffle(m, k.spread0)));
    V::Store(d + 16, kColorLaneStride, V::Select(s1, d1, V::Shuffle(m, k.spread1)));
    V::Store(d + 32, kColorLaneStride, V::Select(s2, d2, V::Shuffle(m, k.spread2)));
  }
  CopyKeyedScalar(dst + 3 * i, src + 3 * i, pixels - i, key);
}

template <class V>
void BlendConstantT(uint8_t* dst, const uint8_t* src, int pixels, int weight, int32_t key) {
  using T = typename V::T;
  if (static_cast<uint32_t>(weight) >= 255) return;  // keeps every pixel
  if (weight == 0) {
    CopyKeyedT<V>(dst, src, pixels, key);
    return;
  }
  constexpr int kGroup = 16 * V::kLanes;
  const Constants<V> k;
  const T w = V::Set16(static_cast<int16_t>(weight));
  const bool keyed = ValidKey(key);
  const T kv = V::Set32(key);
  int i = 0;
  for (; i + kGroup <= pixels; i += kGroup) {
    uint8_t* d = dst + 3 * i;
    const uint8_t* s = src + 3 * i;
    const T s0 = V::Load(s, kColorLaneStride);
    const T s1 = V::Load(s + 16, kColorLaneStride);
    const T s2 = V::Load(s + 32, kColorLaneStride);
    T m = k.zero;
    if (keyed) {
      m = KeyMask<V>(k, s0, s1, s2, kv);
      if (V::AllSet(m)) continue;
    }
    const T d0 = V::Load(d, kColorLaneStride);
    const T d1 = V::Load(d + 16, kColorLaneStride);
    const T d2 = V::Load(d + 32, kColorLaneStride);
    T r0 = Blend<V>(k, s0, d0, w, w);
    T r1 = Blend<V>(k, s1, d1, w, w);
    T r2 = Blend<V>(k, s2, d2, w, w);
    if (keyed && !V::AllClear(m)) {
      r0 = V::Select(r0, d0, V::Shuffle(m, k.spread0));
      r1 = V::Select(r1, d1, V::Shuffle(m, k.spread1));
      r2 = V::Select(r2, d2, V::Shuffle(m, k.spread2));
    }
    V::Store(d, kColorLaneStride, r0);
    V::Store(d + 16, kColorLaneStride, r1);
    V::Store(d + 32, kColorLaneStride, r2);
  }
  BlendConstantScalar(dst + 3 * i, src + 3 * i, pixels - i, weight, key);
}

template <class V>
void SilhouetteT(uint8_t* dst, const uint8_t* src, int pixels, int32_t key, uint32_t color) {
  using T = typename V::T;
  constexpr int kGroup = 16 * V::kLanes;
  const Constants<V> k;
  // The colour repeated over a group's 48 bytes, in the phase of each vector.
  alignas(16) int8_t fill[3][16];
  for (int v = 0; v < 3; ++v) {
    for (int j = 0; j < 16; ++j) {
      fill[v][j] = static_cast<int8_t>(color >> (8 * ((16 * v + j) % 3)));
    }
  }
  const T f0 = V::Pattern(fill[0]);
  const T f1 = V::Pattern(fill[1]);
  const T f2 = V::Pattern(fill[2]);
  const bool keyed = ValidKey(key);
  const T kv = V::Set32(key);
  int i = 0;
  for (; i + kGroup <= pixels; i += kGroup) {
    uint8_t* d = dst + 3 * i;
    const uint8_t* s = src + 3 * i;
    T m = k.zero;
    if (keyed) {
      m = KeyMask<V>(k, V::Load(s, kColorLaneStride), V::Load(s + 16, kColorLaneStride),
                     V::Load(s + 32, kColorLaneStride), kv);
      if (V::AllSet(m)) continue;
    }
    if (!keyed || V::AllClear(m)) {
      V::Store(d, kColorLaneStride, f0);
      V::Store(d + 16, kColorLaneStride, f1);
      V::Store(d + 32, kColorLaneStride, f2);
      continue;
    }
    V::Store(d, kColorLaneStride,
             V::Select(f0, V::Load(d, kColorLaneStride), V::Shuffle(m, k.spread0)));
    V::Store(d + 16, kColorLaneStride,
             V::Select(f1, V::Load(d + 16, kColorLaneStride), V::Shuffle(m, k.spread1)));
    V::Store(d + 32, kColorLaneStride,
             V::Select(f2, V::Load(d + 32, kColorLaneStride), V::Shuffle(m, k.spread2)));
  }
  SilhouetteScalar(dst + 3 * i, src + 3 * i, pixels - i, key, color);
}

template <class V>
void BgrToXrgbT(const uint8_t* bgr, uint32_t* out, int pixels) {
  using T = typename V::T;
  constexpr int kGroup = 16 * V::kLanes;
  const T toWords = V::Pattern(kToWords);
  int i = 0;
  for (; i + kGroup <= pixels; i += kGroup) {
    const uint8_t* s = bgr + 3 * i;
    uint8_t* o = reinterpret_cast<uint8_t*>(out + i);
    const T c0 = V::Load(s, kColorLaneStride);
    const T c1 = V::Load(s + 16, kColorLaneStride);
    const T c2 = V::Load(s + 32, kColorLaneStride);
    V::Store(o, 4 * kWordLaneStride, V::Shuffle(c0, toWords));
    V::Store(o + 16, 4 * kWordLaneStride, V::Shuffle(V::AlignR12(c1, c0), toWords));
    V::Store(o + 32, 4 * kWordLaneStride, V::Shuffle(V::AlignR8(c2, c1), toWords));
    V::Store(o + 48, 4 * kWordLaneStride, V::Shuffle(V::ShiftBytes4(c2), toWords));
  }
  BgrToXrgbScalar(bgr + 3 * i, out + i, pixels - i);
}

template <class V>
constexpr RowKernels MakeKernels(KernelLevel level) {
  return RowKernels{level,           BlendPlaneT<V>, CopyKeyedT<V>,
                    BlendConstantT<V>, SilhouetteT<V>, BgrToXrgbT<V>};
}

}  // namespace
}  // namespace graphics::kernels
