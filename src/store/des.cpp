// DES tables and rounds, and the chaining of many blocks.
//
// One block: IP and IP^-1 are a byte swap and five delta swaps each (the
// bit tables are only used at compile time, to prove those sequences
// right); the variant's byte reversal of the halves folds into the byte
// swap, so both forms cost the same and share the rounds. The S-boxes are
// merged with the permutation P into eight 64-entry tables.
//
// Many blocks: deciphering in chaining mode needs no result of one block for
// the next, so blocks go through side by side. The interleaved path runs
// four at once through the tables, which hides the latency of each lookup
// chain behind the others. The AVX2 path turns 256 blocks into 64 vectors
// that each hold one bit position of all of them; a round is then a fixed
// sequence of logic operations per S-box, with no table and no data-
// dependent address, and the permutations become a choice of vectors.
#include "store/des.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VERNALIA_DES_AVX2 1
#endif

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
// The block permutations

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

constexpr Permutation64 InitialPermutationTable() {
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

// A permutation applied bit by bit: slow, used only to check the fast forms.
constexpr uint64_t ApplyTable(const Permutation64& p, uint64_t x) {
  uint64_t out = 0;
  for (int i = 0; i < 64; ++i) out = (out << 1) | ((x >> (64 - p[i])) & 1);
  return out;
}

constexpr uint64_t ByteSwap(uint64_t x) { return __builtin_bswap64(x); }
constexpr uint64_t SwapHalves(uint64_t x) { return x << 32 | x >> 32; }

// Exchanges the bits of x that `mask` selects with the bits `shift` places
// above them.
constexpr uint64_t DeltaSwap(uint64_t x, int shift, uint64_t mask) {
  const uint64_t t = ((x >> shift) ^ x) & mask;
  return x ^ t ^ (t << shift);
}

// Number a bit's place in the block by six bits, three for its byte and
// three for its place in the byte. IP reads the bytes in reverse order,
// which a byte swap does, and then moves those six numbering bits round in
// one cycle of six; each delta swap exchanges two of them, so five of them
// make the cycle. What comes out has its halves exchanged.
constexpr uint64_t NumberingCycle(uint64_t x) {
  x = DeltaSwap(x, 16, 0x00000000FFFF0000ull);
  x = DeltaSwap(x, 24, 0x00000000FF00FF00ull);
  x = DeltaSwap(x, 31, 0x00000000AAAAAAAAull);
  x = DeltaSwap(x, 12, 0x0000F0F00000F0F0ull);
  return DeltaSwap(x, 6, 0x00CC00CC00CC00CCull);
}

// The same swaps in reverse order.
constexpr uint64_t NumberingCycleBack(uint64_t x) {
  x = DeltaSwap(x, 6, 0x00CC00CC00CC00CCull);
  x = DeltaSwap(x, 12, 0x0000F0F00000F0F0ull);
  x = DeltaSwap(x, 31, 0x00000000AAAAAAAAull);
  x = DeltaSwap(x, 24, 0x00000000FF00FF00ull);
  return DeltaSwap(x, 16, 0x00000000FFFF0000ull);
}

// The standard form exchanges the halves back. The variant also reverses
// each half's bytes, and that together with the exchange is one more byte
// swap of the whole block.
constexpr uint64_t InitialPermutationOf(uint64_t block, bool reversed) {
  const uint64_t x = NumberingCycle(ByteSwap(block));
  return reversed ? ByteSwap(x) : SwapHalves(x);
}

constexpr uint64_t FinalPermutationOf(uint64_t block, bool reversed) {
  return ByteSwap(NumberingCycleBack(reversed ? ByteSwap(block) : SwapHalves(block)));
}

// Both forms and the tables are linear in the bits, so agreeing on every
// single bit proves them equal.
constexpr bool PermutationsMatchTables(bool reversed) {
  Permutation64 ip = InitialPermutationTable();
  Permutation64 ipInverse = Inverse(ip);
  if (reversed) {
    ip = Then(ip, ReverseHalfBytes());
    ipInverse = Then(ReverseHalfBytes(), ipInverse);
  }
  for (int i = 0; i < 64; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if (InitialPermutationOf(bit, reversed) != ApplyTable(ip, bit)) return false;
    if (FinalPermutationOf(bit, reversed) != ApplyTable(ipInverse, bit)) return false;
  }
  return true;
}
static_assert(PermutationsMatchTables(false) && PermutationsMatchTables(true));

// ---------------------------------------------------------------------------
// The round function through tables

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

// Deciphers kBlocks blocks side by side. Each step of the rounds is written
// across all of them, so that the lookups of one block fill the time the
// others wait for theirs.
template <int kBlocks>
inline void DecipherSideBySide(const uint32_t (*keys)[2], bool reversed, uint64_t* blocks) {
  uint32_t left[kBlocks], right[kBlocks];
  for (int b = 0; b < kBlocks; ++b) {
    const uint64_t x = InitialPermutationOf(blocks[b], reversed);
    left[b] = static_cast<uint32_t>(x >> 32);
    right[b] = static_cast<uint32_t>(x);
  }
  for (int i = 0; i < 16; i += 2) {
    for (int b = 0; b < kBlocks; ++b) left[b] ^= RoundFunction(right[b], keys[15 - i]);
    for (int b = 0; b < kBlocks; ++b) right[b] ^= RoundFunction(left[b], keys[14 - i]);
  }
  for (int b = 0; b < kBlocks; ++b) {
    blocks[b] = FinalPermutationOf((uint64_t{right[b]} << 32) | left[b], reversed);
  }
}

// ---------------------------------------------------------------------------
// The S-boxes as logic

// Each S-box as a fixed sequence of and, or, xor and and-not operations on
// its inputs b1..b6, which xors its four output bits (o1 the most
// significant) into the values given. V is any type with those operators:
// in a 256-bit vector that holds one bit of 256 blocks, a round costs the
// same for every block and reads no table; in 64-bit numbers that hold the
// truth tables of the inputs, the sequences are checked against the S-box
// tables at compile time (below). The sequences come from a search of ours
// that splits each output on one input at a time, leaves free the positions
// it no longer needs to match, and reuses what earlier outputs computed.

template <class V>
[[gnu::always_inline]] constexpr void SBoxLogic1(const V& b1, const V& b2, const V& b3,
                                                 const V& b4, const V& b5, const V& b6, V& o1,
                                                 V& o2, V& o3, V& o4) {
  const V t1 = b5 ^ b6;
  const V t2 = b5 | b6;
  const V t3 = b4 & t2;
  const V t4 = t1 ^ t3;
  const V t5 = b1 ^ t3;
  const V t6 = b5 & t4;
  const V t7 = ~t6 & t5;
  const V t8 = ~b3 & t7;
  const V t9 = t4 ^ t8;
  const V t10 = b1 ^ b4;
  const V t11 = ~t5;
  const V t12 = ~b3 & t11;
  const V t13 = t10 | t12;
  const V t14 = ~t13 & b1;
  const V t15 = ~b4 & t8;
  const V t16 = t14 | t15;
  const V t17 = b5 & t16;
  const V t18 = t13 ^ t17;
  const V t19 = ~b2 & t18;
  const V t20 = t9 ^ t19;
  const V t21 = t1 & t5;
  const V t22 = t5 ^ t14;
  const V t23 = ~b5 & t22;
  const V t24 = t21 | t23;
  const V t25 = t2 | t11;
  const V t26 = ~b3 & t25;
  const V t27 = t24 ^ t26;
  const V t28 = b1 ^ t4;
  const V t29 = b6 | t7;
  const V t30 = b3 & t29;
  const V t31 = t28 ^ t30;
  const V t32 = b3 | t10;
  const V t33 = ~b5 & t32;
  const V t34 = t31 | t33;
  const V t35 = ~b2 & t34;
  const V t36 = t27 ^ t35;
  const V t37 = ~b6 & b3;
  const V t38 = b1 & t37;
  const V t39 = t31 ^ t38;
  const V t40 = t1 & t27;
  const V t41 = ~b5 & t25;
  const V t42 = t40 | t41;
  const V t43 = ~b4 & t42;
  const V t44 = t39 ^ t43;
  const V t45 = t9 ^ t11;
  const V t46 = t7 | t42;
  const V t47 = b4 & t29;
  const V t48 = t37 ^ t47;
  const V t49 = ~b5 & t48;
  const V t50 = ~t49 & t46;
  const V t51 = b3 & t50;
  const V t52 = t45 ^ t51;
  const V t53 = ~b2 & t52;
  const V t54 = t44 ^ t53;
  const V t55 = t1 ^ t45;
  const V t56 = b1 ^ t52;
  const V t57 = b3 & t56;
  const V t58 = t55 ^ t57;
  const V t59 = ~b1 & t9;
  const V t60 = ~b5 & t59;
  const V t61 = t58 ^ t60;
  const V t62 = t4 | t46;
  const V t63 = b6 | t10;
  const V t64 = ~b5 & t63;
  const V t65 = ~t64 & t62;
  const V t66 = b6 | t23;
  const V t67 = b3 & t66;
  const V t68 = t65 ^ t67;
  const V t69 = b2 & t68;
  const V t70 = t61 ^ t69;
  o1 ^= t20;
  o2 ^= t70;
  o3 ^= t36;
  o4 ^= t54;
}

template <class V>
[[gnu::always_inline]] constexpr void SBoxLogic2(const V& b1, const V& b2, const V& b3,
                                                 const V& b4, const V& b5, const V& b6, V& o1,
                                                 V& o2, V& o3, V& o4) {
  const V t1 = ~b6 & b2;
  const V t2 = b1 ^ t1;
  const V t3 = ~t1;
  const V t4 = ~b4 & t3;
  const V t5 = t2 ^ t4;
  const V t6 = ~b4 & t1;
  const V t7 = b1 & t6;
  const V t8 = b3 ^ t7;
  const V t9 = b5 & t8;
  const V t10 = t5 ^ t9;
  const V t11 = b2 ^ b6;
  const V t12 = t2 | t3;
  const V t13 = b6 & b4;
  const V t14 = t12 ^ t13;
  const V t15 = b5 & t14;
  const V t16 = t11 ^ t15;
  const V t17 = ~b3 & t16;
  const V t18 = t10 ^ t17;
  const V t19 = t5 | t13;
  const V t20 = b2 & b6;
  const V t21 = ~t20 & t19;
  const V t22 = b2 | b6;
  const V t23 = b3 & t22;
  const V t24 = t21 ^ t23;
  const V t25 = ~t2 & t14;
  const V t26 = b6 | t25;
  const V t27 = ~b3 & t26;
  const V t28 = t25 ^ t27;
  const V t29 = b1 & t8;
  const V t30 = b4 & t14;
  const V t31 = t29 ^ t30;
  const V t32 = b2 & t31;
  const V t33 = t28 | t32;
  const V t34 = ~b5 & t33;
  const V t35 = t24 ^ t34;
  const V t36 = t16 ^ t27;
  const V t37 = b2 ^ t27;
  const V t38 = ~b5 & t37;
  const V t39 = b3 ^ t38;
  const V t40 = b1 & t39;
  const V t41 = t36 ^ t40;
  const V t42 = ~t21 & t3;
  const V t43 = b5 & t42;
  const V t44 = b2 ^ t43;
  const V t45 = b4 & t44;
  const V t46 = t41 ^ t45;
  const V t47 = ~b6 & t5;
  const V t48 = ~b4 & t47;
  const V t49 = t11 ^ t48;
  const V t50 = t10 ^ t42;
  const V t51 = ~b3 & t50;
  const V t52 = t49 ^ t51;
  const V t53 = t4 ^ t26;
  const V t54 = b1 ^ t33;
  const V t55 = b2 & t54;
  const V t56 = t53 | t55;
  const V t57 = b1 ^ t50;
  const V t58 = ~b3 & t57;
  const V t59 = t56 | t58;
  const V t60 = ~b5 & t59;
  const V t61 = t52 ^ t60;
  o1 ^= t46;
  o2 ^= t18;
  o3 ^= t61;
  o4 ^= t35;
}

template <class V>
[[gnu::always_inline]] constexpr void SBoxLogic3(const V& b1, const V& b2, const V& b3,
                                                 const V& b4, const V& b5, const V& b6, V& o1,
                                                 V& o2, V& o3, V& o4) {
  const V t1 = b3 ^ b6;
  const V t2 = b2 & b2;
  const V t3 = t1 ^ t2;
  const V t4 = b3 ^ b4;
  const V t5 = ~b5 & t4;
  const V t6 = t3 ^ t5;
  const V t7 = b4 | b6;
  const V t8 = ~b4 & b3;
  const V t9 = b2 & t8;
  const V t10 = ~t9 & t7;
  const V t11 = ~t6;
  const V t12 = ~b2 & t1;
  const V t13 = t11 ^ t12;
  const V t14 = ~b5 & t13;
  const V t15 = t10 ^ t14;
  const V t16 = b1 & t15;
  const V t17 = t6 ^ t16;
  const V t18 = t3 ^ t13;
  const V t19 = b2 ^ b5;
  const V t20 = b6 & t19;
  const V t21 = t18 ^ t20;
  const V t22 = b5 & t1;
  const V t23 = ~t22 & t21;
  const V t24 = ~b4 & b5;
  const V t25 = t23 ^ t24;
  const V t26 = b3 | t3;
  const V t27 = b2 | t5;
  const V t28 = b4 & t27;
  const V t29 = t26 | t28;
  const V t30 = ~t18 & t15;
  const V t31 = b3 & t30;
  const V t32 = ~t31 & t29;
  const V t33 = ~b1 & t32;
  const V t34 = t25 ^ t33;
  const V t35 = t18 ^ t24;
  const V t36 = ~b5 & t3;
  const V t37 = ~t36 & t35;
  const V t38 = ~t13;
  const V t39 = ~b6 & t34;
  const V t40 = b4 & t39;
  const V t41 = t38 ^ t40;
  const V t42 = b3 & t41;
  const V t43 = t37 ^ t42;
  const V t44 = b4 & t36;
  const V t45 = t23 ^ t44;
  const V t46 = b5 ^ t43;
  const V t47 = b2 & t46;
  const V t48 = t45 ^ t47;
  const V t49 = b1 & t48;
  const V t50 = t43 ^ t49;
  const V t51 = b1 ^ t11;
  const V t52 = t1 | t19;
  const V t53 = b4 & t52;
  const V t54 = t51 ^ t53;
  const V t55 = t14 | t50;
  const V t56 = b5 & t17;
  const V t57 = t55 | t56;
  const V t58 = ~b4 & b5;
  const V t59 = t57 | t58;
  const V t60 = ~b3 & t59;
  const V t61 = t54 ^ t60;
  o1 ^= t34;
  o2 ^= t61;
  o3 ^= t50;
  o4 ^= t17;
}

template <class V>
[[gnu::always_inline]] constexpr void SBoxLogic4(const V& b1, const V& b2, const V& b3,
                                                 const V& b4, const V& b5, const V& b6, V& o1,
                                                 V& o2, V& o3, V& o4) {
  const V t1 = b2 ^ b6;
  const V t2 = ~b1 & b5;
  const V t3 = t1 ^ t2;
  const V t4 = b2 | b6;
  const V t5 = b4 & t4;
  const V t6 = t3 ^ t5;
  const V t7 = ~t1;
  const V t8 = b1 ^ b6;
  const V t9 = ~b4 & t8;
  const V t10 = t7 | t9;
  const V t11 = b3 & t10;
  const V t12 = t6 ^ t11;
  const V t13 = ~b4 & t10;
  const V t14 = t8 ^ t13;
  const V t15 = b6 & t9;
  const V t16 = ~t15 & t8;
  const V t17 = ~b2 & b1;
  const V t18 = t16 | t17;
  const V t19 = b3 & t18;
  const V t20 = t14 ^ t19;
  const V t21 = ~b5 & t20;
  const V t22 = t12 ^ t21;
  const V t23 = t7 ^ t22;
  const V t24 = b5 & b4;
  const V t25 = t23 ^ t24;
  const V t26 = ~b1;
  const V t27 = b2 ^ t2;
  const V t28 = b5 & t27;
  const V t29 = t26 ^ t28;
  const V t30 = ~b4 & t29;
  const V t31 = t25 ^ t30;
  const V t32 = b5 | t17;
  const V t33 = ~b4 & t27;
  const V t34 = t32 ^ t33;
  const V t35 = b3 & t34;
  const V t36 = t31 ^ t35;
  const V t37 = t3 ^ t29;
  const V t38 = t7 | t22;
  const V t39 = ~b4 & t38;
  const V t40 = t37 ^ t39;
  const V t41 = ~t1 & b4;
  const V t42 = b5 & t41;
  const V t43 = t40 | t42;
  const V t44 = t18 ^ t26;
  const V t45 = b6 | t7;
  const V t46 = ~b5 & t45;
  const V t47 = ~t46 & t44;
  const V t48 = ~b5 & t18;
  const V t49 = b4 & t48;
  const V t50 = t47 | t49;
  const V t51 = ~b3 & t50;
  const V t52 = t43 ^ t51;
  const V t53 = b1 ^ t6;
  const V t54 = b6 ^ t38;
  const V t55 = ~b3 & t54;
  const V t56 = t53 ^ t55;
  const V t57 = b3 ^ b6;
  const V t58 = b2 & t57;
  const V t59 = t56 ^ t58;
  const V t60 = ~t6 & t57;
  const V t61 = b1 & t60;
  const V t62 = t6 ^ t61;
  const V t63 = ~b3 & b6;
  const V t64 = t25 ^ t63;
  const V t65 = ~b2 & t64;
  const V t66 = t62 ^ t65;
  const V t67 = b5 & t66;
  const V t68 = t59 ^ t67;
  o1 ^= t52;
  o2 ^= t68;
  o3 ^= t36;
  o4 ^= t22;
}

template <class V>
[[gnu::always_inline]] constexpr void SBoxLogic5(const V& b1, const V& b2, const V& b3,
                                                 const V& b4, const V& b5, const V& b6, V& o1,
                                                 V& o2, V& o3, V& o4) {
  const V t1 = b4 ^ b6;
  const V t2 = ~b4;
  const V t3 = ~b1 & t2;
  const V t4 = t1 ^ t3;
  const V t5 = b1 & b6;
  const V t6 = b4 | t5;
  const V t7 = ~b2 & t6;
  const V t8 = t4 ^ t7;
  const V t9 = ~b2 & t2;
  const V t10 = b4 | t4;
  const V t11 = ~b1 & t10;
  const V t12 = t9 | t11;
  const V t13 = b3 & t12;
  const V t14 = t8 ^ t13;
  const V t15 = b6 | t4;
  const V t16 = ~b3 & t15;
  const V t17 = b1 ^ t16;
  const V t18 = b3 & t10;
  const V t19 = t17 | t18;
  const V t20 = ~b5 & t19;
  const V t21 = t14 ^ t20;
  const V t22 = b2 ^ t3;
  const V t23 = b1 & b4;
  const V t24 = ~t23 & t22;
  const V t25 = b6 & t12;
  const V t26 = t24 | t25;
  const V t27 = b1 | t8;
  const V t28 = b2 & t10;
  const V t29 = ~t28 & t27;
  const V t30 = b5 & t29;
  const V t31 = t26 ^ t30;
  const V t32 = b4 | t9;
  const V t33 = ~b6 & t32;
  const V t34 = b1 | t33;
  const V t35 = ~b1 & b6;
  const V t36 = t22 | t35;
  const V t37 = ~b5 & t36;
  const V t38 = t34 ^ t37;
  const V t39 = b3 & t38;
  const V t40 = t31 ^ t39;
  const V t41 = b1 & t1;
  const V t42 = t1 | t21;
  const V t43 = b2 & t42;
  const V t44 = t41 ^ t43;
  const V t45 = b1 | t1;
  const V t46 = ~b6 & t31;
  const V t47 = ~t46 & t45;
  const V t48 = b5 & t47;
  const V t49 = t44 ^ t48;
  const V t50 = ~b1 & t7;
  const V t51 = t46 | t50;
  const V t52 = b5 & t43;
  const V t53 = t51 ^ t52;
  const V t54 = b3 & t53;
  const V t55 = t49 ^ t54;
  const V t56 = t8 ^ t26;
  const V t57 = t8 | t23;
  const V t58 = b5 & t57;
  const V t59 = t56 ^ t58;
  const V t60 = b1 | t14;
  const V t61 = b5 & t44;
  const V t62 = t60 ^ t61;
  const V t63 = t21 | t26;
  const V t64 = b5 & b1;
  const V t65 = ~t64 & t63;
  const V t66 = b4 & t65;
  const V t67 = t62 ^ t66;
  const V t68 = b3 & t67;
  const V t69 = t59 ^ t68;
  o1 ^= t69;
  o2 ^= t21;
  o3 ^= t40;
  o4 ^= t55;
}

template <class V>
[[gnu::always_inline]] constexpr void SBoxLogic6(const V& b1, const V& b2, const V& b3,
                                                 const V& b4, const V& b5, const V& b6, V& o1,
                                                 V& o2, V& o3, V& o4) {
  const V t1 = ~b1;
  const V t2 = b4 & b4;
  const V t3 = t1 ^ t2;
  const V t4 = b3 | t1;
  const V t5 = ~b6 & t4;
  const V t6 = t3 ^ t5;
  const V t7 = b1 | b3;
  const V t8 = ~b4 & t1;
  const V t9 = ~t8 & t4;
  const V t10 = b6 & t9;
  const V t11 = t7 ^ t10;
  const V t12 = b5 & t11;
  const V t13 = t6 ^ t12;
  const V t14 = ~b5 & t7;
  const V t15 = ~b6 & b1;
  const V t16 = t6 | t15;
  const V t17 = b3 & t15;
  const V t18 = t16 ^ t17;
  const V t19 = b5 & t18;
  const V t20 = t14 | t19;
  const V t21 = b2 & t20;
  const V t22 = t13 ^ t21;
  const V t23 = b5 ^ t5;
  const V t24 = b2 & b2;
  const V t25 = t23 ^ t24;
  const V t26 = b1 & b6;
  const V t27 = t25 ^ t26;
  const V t28 = ~b2;
  const V t29 = b4 & t28;
  const V t30 = t27 ^ t29;
  const V t31 = b2 ^ t16;
  const V t32 = b5 & t31;
  const V t33 = t30 | t32;
  const V t34 = b6 ^ t18;
  const V t35 = ~b2 & b1;
  const V t36 = t34 | t35;
  const V t37 = ~b5 & t8;
  const V t38 = t36 ^ t37;
  const V t39 = b3 & t38;
  const V t40 = t33 ^ t39;
  const V t41 = ~b3 & t30;
  const V t42 = t6 ^ t11;
  const V t43 = ~b5 & t42;
  const V t44 = t41 ^ t43;
  const V t45 = t6 ^ t14;
  const V t46 = b3 & t45;
  const V t47 = t44 | t46;
  const V t48 = b3 & t16;
  const V t49 = ~t48 & b4;
  const V t50 = ~t42 & t26;
  const V t51 = ~b5 & t50;
  const V t52 = t49 ^ t51;
  const V t53 = b2 & t52;
  const V t54 = t47 ^ t53;
  const V t55 = t9 ^ t11;
  const V t56 = ~b3 & t27;
  const V t57 = ~t56 & t55;
  const V t58 = b5 & t3;
  const V t59 = t57 ^ t58;
  const V t60 = b3 | t15;
  const V t61 = b5 ^ t33;
  const V t62 = b4 & t61;
  const V t63 = t60 ^ t62;
  const V t64 = b2 & t63;
  const V t65 = t59 ^ t64;
  o1 ^= t54;
  o2 ^= t40;
  o3 ^= t22;
  o4 ^= t65;
}

template <class V>
[[gnu::always_inline]] constexpr void SBoxLogic7(const V& b1, const V& b2, const V& b3,
                                                 const V& b4, const V& b5, const V& b6, V& o1,
                                                 V& o2, V& o3, V& o4) {
  const V t1 = b5 ^ b6;
  const V t2 = b4 & b2;
  const V t3 = t1 ^ t2;
  const V t4 = ~b6 & b4;
  const V t5 = b5 & t4;
  const V t6 = b3 ^ t5;
  const V t7 = ~b6 & b2;
  const V t8 = ~b4 & t7;
  const V t9 = ~t8 & t6;
  const V t10 = b3 & t9;
  const V t11 = t3 ^ t10;
  const V t12 = b5 & t11;
  const V t13 = b4 & t3;
  const V t14 = t12 ^ t13;
  const V t15 = b2 ^ b6;
  const V t16 = ~b3 & t15;
  const V t17 = t14 ^ t16;
  const V t18 = b2 & t9;
  const V t19 = ~b6 & b4;
  const V t20 = t18 | t19;
  const V t21 = ~b5 & t20;
  const V t22 = t17 | t21;
  const V t23 = b1 & t22;
  const V t24 = t11 ^ t23;
  const V t25 = b1 & t11;
  const V t26 = ~b1;
  const V t27 = ~b5 & t26;
  const V t28 = t25 | t27;
  const V t29 = b6 & t12;
  const V t30 = ~t29 & t26;
  const V t31 = b4 & t30;
  const V t32 = t28 ^ t31;
  const V t33 = b6 ^ t31;
  const V t34 = ~t27 & b6;
  const V t35 = b4 & t34;
  const V t36 = t26 ^ t35;
  const V t37 = ~b3 & t36;
  const V t38 = t33 ^ t37;
  const V t39 = b2 & t38;
  const V t40 = t32 ^ t39;
  const V t41 = b1 ^ t11;
  const V t42 = t6 | t34;
  const V t43 = b4 & t42;
  const V t44 = t41 ^ t43;
  const V t45 = t7 | t37;
  const V t46 = ~b5 & b1;
  const V t47 = t45 | t46;
  const V t48 = t16 | t34;
  const V t49 = b5 & t38;
  const V t50 = ~t49 & t48;
  const V t51 = b4 & t50;
  const V t52 = t47 ^ t51;
  const V t53 = b2 & t52;
  const V t54 = t44 ^ t53;
  const V t55 = t17 ^ t20;
  const V t56 = t24 ^ t44;
  const V t57 = ~b2 & t56;
  const V t58 = t11 ^ t57;
  const V t59 = b5 & t58;
  const V t60 = t55 ^ t59;
  const V t61 = t34 | t44;
  const V t62 = b3 & t49;
  const V t63 = t61 ^ t62;
  const V t64 = ~b5 & t11;
  const V t65 = t63 | t64;
  const V t66 = ~b1 & t65;
  const V t67 = t60 ^ t66;
  o1 ^= t24;
  o2 ^= t40;
  o3 ^= t67;
  o4 ^= t54;
}

template <class V>
[[gnu::always_inline]] constexpr void SBoxLogic8(const V& b1, const V& b2, const V& b3,
                                                 const V& b4, const V& b5, const V& b6, V& o1,
                                                 V& o2, V& o3, V& o4) {
  const V t1 = b4 & b1;
  const V t2 = ~t1 & b6;
  const V t3 = b3 & b2;
  const V t4 = t2 ^ t3;
  const V t5 = ~b1;
  const V t6 = b4 & t5;
  const V t7 = b2 ^ t6;
  const V t8 = b6 | t5;
  const V t9 = ~b3 & t8;
  const V t10 = t7 ^ t9;
  const V t11 = b5 & t10;
  const V t12 = t4 ^ t11;
  const V t13 = ~b6 & b4;
  const V t14 = ~t13 & b1;
  const V t15 = b3 & t14;
  const V t16 = t5 | t15;
  const V t17 = b1 | b4;
  const V t18 = ~b5 & t17;
  const V t19 = t16 ^ t18;
  const V t20 = ~b2 & t19;
  const V t21 = t12 ^ t20;
  const V t22 = b3 ^ t5;
  const V t23 = b1 ^ t20;
  const V t24 = b6 & t23;
  const V t25 = t22 ^ t24;
  const V t26 = b6 | t23;
  const V t27 = b1 & t12;
  const V t28 = ~t27 & t26;
  const V t29 = b5 & t28;
  const V t30 = t25 ^ t29;
  const V t31 = ~t14;
  const V t32 = t21 | t22;
  const V t33 = ~b2 & t32;
  const V t34 = t31 ^ t33;
  const V t35 = ~t26;
  const V t36 = b5 & t35;
  const V t37 = t34 ^ t36;
  const V t38 = b4 & t37;
  const V t39 = t30 ^ t38;
  const V t40 = b3 ^ t14;
  const V t41 = t10 ^ t27;
  const V t42 = b5 & t41;
  const V t43 = t40 ^ t42;
  const V t44 = t18 | t37;
  const V t45 = ~t15 & t29;
  const V t46 = b4 & t45;
  const V t47 = t44 ^ t46;
  const V t48 = ~t6 & t12;
  const V t49 = ~b3 & t48;
  const V t50 = ~t49 & t47;
  const V t51 = b2 & t50;
  const V t52 = t43 ^ t51;
  const V t53 = ~b1 & t1;
  const V t54 = t3 ^ t37;
  const V t55 = ~b5 & t26;
  const V t56 = t54 ^ t55;
  const V t57 = b4 & t56;
  const V t58 = t53 | t57;
  const V t59 = b2 | t12;
  const V t60 = ~b3 & t59;
  const V t61 = t23 ^ t60;
  const V t62 = ~b6 & t52;
  const V t63 = t4 ^ t62;
  const V t64 = ~b5 & t63;
  const V t65 = t61 ^ t64;
  const V t66 = ~b4 & t65;
  const V t67 = t58 | t66;
  o1 ^= t39;
  o2 ^= t21;
  o3 ^= t52;
  o4 ^= t67;
}

// The truth table of output bit `bit` (0 most significant) of S-box `box`
// over its 64 inputs, b1..b6 read as a six-bit number, b1 most significant.
constexpr uint64_t SBoxTruthTable(int box, int bit) {
  uint64_t table = 0;
  for (int x = 0; x < 64; ++x) {
    const int row = ((x >> 4) & 2) | (x & 1);
    const int column = (x >> 1) & 15;
    if ((kSBoxes[box][row][column] >> (3 - bit)) & 1) table |= uint64_t{1} << x;
  }
  return table;
}

template <int kBox, class V>
[[gnu::always_inline]] constexpr void SBoxLogic(const V& b1, const V& b2, const V& b3,
                                                const V& b4, const V& b5, const V& b6, V& o1,
                                                V& o2, V& o3, V& o4) {
  if constexpr (kBox == 0) SBoxLogic1(b1, b2, b3, b4, b5, b6, o1, o2, o3, o4);
  if constexpr (kBox == 1) SBoxLogic2(b1, b2, b3, b4, b5, b6, o1, o2, o3, o4);
  if constexpr (kBox == 2) SBoxLogic3(b1, b2, b3, b4, b5, b6, o1, o2, o3, o4);
  if constexpr (kBox == 3) SBoxLogic4(b1, b2, b3, b4, b5, b6, o1, o2, o3, o4);
  if constexpr (kBox == 4) SBoxLogic5(b1, b2, b3, b4, b5, b6, o1, o2, o3, o4);
  if constexpr (kBox == 5) SBoxLogic6(b1, b2, b3, b4, b5, b6, o1, o2, o3, o4);
  if constexpr (kBox == 6) SBoxLogic7(b1, b2, b3, b4, b5, b6, o1, o2, o3, o4);
  if constexpr (kBox == 7) SBoxLogic8(b1, b2, b3, b4, b5, b6, o1, o2, o3, o4);
}

// Runs the logic of one box on the truth tables of its inputs: what comes
// out must be the truth tables of its outputs.
template <int kBox>
constexpr bool SBoxLogicMatchesTable() {
  uint64_t in[6] = {};
  for (int x = 0; x < 64; ++x) {
    for (int i = 0; i < 6; ++i) {
      if ((x >> (5 - i)) & 1) in[i] |= uint64_t{1} << x;
    }
  }
  uint64_t out[4] = {};
  SBoxLogic<kBox>(in[0], in[1], in[2], in[3], in[4], in[5], out[0], out[1], out[2], out[3]);
  for (int bit = 0; bit < 4; ++bit) {
    if (out[bit] != SBoxTruthTable(kBox, bit)) return false;
  }
  return true;
}
static_assert(SBoxLogicMatchesTable<0>() && SBoxLogicMatchesTable<1>() &&
              SBoxLogicMatchesTable<2>() && SBoxLogicMatchesTable<3>() &&
              SBoxLogicMatchesTable<4>() && SBoxLogicMatchesTable<5>() &&
              SBoxLogicMatchesTable<6>() && SBoxLogicMatchesTable<7>());

#ifdef VERNALIA_DES_AVX2

// Six-bit group j of a packed round key, b1 most significant.
inline uint32_t KeyGroup(const uint32_t key[2], int j) {
  return (key[j & 1] >> (24 - 8 * (j / 2))) & 63;
}

// Input k (0 for b1) of S-box `box`: bit 4 box + k - 1 of the half, 0 the
// most significant, wrapping round (the expansion E).
constexpr int BoxInput(int box, int k) { return (4 * box + 31 + k) % 32; }

// Where P sends output bit k (0 most significant) of S-box `box`.
constexpr int BoxOutput(int box, int k) {
  for (int i = 0; i < 32; ++i) {
    if (kPermutationP[i] == 4 * box + k + 1) return i;
  }
  return -1;
}

// A batch keeps 64 state bits in order: 0..31 the left half, 32..63 the
// right, most significant first. Bit p of a block's little-endian load is
// bit p % 8 of its byte p / 8.
struct SliceMaps {
  uint8_t stateFromMemory[64];  // state bit s comes from memory bit [s]
  uint8_t memoryFromState[64];  // memory bit p of the result is state bit [p]
};

// Place of memory bit p in the block as a big-endian number (0 the least
// significant); the same formula maps back.
constexpr int MemoryBitToBlockBit(int p) { return 8 * (7 - p / 8) + p % 8; }

constexpr int LowestSetBit(uint64_t x) {
  int n = 0;
  while (!(x & 1)) {
    x >>= 1;
    ++n;
  }
  return n;
}

constexpr SliceMaps MakeSliceMaps(bool reversed) {
  SliceMaps maps{};
  for (int bit = 0; bit < 64; ++bit) {
    // IP takes block bit `bit` to place `to` of its result, whose high half
    // is the left one.
    const int to = LowestSetBit(InitialPermutationOf(uint64_t{1} << bit, reversed));
    maps.stateFromMemory[63 - to] = static_cast<uint8_t>(MemoryBitToBlockBit(bit));
    // IP^-1 reads the right half in its high bits, then the left one, and
    // takes place `bit` of that to place `lands` of the plaintext.
    const int lands = LowestSetBit(FinalPermutationOf(uint64_t{1} << bit, reversed));
    const int state = bit >= 32 ? 32 + (63 - bit) : 31 - bit;
    maps.memoryFromState[MemoryBitToBlockBit(lands)] = static_cast<uint8_t>(state);
  }
  return maps;
}

constexpr SliceMaps kSliceMaps[2] = {MakeSliceMaps(false), MakeSliceMaps(true)};

constexpr size_t kBatchBlocks = 256;

// A rest of at least this many blocks goes through a whole batch, padded;
// fewer go through the tables, which is cheaper for them.
constexpr size_t kMinPaddedBatch = 56;

using Vec = __m256i;

// Bits whose place has bit `shift` clear: the low half of each 2 * shift.
constexpr uint64_t TransposeMask(int shift) {
  uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) {
    if (!(i & shift)) mask |= uint64_t{1} << i;
  }
  return mask;
}

