// CRC-32 as the enciphered files use it: most significant bit first, initial
// value and final complement 0xFFFFFFFF (the CRC-32/BZIP2 parameters).
#pragma once

#include <cstdint>
#include <span>

#include "store/keys.h"

namespace store {

// The checksum of `bytes`; 0 for no bytes. Only kCrcPolynomial is used by
// the game; other polynomials are computed the same way, just more slowly.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t polynomial = kCrcPolynomial);

}  // namespace store
