// The 64-bit block cipher behind every enciphered file: DES as FIPS 46
// describes it, plus the variant the game's files were made with, which
// holds each 32-bit half with its four bytes reversed while the rounds run.
// The standard form is kept so that the tables can be checked against any
// other DES; the files only ever use the variant.
#pragma once

#include <cstdint>
#include <string_view>

namespace store {

enum class DesHalves {
  Standard,  // FIPS 46 as written
  Reversed,  // the game's variant: each half's bytes reversed during the rounds
};

class Des {
 public:
  // Only the first eight bytes of `key` take part (first byte most
  // significant, parity bits ignored); a shorter key is completed with zero
  // bytes.
  Des(std::string_view key, DesHalves halves);

  // A block is the eight bytes b0..b7 read as one big-endian number, so b0
  // holds bits 1 to 8 of the standard numbering.
  uint64_t Encipher(uint64_t block) const;
  uint64_t Decipher(uint64_t block) const;

 private:
  template <bool kDecipher>
  uint64_t Run(uint64_t block) const;

  // Round keys as the round function consumes them: per round, the odd and
  // even six-bit groups packed one per byte (see des.cpp).
  uint32_t roundKeys_[16][2] = {};
  DesHalves halves_;
};

// Big-endian loads and stores of a block, shared by the chaining loops.
inline uint64_t LoadBlock(const uint8_t* bytes) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | bytes[i];
  return v;
}

inline void StoreBlock(uint64_t v, uint8_t* bytes) {
  for (int i = 7; i >= 0; --i) {
    bytes[i] = static_cast<uint8_t>(v);
    v >>= 8;
  }
}

}  // namespace store