template <int kShift>
[[gnu::target("avx2"), gnu::always_inline]] inline void TransposeStage(Vec* v) {
  const Vec mask = _mm256_set1_epi64x(static_cast<long long>(TransposeMask(kShift)));
  for (int j = 0; j < 64; ++j) {
    if (j & kShift) continue;
    const Vec t = (_mm256_srli_epi64(v[j], kShift) ^ v[j + kShift]) & mask;
    v[j + kShift] ^= t;
    v[j] ^= _mm256_slli_epi64(t, kShift);
  }
}

// In each 64-bit lane, transposes the 64 x 64 bit matrix whose row j is that
// lane of v[j]: afterwards bit j of v[p] is what bit p of v[j] was. Each
// stage exchanges the blocks off the diagonal, halving their size.
[[gnu::target("avx2")]] void TransposeLanes(Vec* v) {
  TransposeStage<32>(v);
  TransposeStage<16>(v);
  TransposeStage<8>(v);
  TransposeStage<4>(v);
  TransposeStage<2>(v);
  TransposeStage<1>(v);
}

template <int kBox>
[[gnu::target("avx2"), gnu::always_inline]] inline void BoxAvx2(Vec* target, const Vec* source,
                                                                const uint32_t* keyMasks) {
  const uint32_t* k = keyMasks + 6 * kBox;
  const Vec b1 = source[BoxInput(kBox, 0)] ^ _mm256_set1_epi32(static_cast<int>(k[0]));
  const Vec b2 = source[BoxInput(kBox, 1)] ^ _mm256_set1_epi32(static_cast<int>(k[1]));
  const Vec b3 = source[BoxInput(kBox, 2)] ^ _mm256_set1_epi32(static_cast<int>(k[2]));
  const Vec b4 = source[BoxInput(kBox, 3)] ^ _mm256_set1_epi32(static_cast<int>(k[3]));
  const Vec b5 = source[BoxInput(kBox, 4)] ^ _mm256_set1_epi32(static_cast<int>(k[4]));
  const Vec b6 = source[BoxInput(kBox, 5)] ^ _mm256_set1_epi32(static_cast<int>(k[5]));
  SBoxLogic<kBox>(b1, b2, b3, b4, b5, b6, target[BoxOutput(kBox, 0)], target[BoxOutput(kBox, 1)],
                  target[BoxOutput(kBox, 2)], target[BoxOutput(kBox, 3)]);
}

