// Shared between the kernel files only: the reference rows (which the vector
// versions also use for the pixels left over after their last full group)
// and the tables of the vector levels.
#pragma once

#include <cstdint>

#include "graphics/pixel_kernels.h"

namespace graphics::kernels {

void BlendPlaneScalar(uint8_t* dst, const uint8_t* src, const uint8_t* plane, int pixels,
                      int transparency);
void CopyKeyedScalar(uint8_t* dst, const uint8_t* src, int pixels, int32_t key);
void BlendConstantScalar(uint8_t* dst, const uint8_t* src, int pixels, int weight, int32_t key);
void SilhouetteScalar(uint8_t* dst, const uint8_t* src, int pixels, int32_t key, uint32_t color);
void BgrToXrgbScalar(const uint8_t* bgr, uint32_t* out, int pixels);

// Defined only in x86-64 builds, in files compiled for those instruction
// sets; callers must check the CPU first.
const RowKernels& Sse41Kernels();
const RowKernels& Avx2Kernels();

}  // namespace graphics::kernels
