// DES tables and rounds. The permutations IP and IP^-1 are applied as eight
// byte-indexed lookups; the variant's byte reversal of the halves is folded
// into those tables, so both forms cost the same and share the rounds. The
// S-boxes are merged with the permutation P into eight 64-entry tables.
#include "store/des.h"

#include <array>

namespace store {
namespace {

// ---------------------------------------------------------------------------
// The tables of FIPS 46, numbered as the standard numbers bits: 1 is the
// most significant bit.

constexpr uint8_t kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr uint8_t kPermutationP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23,
                                       26, 5, 18, 31, 10, 2,  8,  24, 14, 32, 27,
                                       3,  9, 19, 13, 30, 6,  22, 11, 4,  25};

constexpr uint8_t kPermutedChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
    35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
    46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr uint8_t kPermutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
    26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
    51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr uint8_t kKeyRotations[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr uint8_t kSBoxes[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// ---------------------------------------------------------------------------
// Derived tables, built at compile time.

// A 64-bit permutation: output bit i (1-based, most significant first) is
// input bit source[i - 1].
using Permutation64 = std::array<uint8_t, 64>;

constexpr Permutation64 Inverse(const Permutation64& p) {
  Permutation64 inv{};
  for (int i = 0; i < 64; ++i) inv[p[i] - 1] = static_cast<uint8_t>(i + 1);
  return inv;
}

// Applies `second` to the output of `first`.
constexpr Permutation64 Then(const Permutation64& first, const Permutation64& second) {
  Permutation64 out{};
  for (int i = 0; i < 64; ++i) out[i] = first[second[i] - 1];
  return out;
}

constexpr Permutation64 InitialPermutation() {
  Permutation64 p{};
  for (int i = 0; i < 64; ++i) p[i] = kInitialPermutation[i];
  return p;
}

// The variant's step: bytes 0..3 become 3..0 and bytes 4..7 become 7..4.
constexpr Permutation64 ReverseHalfBytes() {
  Permutation64 p{};
  for (int i = 0; i < 64; ++i) {
    int byte = i / 8;
    int source = byte < 4 ? 3 - byte : 11 - byte;
    p[i] = static_cast<uint8_t>(source * 8 + i % 8 + 1);
  }
  return p;
}

// table[k][v]: the output bits set by input byte k holding the value v.
using ByteTables = std::array<std::array<uint64_t, 256>, 8>;

constexpr ByteTables MakeByteTables(const Permutation64& p) {
  ByteTables tables{};
  for (int i = 0; i < 64; ++i) {
    int in = p[i] - 1;  // 0-based, most significant first
    uint64_t outBit = uint64_t{1} << (63 - i);
    int byte = in / 8;
    int bitInByte = 7 - in % 8;
    for (int v = 0; v < 256; ++v) {
      if ((v >> bitInByte) & 1) tables[byte][v] |= outBit;
    }
  }
  return tables;
}

struct BlockPermutations {
  ByteTables ip;         // IP, and for the variant the reversal after it
  ByteTables ipInverse;  // IP^-1, and for the variant the reversal before it
};

constexpr BlockPermutations MakeBlockPermutations(bool reversed) {
  Permutation64 ip = InitialPermutation();
  Permutation64 ipInverse = Inverse(ip);
  if (reversed) {
    ip = Then(ip, ReverseHalfBytes());
    ipInverse = Then(ReverseHalfBytes(), ipInverse);
  }
  return {MakeByteTables(ip), MakeByteTables(ipInverse)};
}

constexpr BlockPermutations kStandardPermutations = MakeBlockPermutations(false);
constexpr BlockPermutations kReversedPermutations = MakeBlockPermutations(true);

// S-box j fed with six bits b1..b6 (b1 most significant), its four output
// bits put at their place in the 32-bit value and sent through P.
using SpTables = std::array<std::array<uint32_t, 64>, 8>;

constexpr SpTables MakeSpTables() {
  SpTables sp{};
  for (int box = 0; box < 8; ++box) {
    for (int v = 0; v < 64; ++v) {
      int row = ((v >> 4) & 2) | (v & 1);
      int column = (v >> 1) & 15;
      uint32_t placed = uint32_t{kSBoxes[box][row][column]} << (28 - 4 * box);
      uint32_t permuted = 0;
      for (int i = 0; i < 32; ++i) {
        uint32_t bit = (placed >> (32 - kPermutationP[i])) & 1;
        permuted |= bit << (31 - i);
      }
      sp[box][v] = permuted;
    }
  }
  return sp;
}

constexpr SpTables kSp = MakeSpTables();

inline uint64_t Permute(const ByteTables& t, uint64_t x) {
  return t[0][x >> 56] | t[1][(x >> 48) & 0xFF] | t[2][(x >> 40) & 0xFF] |
         t[3][(x >> 32) & 0xFF] | t[4][(x >> 24) & 0xFF] | t[5][(x >> 16) & 0xFF] |
         t[6][(x >> 8) & 0xFF] | t[7][x & 0xFF];
}

inline uint32_t RotateLeft(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
inline uint32_t RotateRight(uint32_t v, int n) { return (v >> n) | (v << (32 - n)); }

// The round function f. The expansion E gives eight overlapping six-bit
// groups: group j is bits 4j..4j+5 of R (bit 0 standing for bit 32, bit 33
// for bit 1). Rotating R right by 3 puts groups 0, 2, 4, 6 in the low six
// bits of its four bytes; rotating it left by 1 does the same for groups
// 1, 3, 5, 7. The round keys are packed to match.
inline uint32_t RoundFunction(uint32_t r, const uint32_t key[2]) {
  uint32_t even = RotateRight(r, 3) ^ key[0];
  uint32_t odd = RotateLeft(r, 1) ^ key[1];
  return kSp[0][(even >> 24) & 63] | kSp[2][(even >> 16) & 63] | kSp[4][(even >> 8) & 63] |
         kSp[6][even & 63] | kSp[1][(odd >> 24) & 63] | kSp[3][(odd >> 16) & 63] |
         kSp[5][(odd >> 8) & 63] | kSp[7][odd & 63];
}

// Output bit i of a permutation over `inBits` bits is input bit table[i].
uint64_t PermuteBits(uint64_t in, int inBits, const uint8_t* table, int outBits) {
  uint64_t out = 0;
  for (int i = 0; i < outBits; ++i) out = (out << 1) | ((in >> (inBits - table[i])) & 1);
  return out;
}

}  // namespace

Des::Des(std::string_view key, DesHalves halves) : halves_(halves) {
  uint64_t k = 0;
  for (size_t i = 0; i < 8; ++i) {
    uint8_t byte = i < key.size() ? static_cast<uint8_t>(key[i]) : 0;
    k = (k << 8) | byte;
  }
  uint64_t cd = PermuteBits(k, 64, kPermutedChoice1, 56);
  uint32_t c = static_cast<uint32_t>(cd >> 28) & 0x0FFFFFFF;
  uint32_t d = static_cast<uint32_t>(cd) & 0x0FFFFFFF;
  for (int round = 0; round < 16; ++round) {
    int n = kKeyRotations[round];
    c = ((c << n) | (c >> (28 - n))) & 0x0FFFFFFF;
    d = ((d << n) | (d >> (28 - n))) & 0x0FFFFFFF;
    uint64_t sub = PermuteBits((uint64_t{c} << 28) | d, 56, kPermutedChoice2, 48);
    auto group = [sub](int j) { return static_cast<uint32_t>(sub >> (42 - 6 * j)) & 63; };
    roundKeys_[round][0] = group(0) << 24 | group(2) << 16 | group(4) << 8 | group(6);
    roundKeys_[round][1] = group(1) << 24 | group(3) << 16 | group(5) << 8 | group(7);
  }
}

template <bool kDecipher>
uint64_t Des::Run(uint64_t block) const {
  const BlockPermutations& perm =
      halves_ == DesHalves::Reversed ? kReversedPermutations : kStandardPermutations;
  uint64_t x = Permute(perm.ip, block);
  uint32_t left = static_cast<uint32_t>(x >> 32);
  uint32_t right = static_cast<uint32_t>(x);
  // Two rounds a step, so that the halves trade places without a swap.
  for (int i = 0; i < 16; i += 2) {
    int a = kDecipher ? 15 - i : i;
    int b = kDecipher ? 14 - i : i + 1;
    left ^= RoundFunction(right, roundKeys_[a]);
    right ^= RoundFunction(left, roundKeys_[b]);
  }
  // The standard exchanges the halves once more before IP^-1.
  return Permute(perm.ipInverse, (uint64_t{right} << 32) | left);
}

uint64_t Des::Encipher(uint64_t block) const { return Run<false>(block); }
uint64_t Des::Decipher(uint64_t block) const { return Run<true>(block); }

}  // namespace store