// target ^= f(source) for all 256 blocks; keyMasks holds the 48 key bits
// of the round, each as all zeros or all ones.
[[gnu::target("avx2")]] void RoundAvx2(Vec* target, const Vec* source, const uint32_t* keyMasks) {
  BoxAvx2<0>(target, source, keyMasks);
  BoxAvx2<1>(target, source, keyMasks);
  BoxAvx2<2>(target, source, keyMasks);
  BoxAvx2<3>(target, source, keyMasks);
  BoxAvx2<4>(target, source, keyMasks);
  BoxAvx2<5>(target, source, keyMasks);
  BoxAvx2<6>(target, source, keyMasks);
  BoxAvx2<7>(target, source, keyMasks);
}

// Deciphers 256 blocks (2048 bytes) in chaining mode. `chainBytes` is cipher
// block -1 as a little-endian load. In place works: the results are stored
// from the last vector down, each after the cipher blocks it needs were
// read.
[[gnu::target("avx2")]] void DecipherBatchAvx2(const uint32_t (*keyMasks)[48],
                                               const SliceMaps& maps, const uint8_t* in,
                                               uint8_t* out, uint64_t chainBytes) {
  Vec bits[64];
  Vec state[64];
  for (int j = 0; j < 64; ++j) {
    bits[j] = _mm256_loadu_si256(reinterpret_cast<const Vec*>(in + 32 * j));
  }
  TransposeLanes(bits);
  for (int s = 0; s < 64; ++s) state[s] = bits[maps.stateFromMemory[s]];
  for (int i = 0; i < 16; i += 2) {
    RoundAvx2(state, state + 32, keyMasks[15 - i]);
    RoundAvx2(state + 32, state, keyMasks[14 - i]);
  }
  for (int p = 0; p < 64; ++p) bits[p] = state[maps.memoryFromState[p]];
  TransposeLanes(bits);
  for (int j = 63; j > 0; --j) {
    const Vec previous = _mm256_loadu_si256(reinterpret_cast<const Vec*>(in + 32 * j - 8));
    _mm256_storeu_si256(reinterpret_cast<Vec*>(out + 32 * j), bits[j] ^ previous);
  }
  long long first[3];
  std::memcpy(first, in, sizeof first);
  const Vec previous =
      _mm256_set_epi64x(first[2], first[1], first[0], static_cast<long long>(chainBytes));
  _mm256_storeu_si256(reinterpret_cast<Vec*>(out), bits[0] ^ previous);
}

