// The 64-bit block cipher behind every enciphered file: DES as FIPS 46
// describes it, plus the variant the game's files were made with, which
// holds each 32-bit half with its four bytes reversed while the rounds run.
// The standard form is kept so that the tables can be checked against any
// other DES; the files only ever use the variant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace store {

enum class DesHalves {
  Standard,  // FIPS 46 as written
  Reversed,  // the game's variant: each half's bytes reversed during the rounds
};

// The ways of deciphering many blocks. All give the same bytes; the choice
// only changes the speed, and tests compare them with one another.
enum class DesPath {
  Best,         // the fastest this processor runs
  Single,       // one block after the other: the reference
  Interleaved,  // four blocks at once through the tables: any processor
  Avx2,         // 256 blocks at once, one bit of each per vector: x86-64 with AVX2
};

// Whether this build and processor can run `path` (Best, Single and
// Interleaved always can).
bool DesPathAvailable(DesPath path);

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

  // Deciphers `count` blocks in cipher-block chaining mode: plaintext block
  // i is the deciphered cipher block i xor cipher block i - 1, and `chain`
  // stands for cipher block -1. Returns the last cipher block, the `chain`
  // of whatever follows (`chain` itself when count is 0). `out` may be the
  // same memory as `in`; otherwise the two must not overlap. A path this
  // processor cannot run falls back to Best.
  uint64_t DecipherChained(const uint8_t* in, uint8_t* out, size_t count, uint64_t chain,
                           DesPath path = DesPath::Best) const;

  // Enciphers `count` blocks in cipher-block chaining mode: cipher block i
  // is the enciphered plaintext block i xor cipher block i - 1, `chain`
  // standing for cipher block -1. Returns the last cipher block (`chain`
  // when count is 0). `out` may be the same memory as `in`. Each block
  // needs the one before, so this goes one block at a time.
  uint64_t EncipherChained(const uint8_t* in, uint8_t* out, size_t count, uint64_t chain) const;

 private:
  template <bool kDecipher>
  uint64_t Run(uint64_t block) const;

  // Round keys as the round function consumes them: per round, the odd and
  // even six-bit groups packed one per byte (see des.cpp).
  uint32_t roundKeys_[16][2] = {};
  DesHalves halves_;
};

// The block permutations IP and IP^-1 with the variant's byte reversal
// folded in (for DesHalves::Reversed), as the rounds see them: left half in
// the high 32 bits. Exposed for the tests, which check them against the
// bit tables.
uint64_t DesInitialPermutation(uint64_t block, DesHalves halves);
uint64_t DesFinalPermutation(uint64_t block, DesHalves halves);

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