#endif  // VERNALIA_DES_AVX2

// Permutes bits as the key schedule's tables say: output bit i of `outBits`
// is input bit table[i] of `inBits` (1 the most significant).
uint64_t PermuteBits(uint64_t in, int inBits, const uint8_t* table, int outBits) {
  uint64_t out = 0;
  for (int i = 0; i < outBits; ++i) out = (out << 1) | ((in >> (inBits - table[i])) & 1);
  return out;
}

}  // namespace

bool DesPathAvailable(DesPath path) {
  if (path != DesPath::Avx2) return true;
#ifdef VERNALIA_DES_AVX2
  static const bool hasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return hasAvx2;
#else
  return false;
#endif
}

uint64_t DesInitialPermutation(uint64_t block, DesHalves halves) {
  return InitialPermutationOf(block, halves == DesHalves::Reversed);
}

uint64_t DesFinalPermutation(uint64_t block, DesHalves halves) {
  return FinalPermutationOf(block, halves == DesHalves::Reversed);
}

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
  const bool reversed = halves_ == DesHalves::Reversed;
  uint64_t x = InitialPermutationOf(block, reversed);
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
  return FinalPermutationOf((uint64_t{right} << 32) | left, reversed);
}

uint64_t Des::Encipher(uint64_t block) const { return Run<false>(block); }
uint64_t Des::Decipher(uint64_t block) const { return Run<true>(block); }

uint64_t Des::EncipherChained(const uint8_t* in, uint8_t* out, size_t count,
                              uint64_t chain) const {
  // IP is linear and undoes IP^-1, so IP(plain ^ previous cipher block) is
  // IP(plain) ^ the previous block's last round output. Chaining on that
  // keeps both permutations off the path from one block to the next: only
  // the rounds wait for the block before.
  // The next block's IP is taken one block ahead, so that it comes early
  // enough for the processor to work on it during the rounds.
  const bool reversed = halves_ == DesHalves::Reversed;
  uint64_t previous = InitialPermutationOf(chain, reversed);
  uint64_t next = count ? InitialPermutationOf(LoadBlock(in), reversed) : 0;
  for (size_t i = 0; i < count; ++i) {
    const uint64_t x = next ^ previous;
    if (i + 1 < count) next = InitialPermutationOf(LoadBlock(in + 8 * (i + 1)), reversed);
    uint32_t left = static_cast<uint32_t>(x >> 32);
    uint32_t right = static_cast<uint32_t>(x);
    for (int round = 0; round < 16; round += 2) {
      left ^= RoundFunction(right, roundKeys_[round]);
      right ^= RoundFunction(left, roundKeys_[round + 1]);
    }
    previous = (uint64_t{right} << 32) | left;
    chain = FinalPermutationOf(previous, reversed);
    StoreBlock(chain, out + 8 * i);
  }
  return chain;
}

uint64_t Des::DecipherChained(const uint8_t* in, uint8_t* out, size_t count, uint64_t chain,
                              DesPath path) const {
  if (path == DesPath::Best || !DesPathAvailable(path)) {
    path = DesPathAvailable(DesPath::Avx2) ? DesPath::Avx2 : DesPath::Interleaved;
  }
  const bool reversed = halves_ == DesHalves::Reversed;
  size_t done = 0;

  if (path == DesPath::Single) {
    for (; done < count; ++done) {
      const uint64_t enciphered = LoadBlock(in + 8 * done);
      StoreBlock(Decipher(enciphered) ^ chain, out + 8 * done);
      chain = enciphered;
    }
    return chain;
  }

#ifdef VERNALIA_DES_AVX2
  if (path == DesPath::Avx2 && count >= kMinPaddedBatch) {
    // Every key bit as a whole vector's worth of zeros or ones, rounds in
    // the order the key schedule made them.
    uint32_t keyMasks[16][48];
    for (int round = 0; round < 16; ++round) {
      for (int box = 0; box < 8; ++box) {
        const uint32_t group = KeyGroup(roundKeys_[round], box);
        for (int k = 0; k < 6; ++k) {
          keyMasks[round][6 * box + k] = ((group >> (5 - k)) & 1) ? ~uint32_t{0} : 0;
        }
      }
    }
    const SliceMaps& maps = kSliceMaps[reversed ? 1 : 0];
    for (; count - done >= kBatchBlocks; done += kBatchBlocks) {
      // Read before the batch may overwrite it in place.
      const uint64_t last = LoadBlock(in + 8 * (done + kBatchBlocks - 1));
      DecipherBatchAvx2(keyMasks, maps, in + 8 * done, out + 8 * done, ByteSwap(chain));
      chain = last;
    }
    const size_t rest = count - done;
    if (rest >= kMinPaddedBatch) {
      alignas(32) uint8_t batch[kBatchBlocks * 8] = {};
      std::memcpy(batch, in + 8 * done, 8 * rest);
      const uint64_t last = LoadBlock(batch + 8 * (rest - 1));
      DecipherBatchAvx2(keyMasks, maps, batch, batch, ByteSwap(chain));
      std::memcpy(out + 8 * done, batch, 8 * rest);
      chain = last;
      done = count;
    }
  }
#endif

  // Four at a time through the tables, then the last few one by one.
  for (; count - done >= 4; done += 4) {
    uint64_t enciphered[4], blocks[4];
    for (int b = 0; b < 4; ++b) blocks[b] = enciphered[b] = LoadBlock(in + 8 * (done + b));
    DecipherSideBySide<4>(roundKeys_, reversed, blocks);
    StoreBlock(blocks[0] ^ chain, out + 8 * done);
    for (int b = 1; b < 4; ++b) StoreBlock(blocks[b] ^ enciphered[b - 1], out + 8 * (done + b));
    chain = enciphered[3];
  }
  for (; done < count; ++done) {
    const uint64_t enciphered = LoadBlock(in + 8 * done);
    StoreBlock(Decipher(enciphered) ^ chain, out + 8 * done);
    chain = enciphered;
  }
  return chain;
}

}  // namespace store
