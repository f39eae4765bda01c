// The block cipher, the padded chaining, the checksum and the enciphered
// file checks, down to the bytes existing files were written with.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "store/crc32.h"
#include "store/des.h"
#include "store/enciphered.h"
#include "store/files.h"
#include "store/keys.h"

namespace store {
namespace {

namespace fs = std::filesystem;

// Points into the string without copying it, so the string must outlive the span. A temporary made
// from a literal lasts just to the end of the calling expression.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// mt19937 gives the same draws for a seed on each platform, so a failing case can be repeated from
// its seed. Each character keeps the low eight bits of one draw.
std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// ---------------------------------------------------------------------------
// The block cipher

TEST(Des, ZeroKeyZeroBlockKnownAnswers) {
  EXPECT_EQ(Des(std::string(8, '\0'), DesHalves::Reversed).Encipher(0), 0x329A716B434EC8DAull);
  EXPECT_EQ(Des(std::string(8, '\0'), DesHalves::Standard).Encipher(0), 0x8CA64DE9C1B123A7ull);
}

TEST(Des, ClassicVectorThroughTheStandardForm) {
  const std::string key = "\x13\x34\x57\x79\x9B\xBC\xDF\xF1";
  Des des(key, DesHalves::Standard);
  EXPECT_EQ(des.Encipher(0x0123456789ABCDEFull), 0x85E813540F0AB405ull);
  EXPECT_EQ(des.Decipher(0x85E813540F0AB405ull), 0x0123456789ABCDEFull);
}

uint64_t OpenSslEncipher(const std::string& key, uint64_t block) {
  DES_cblock keyBlock, in, out;
  std::memcpy(keyBlock, key.data(), 8);
  StoreBlock(block, in);
  DES_key_schedule schedule;
  // The unchecked call skips the tests for parity and weak keys. Random key bytes mostly fail the
  // parity test, though parity bits do not affect the result.
  DES_set_key_unchecked(&keyBlock, &schedule);
  DES_ecb_encrypt(&in, &out, &schedule, DES_ENCRYPT);
  return LoadBlock(out);
}

TEST(Des, StandardFormMatchesOpenSsl) {
  std::mt19937_64 gen(7);
  for (int i = 0; i < 2000; ++i) {
    const std::string key = RandomBytes(8, static_cast<uint32_t>(i));
    const uint64_t block = gen();
    Des des(key, DesHalves::Standard);
    const uint64_t enciphered = des.Encipher(block);
    ASSERT_EQ(enciphered, OpenSslEncipher(key, block)) << "case " << i;
    ASSERT_EQ(des.Decipher(enciphered), block);
  }
}

// The variant differs from DES only inside IP ... IP^-1, so it equals the
// standard cipher conjugated by T = IP^-1 . reverse-half-bytes . IP, a
// relation that can be checked against an independent DES.
uint64_t ApplyT(uint64_t x) {
  // Entries count bits from 1 at the most significant end. The first entry, 58, means that the
  // input bit found at x >> 6 becomes the top bit of the output.
  static const int kIp[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                              62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                              57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                              61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
  auto bit = [](uint64_t v, int n) { return (v >> (64 - n)) & 1; };  // n: 1 = most significant
  uint64_t ip = 0;
  for (int i = 0; i < 64; ++i) ip = (ip << 1) | bit(x, kIp[i]);
  uint64_t reversed = 0;
  for (int byte = 0; byte < 8; ++byte) {
    // Bytes 0 to 3 take bytes 3 to 0, and bytes 4 to 7 take bytes 7 to 4, so the reversal stays
    // inside each half: 0x0011223344556677 becomes 0x3322110077665544.
    int source = byte < 4 ? 3 - byte : 11 - byte;
    reversed |= ((ip >> (56 - 8 * source)) & 0xFF) << (56 - 8 * byte);
  }
  uint64_t out = 0;  // IP^-1: input bit kIp[i] comes from output bit i + 1
  // For i = 0 the top bit of reversed goes to position 64 - 58 = 6, the place from which the first
  // loop fetched it.
  for (int i = 0; i < 64; ++i) out |= bit(reversed, i + 1) << (64 - kIp[i]);
  return out;
}

// Reversing the bytes of a half twice gives it back, so T is its own inverse and the same function
// serves on both sides of the cipher.
TEST(Des, VariantIsTheStandardCipherWithHalvesReversed) {
  std::mt19937_64 gen(11);
  for (int i = 0; i < 500; ++i) {
    const std::string key = RandomBytes(8, static_cast<uint32_t>(1000 + i));
    const uint64_t block = gen();
    // The inner ApplyT makes OpenSSL's IP yield halves that are already reversed, as the variant
    // has them before its rounds. The outer one undoes OpenSSL's IP^-1, reverses the halves and
    // applies IP^-1 again, which is how the variant ends.
    ASSERT_EQ(Des(key, DesHalves::Reversed).Encipher(block),
              ApplyT(OpenSslEncipher(key, ApplyT(block))))
        << "case " << i;
  }
}

TEST(Des, OnlyTheFirstEightKeyBytesCount) {
  const uint64_t block = 0x0011223344556677ull;
  EXPECT_EQ(Des(kConfigKey, DesHalves::Reversed).Encipher(block),
            Des("Tox847Le", DesHalves::Reversed).Encipher(block));
  // Parity bits take no part either.
  EXPECT_EQ(Des("Tox847Le", DesHalves::Reversed).Encipher(block),
            Des("Unx946Md", DesHalves::Reversed).Encipher(block));
  // T is 0x54 and V is 0x56. They differ in 0x02, the lowest bit of a byte that takes part in the
  // key, whereas T and U (0x55) in the pair above differ in the parity bit 0x01.
  EXPECT_NE(Des("Tox847Le", DesHalves::Reversed).Encipher(block),
            Des("Vox847Le", DesHalves::Reversed).Encipher(block));
}

TEST(Des, ShortKeyIsCompletedWithZeroBytes) {
  EXPECT_EQ(Des("", DesHalves::Reversed).Encipher(0), 0x329A716B434EC8DAull);
  // The explicit length of 8 keeps the five NULs of the literal. Without it the string would end
  // after abc and the short key would be compared with itself.
  EXPECT_EQ(Des("abc", DesHalves::Reversed).Encipher(5),
            Des(std::string("abc\0\0\0\0\0", 8), DesHalves::Reversed).Encipher(5));
}

// IP as its table says, bit by bit, and the variant's byte reversal of the
// halves after it; IP^-1 is found by inverting IP on every single bit.
uint64_t TableInitialPermutation(uint64_t x, DesHalves halves) {
  static const int kIp[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                              62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                              57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                              61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
  uint64_t out = 0;
  for (int i = 0; i < 64; ++i) out = (out << 1) | ((x >> (64 - kIp[i])) & 1);
  if (halves == DesHalves::Standard) return out;
  uint64_t reversed = 0;
  for (int byte = 0; byte < 8; ++byte) {
    int source = byte < 4 ? 3 - byte : 11 - byte;
    reversed |= ((out >> (56 - 8 * source)) & 0xFF) << (56 - 8 * byte);
  }
  return reversed;
}

// Finds the inverse by probing: each lone bit i is sent forward, and if x has a one where it
// lands, bit i of the result is set. In the standard form 1 << 6 lands on 1 << 63, so the top bit
// of x sets bit 6 of the result. This works because a permutation sends one bit to exactly one
// place.
uint64_t TableFinalPermutation(uint64_t x, DesHalves halves) {
  uint64_t out = 0;
  for (int i = 0; i < 64; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if (x & TableInitialPermutation(bit, halves)) out |= bit;
  }
  return out;
}

TEST(Des, PermutationsMatchTheBitTables) {
  std::mt19937_64 gen(5);
  for (DesHalves halves : {DesHalves::Standard, DesHalves::Reversed}) {
    for (int i = 0; i < 64 + 200; ++i) {
      // The first 64 inputs have a single bit set and test each position by itself. The 200 random
      // words after them test that bits moved together do not disturb each other.
      const uint64_t x = i < 64 ? uint64_t{1} << i : gen();
      ASSERT_EQ(DesInitialPermutation(x, halves), TableInitialPermutation(x, halves)) << i;
      ASSERT_EQ(DesFinalPermutation(x, halves), TableFinalPermutation(x, halves)) << i;
      ASSERT_EQ(DesFinalPermutation(DesInitialPermutation(x, halves), halves), x) << i;
    }
  }
}

// ---------------------------------------------------------------------------
// Many blocks at once

constexpr DesPath kFastPaths[] = {DesPath::Best, DesPath::Interleaved, DesPath::Avx2};

const char* PathName(DesPath path) {
  switch (path) {
    case DesPath::Best:
      return "best";
    case DesPath::Single:
      return "single";
    case DesPath::Interleaved:
      return "interleaved";
    case DesPath::Avx2:
      return "avx2";
  }
  return "?";
}

std::vector<uint8_t> RandomBlocks(size_t blocks, uint32_t seed) {
  const std::string s = RandomBytes(8 * blocks, seed);
  return {s.begin(), s.end()};
}

// Counts around the widths of the paths (4 and 256 blocks, and the least
// rest worth a padded batch), so that every way of splitting a run into
// groups, padded batches and single blocks is met.
constexpr size_t kBlockCounts[] = {0,   1,   2,   3,   4,   5,   7,   31,  47,  48,  49,  55,
                                   56,  57,  63,  64,  65,  255, 256, 257, 259, 300, 303, 311,
                                   312, 313, 511, 512, 513, 560, 767, 1000, 1031};

TEST(DesPaths, EveryPathGivesTheBytesOfOneBlockAtATime) {
  if (!DesPathAvailable(DesPath::Avx2)) {
    // Still checked: an unavailable path falls back to another.
    RecordProperty("avx2", "not available on this processor");
  }
  uint32_t seed = 100;
  for (DesHalves halves : {DesHalves::Reversed, DesHalves::Standard}) {
    for (size_t count : kBlockCounts) {
      ++seed;
      const Des des(RandomBytes(8, seed), halves);
      const std::vector<uint8_t> in = RandomBlocks(count, seed);
      const uint64_t chain = std::mt19937_64(seed)();
      std::vector<uint8_t> expected(in.size());
      // The one-block path supplies the reference for the others;
      // TheSingleBlockPathIsPlainChaining checks that path against a loop over Decipher.
      const uint64_t expectedChain =
          des.DecipherChained(in.data(), expected.data(), count, chain, DesPath::Single);
      // The returned chain is the last enciphered block that was read, so a caller can go on with
      // the next piece of a longer run. With no blocks the chain comes back unchanged.
      EXPECT_EQ(expectedChain, count ? LoadBlock(&in[8 * (count - 1)]) : chain);
      for (DesPath path : kFastPaths) {
        SCOPED_TRACE(testing::Message() << PathName(path) << ", " << count << " blocks");
        // Filled with 0xEE rather than zeros, so that blocks a path leaves unwritten stand out
        // against the expected bytes.
        std::vector<uint8_t> out(in.size(), 0xEE);
        EXPECT_EQ(des.DecipherChained(in.data(), out.data(), count, chain, path), expectedChain);
        EXPECT_EQ(out, expected);
        // Output on top of input is the harder case: block i needs enciphered block i - 1 for its
        // XOR, and that may be overwritten by then unless the path kept a copy.
        std::vector<uint8_t> inPlace = in;
        EXPECT_EQ(des.DecipherChained(inPlace.data(), inPlace.data(), count, chain, path),
                  expectedChain);
        EXPECT_EQ(inPlace, expected);
      }
    }
  }
}

TEST(DesPaths, TheSingleBlockPathIsPlainChaining) {
  const Des des(kClipImageKey, DesHalves::Reversed);
  const std::vector<uint8_t> in = RandomBlocks(9, 8);
  std::vector<uint8_t> out(in.size());
  des.DecipherChained(in.data(), out.data(), 9, 0x0123456789ABCDEFull, DesPath::Single);
  uint64_t previous = 0x0123456789ABCDEFull;
  for (size_t i = 0; i < 9; ++i) {
    // The XOR comes after deciphering and uses the enciphered block before this one, or the
    // starting chain for the first. That is why previous then takes the input block and not the
    // result.
    EXPECT_EQ(LoadBlock(&out[8 * i]), des.Decipher(LoadBlock(&in[8 * i])) ^ previous);
    previous = LoadBlock(&in[8 * i]);
  }
}

TEST(DesPaths, StandardFormMatchesOpenSslChaining) {
  for (size_t count : {1u, 6u, 256u, 300u, 777u}) {
    const std::string key = RandomBytes(8, static_cast<uint32_t>(count));
    const std::vector<uint8_t> in = RandomBlocks(count, static_cast<uint32_t>(count) + 1);
    DES_cblock keyBlock, iv;
    std::memcpy(keyBlock, key.data(), 8);
    const std::string ivBytes = RandomBytes(8, static_cast<uint32_t>(count) + 2);
    std::memcpy(iv, ivBytes.data(), 8);
    // Taken before the OpenSSL call, because DES_ncbc_encrypt writes the last enciphered block
    // back into iv. Read afterwards, it would give the wrong starting chain.
    const uint64_t chain = LoadBlock(iv);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&keyBlock, &schedule);
    std::vector<uint8_t> expected(in.size());
    DES_ncbc_encrypt(in.data(), expected.data(), static_cast<long>(in.size()), &schedule, &iv,
                     DES_DECRYPT);
    const Des des(key, DesHalves::Standard);
    for (DesPath path : kFastPaths) {
      std::vector<uint8_t> out(in.size());
      des.DecipherChained(in.data(), out.data(), count, chain, path);
      EXPECT_EQ(out, expected) << PathName(path) << ", " << count << " blocks";
    }
  }
}

TEST(DesPaths, EncipheringChainsBlockByBlock) {
  for (DesHalves halves : {DesHalves::Reversed, DesHalves::Standard}) {
    for (size_t count : {0u, 1u, 2u, 9u, 300u}) {
      const Des des(RandomBytes(8, static_cast<uint32_t>(count) + 40), halves);
      const std::vector<uint8_t> in = RandomBlocks(count, static_cast<uint32_t>(count) + 41);
      const uint64_t chain = 0x0F1E2D3C4B5A6978ull;
      std::vector<uint8_t> expected(in.size());
      uint64_t previous = chain;
      for (size_t i = 0; i < count; ++i) {
        // A block cannot start until the enciphered block before it is finished. Deciphering has
        // no such dependence, which is what lets it work on many blocks at once.
        previous = des.Encipher(LoadBlock(&in[8 * i]) ^ previous);
        StoreBlock(previous, &expected[8 * i]);
      }
      std::vector<uint8_t> out(in.size());
      EXPECT_EQ(des.EncipherChained(in.data(), out.data(), count, chain), previous);
      EXPECT_EQ(out, expected) << count;
      std::vector<uint8_t> inPlace = in;
      des.EncipherChained(inPlace.data(), inPlace.data(), count, chain);
      EXPECT_EQ(inPlace, expected) << count;
      // And back through every deciphering path.
      for (DesPath path : kFastPaths) {
        std::vector<uint8_t> back(in.size());
        des.DecipherChained(out.data(), back.data(), count, chain, path);
        EXPECT_EQ(back, in) << PathName(path) << ", " << count << " blocks";
      }
    }
  }
}

TEST(DesPaths, StandardEncipheringMatchesOpenSslChaining) {
  const std::string key = RandomBytes(8, 77);
  const std::vector<uint8_t> in = RandomBlocks(100, 78);
  DES_cblock keyBlock, iv = {1, 2, 3, 4, 5, 6, 7, 8};
  std::memcpy(keyBlock, key.data(), 8);
  const uint64_t chain = LoadBlock(iv);
  DES_key_schedule schedule;
  DES_set_key_unchecked(&keyBlock, &schedule);
  std::vector<uint8_t> expected(in.size());
  DES_ncbc_encrypt(in.data(), expected.data(), static_cast<long>(in.size()), &schedule, &iv,
                   DES_ENCRYPT);
  std::vector<uint8_t> out(in.size());
  Des(key, DesHalves::Standard).EncipherChained(in.data(), out.data(), 100, chain);
  EXPECT_EQ(out, expected);
}

TEST(DesPaths, WrongKeyBitsShowInEveryPath) {
  // Each of the 56 key bits that take part must change what comes out.
  const std::vector<uint8_t> in = RandomBlocks(300, 9);
  const std::string key = RandomBytes(8, 10);
  for (DesPath path : kFastPaths) {
    std::vector<uint8_t> reference(in.size());
    Des(key, DesHalves::Reversed).DecipherChained(in.data(), reference.data(), 300, 0, path);
    for (int bit = 0; bit < 64; ++bit) {
      if (bit % 8 == 7) continue;  // parity bits
      std::string other = key;
      // Bit 10, for example, is in byte 10 / 8 = 1 with the mask 0x80 >> 2 = 0x20. Counting starts
      // at the most significant bit of a byte, so the skipped remainder 7 is the mask 0x01.
      other[bit / 8] = static_cast<char>(other[bit / 8] ^ (0x80 >> (bit % 8)));
      std::vector<uint8_t> out(in.size());
      Des(other, DesHalves::Reversed).DecipherChained(in.data(), out.data(), 300, 0, path);
      ASSERT_NE(out, reference) << PathName(path) << ", key bit " << bit;
    }
  }
}

// ---------------------------------------------------------------------------
// The checksum

TEST(Crc32, CatalogueCheckValue) {
  // The value belongs to the CRC-32 that shifts out the most significant bit first, as bzip2 has
  // it. The reflected form used by zlib gives 0xCBF43926 for the same digits.
  EXPECT_EQ(Crc32(Bytes("123456789")), 0xFC891918u);
  // FourZeroBytesReadAsEmptyText relies on this zero, since there the four bytes are the checksum
  // of an empty text.
  EXPECT_EQ(Crc32({}), 0u);
}

TEST(Crc32, OtherPolynomialUsesTheSameSteps) {
  // With the game's polynomial passed explicitly the result is the same;
  // another polynomial gives another value.
  EXPECT_EQ(Crc32(Bytes("123456789"), 0x04C11DB7u), 0xFC891918u);
  EXPECT_NE(Crc32(Bytes("123456789"), 0x1EDC6F41u), 0xFC891918u);
}

// ---------------------------------------------------------------------------
// Padded chaining

struct PaddingCase {
  size_t n;
  // n rounded down to a multiple of eight, plus eight: 15 gives 8 + 8 = 16, and 8 gives 16 as
  // well, since a text of whole blocks still gets one more block.
  size_t padded;
  // n % 8, the count of text bytes in the last block. It sits in the lowest byte of that block
  // once deciphered, so 9 bytes of text give 1.
  uint8_t lengthByte;
};

class Padding : public testing::TestWithParam<PaddingCase> {};

TEST_P(Padding, LengthAndLengthByte) {
  const PaddingCase c = GetParam();
  const std::string plain = RandomBytes(c.n, 3);
  std::vector<uint8_t> enciphered(64);
  ASSERT_EQ(EncipherBuffer(Bytes(plain), enciphered, kSettingsKey), c.padded);

  // Undo the chaining by hand to see the padded block sequence itself.
  Des des(kSettingsKey, DesHalves::Reversed);
  const size_t last = c.padded - 8;
  // A single block has none before it and the chaining starts from zero, so there is nothing to
  // XOR out of it.
  const uint64_t previous = last == 0 ? 0 : LoadBlock(&enciphered[last - 8]);
  const uint64_t block = des.Decipher(LoadBlock(&enciphered[last])) ^ previous;
  EXPECT_EQ(block & 0xFF, c.lengthByte);

  std::vector<uint8_t> out(64);
  // The result is the length of the text, not of the room used: for the last case it is 16 - 8 + 7
  // = 15.
  ASSERT_EQ(DecipherBuffer({enciphered.data(), c.padded}, out, kSettingsKey),
            static_cast<int64_t>(c.n));
  EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(c.n)), plain);
}

INSTANTIATE_TEST_SUITE_P(Store, Padding,
                         testing::Values(PaddingCase{0, 8, 0}, PaddingCase{8, 16, 0},
                                         PaddingCase{9, 16, 1}, PaddingCase{15, 16, 7}),
                         [](const testing::TestParamInfo<PaddingCase>& info) {
                           return "length" + std::to_string(info.param.n);
                         });

TEST(Chaining, EveryLengthComesBackExactly) {
  for (size_t n = 0; n <= 70; ++n) {
    const std::string plain = RandomBytes(n, static_cast<uint32_t>(n));
    std::vector<uint8_t> enciphered(n + 8);
    const size_t padded = EncipherBuffer(Bytes(plain), enciphered, kClipImageKey);
    ASSERT_EQ(padded, n - n % 8 + 8);
    std::vector<uint8_t> out(padded);
    ASSERT_EQ(DecipherBuffer({enciphered.data(), padded}, out, kClipImageKey),
              static_cast<int64_t>(n));
    ASSERT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(n)), plain) << n;
  }
}

TEST(Chaining, LongTextsComeBackExactly) {
  // Long enough for whole batches of the fast paths, with rests of every
  // kind after them.
  for (size_t n : {2040u, 2047u, 2048u, 2055u, 2400u, 4100u, 9000u, 20481u}) {
    // 2040 bytes become 256 blocks, one exact group for the widest path, and 2048 become 257, a
    // group and a single block over.
    const std::string plain = RandomBytes(n, static_cast<uint32_t>(n));
    std::vector<uint8_t> enciphered(n + 8);
    const size_t padded = EncipherBuffer(Bytes(plain), enciphered, kClipImageKey);
    std::vector<uint8_t> out(padded);
    ASSERT_EQ(DecipherBuffer({enciphered.data(), padded}, out, kClipImageKey),
              static_cast<int64_t>(n));
    ASSERT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(n)), plain) << n;
    // This passes the whole vector of n + 8 bytes, not just the padded part. For n = 2047 that is
    // 2055 bytes, of which DecipherBuffer takes the 2048 that form whole blocks and ignores the
    // last 7.
    ASSERT_EQ(DecipherBuffer(enciphered, enciphered, kClipImageKey), static_cast<int64_t>(n));
    ASSERT_EQ(std::string(enciphered.begin(), enciphered.begin() + static_cast<long>(n)), plain);
  }
}

TEST(Chaining, BlocksAreChained) {
  // Two equal plaintext blocks must not give equal cipher blocks.
  const std::string plain(16, 'A');
  std::vector<uint8_t> enciphered(24);
  EncipherBuffer(Bytes(plain), enciphered, kSettingsKey);
  EXPECT_NE(LoadBlock(&enciphered[0]), LoadBlock(&enciphered[8]));
  Des des(kSettingsKey, DesHalves::Reversed);
  // The chain starts at zero, so the first block comes out as if enciphered alone.
  EXPECT_EQ(LoadBlock(&enciphered[0]), des.Encipher(LoadBlock(Bytes(plain).data())));
}

TEST(Chaining, WorksInPlace) {
  const std::string plain = RandomBytes(21, 5);
  std::vector<uint8_t> buffer(plain.begin(), plain.end());
  // Done before the span is made, because growing the vector may move its storage and leave an
  // earlier span dangling.
  buffer.resize(24);
  std::span<const uint8_t> in(buffer.data(), plain.size());
  ASSERT_EQ(EncipherBuffer(in, buffer, kHelpKey), 24u);
  ASSERT_EQ(DecipherBuffer(buffer, buffer, kHelpKey), 21);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 21), plain);
}

TEST(Chaining, TooSmallOutputIsLeftAlone) {
  const std::string plain = RandomBytes(10, 1);
  std::vector<uint8_t> small(15, 0xAB);
  // The call returns the size it needs, 16 for ten bytes, even though it wrote nothing. A caller
  // has to compare the result with its buffer before using the contents.
  EXPECT_EQ(EncipherBuffer(Bytes(plain), small, kSettingsKey), 16u);
  EXPECT_EQ(small, std::vector<uint8_t>(15, 0xAB));

  std::vector<uint8_t> data(20, 1);
  // 20 bytes hold two whole blocks, so here the result is the room needed and not a text length.
  EXPECT_EQ(DecipherBuffer(data, small, kSettingsKey), 16);
  EXPECT_EQ(small, std::vector<uint8_t>(15, 0xAB));
  EXPECT_EQ(DecipherBuffer({data.data(), 7}, small, kSettingsKey), 0);  // no whole block
}

TEST(Chaining, FillerOfTheExtraBlockVaries) {
  const std::string plain = "12345678";
  std::vector<uint8_t> a(16), b(16);
  EncipherBuffer(Bytes(plain), a, kSettingsKey);
  EncipherBuffer(Bytes(plain), b, kSettingsKey);
  // The eight characters fill the first block, which therefore comes out the same. The second
  // block has no text, so its filler is what makes the two results differ.
  EXPECT_EQ(std::vector(a.begin(), a.begin() + 8), std::vector(b.begin(), b.begin() + 8));
  EXPECT_NE(a, b);
}

// Enciphers one block whose deciphered length byte is `lengthByte`.
std::vector<uint8_t> BlockWithLengthByte(uint8_t lengthByte) {
  std::vector<uint8_t> block(8);
  // Enciphering the block directly is enough, since the chain before a first block is zero and
  // changes nothing.
  StoreBlock(Des(kSettingsKey, DesHalves::Reversed).Encipher(0x4142434445464700ull | lengthByte),
             block.data());
  return block;
}

TEST(Chaining, LengthByteIsReadSigned) {
  std::vector<uint8_t> out(8);
  // For one block the result is 8 - 8 plus the byte read as signed, so 0x80 gives -128.
  // DecipherBuffer does not bound it: 127 comes back from an output of 8 bytes. Callers must check
  // the range before using it as a length.
  EXPECT_EQ(DecipherBuffer(BlockWithLengthByte(0x80), out, kSettingsKey), -128);
  EXPECT_EQ(DecipherBuffer(BlockWithLengthByte(0xFF), out, kSettingsKey), -1);
  EXPECT_EQ(DecipherBuffer(BlockWithLengthByte(0x7F), out, kSettingsKey), 127);
}

// ---------------------------------------------------------------------------
// Enciphered files

std::string CrcBytes(const std::string& plain) {
  const uint32_t crc = Crc32(Bytes(plain));
  std::string s(4, '\0');
  // Lowest byte first, the order in which the checksum ends a file: 0xFC891918 becomes 18 19 89
  // FC.
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(crc >> (8 * i));
  return s;
}

class EncipheredFile : public testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("VERNALIA_TEST_TMP");
    dir_ = fs::path(base ? base : fs::temp_directory_path().string()) /
           ("store_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run cut off before TearDown may have left, which would upset the counts of
    // FilesInDir.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void WriteRaw(const fs::path& path, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller reads it. Binary mode keeps line feeds as they are.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
  }
  std::string ReadRaw(const fs::path& path) {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(path, bytes));
    return bytes;
  }
  size_t FilesInDir() {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
};

TEST_F(EncipheredFile, WriteThenReadWithNulBytes) {
  const fs::path path = dir_ / "Vernalia.dat";
  // The length argument keeps the NUL inside the text. 16 characters are two full blocks, so the
  // padding adds a whole third one, and the checksum adds 4 bytes.
  const std::string text("Game = {\n\0\x01\xFF tail", 16);
  ASSERT_TRUE(WriteEncipheredFile(path, text, kSettingsKey));
  EXPECT_EQ(fs::file_size(path), 16u + 8u + 4u);
  std::string read = "old";
  ASSERT_TRUE(ReadEncipheredFile(path, read, kSettingsKey));
  EXPECT_EQ(read, text);
  EXPECT_EQ(FilesInDir(), 1u);  // no temporary file left behind
}

TEST_F(EncipheredFile, EmptyTextMakesTwelveBytes) {
  const fs::path path = dir_ / "empty";
  ASSERT_TRUE(WriteEncipheredFile(path, "", kSettingsKey));
  EXPECT_EQ(fs::file_size(path), 12u);
  std::string read = "old";
  ASSERT_TRUE(ReadEncipheredFile(path, read, kSettingsKey));
  EXPECT_EQ(read, "");
}

TEST_F(EncipheredFile, EqualTextsGiveDifferentFilesThatReadTheSame) {
  // Sixteen characters fill two blocks, which come out equal in both files, as does the checksum.
  // The difference lies in the filler of the third block.
  const std::string text = "sixteen  bytes!!";
  ASSERT_TRUE(WriteEncipheredFile(dir_ / "a", text, kConfigKey));
  ASSERT_TRUE(WriteEncipheredFile(dir_ / "b", text, kConfigKey));
  EXPECT_NE(ReadRaw(dir_ / "a"), ReadRaw(dir_ / "b"));
  std::string a, b;
  ASSERT_TRUE(ReadEncipheredFile(dir_ / "a", a, kConfigKey));
  ASSERT_TRUE(ReadEncipheredFile(dir_ / "b", b, "Tox847Le"));  // the ninth character plays no part
  EXPECT_EQ(a, text);
  EXPECT_EQ(b, text);
}

TEST_F(EncipheredFile, FourZeroBytesReadAsEmptyText) {
  WriteRaw(dir_ / "zero", std::string(4, '\0'));
  std::string read = "old";
  ASSERT_TRUE(ReadEncipheredFile(dir_ / "zero", read, kSettingsKey));
  EXPECT_EQ(read, "");
}

TEST_F(EncipheredFile, ShortFiles) {
  struct Case {
    std::string bytes;
    bool ok;
  };
  // The last four bytes are taken as the checksum, so fewer than four fail. What stands before
  // them counts in whole blocks of eight; seven bytes make none and leave an empty text, whose
  // checksum must be zero.
  const Case cases[] = {
      {"", false},
      {std::string(3, '\0'), false},
      {std::string("\0\0\0\x01", 4), false},               // CRC of nothing must be 0
      {std::string("abcdefg") + std::string(4, '\0'), true},  // 11 bytes: no whole block
      {std::string("abcdefg") + "\x01\0\0\0", false},
  };
  for (const Case& c : cases) {
    WriteRaw(dir_ / "short", c.bytes);
    std::string read = "old";
    EXPECT_EQ(ReadEncipheredFile(dir_ / "short", read, kSettingsKey), c.ok) << c.bytes.size();
    EXPECT_EQ(read, c.ok ? "" : "old");
  }
}

TEST_F(EncipheredFile, LengthByteAboveEightIsDamage) {
  // A length byte of 8 claims the whole last block; 9 and more (or a
  // negative one) claim more than was deciphered.
  for (int lengthByte : {8, 9, 0x80}) {
    std::vector<uint8_t> block = BlockWithLengthByte(static_cast<uint8_t>(lengthByte));
    std::string plain(8, '\0');
    StoreBlock(0x4142434445464700ull | static_cast<uint8_t>(lengthByte),
               reinterpret_cast<uint8_t*>(plain.data()));
    std::string file(block.begin(), block.end());
    // The damaged cases carry the checksum of an empty text. A reader that took a bad length as
    // zero would find it matching, so the refusal has to come from the check of the length.
    file += CrcBytes(lengthByte == 8 ? plain : "");
    WriteRaw(dir_ / "f", file);
    std::string read = "old";
    EXPECT_EQ(ReadEncipheredFile(dir_ / "f", read, kSettingsKey), lengthByte == 8) << lengthByte;
    EXPECT_EQ(read, lengthByte == 8 ? plain : "old");
  }
}

TEST_F(EncipheredFile, EveryTamperedByteFailsTheRead) {
  const fs::path path = dir_ / "cfg";
  ASSERT_TRUE(WriteEncipheredFile(path, "width=9\nheight=10\ncolors=5\n", kConfigKey));
  const std::string good = ReadRaw(path);
  for (size_t i = 0; i < good.size(); ++i) {
    // A changed byte garbles its whole block and flips the same bit in the block after it, or it
    // spoils the checksum itself. The 27 characters make 32 + 4 = 36 bytes, so the loops try 72
    // changes.
    for (uint8_t flip : {0x01, 0x80}) {
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ flip);
      std::string read = "old";
      ASSERT_FALSE(DecipherFileBytes(bad, read, kConfigKey)) << "byte " << i;
      ASSERT_EQ(read, "old");
    }
  }
  std::string read;
  // Removing or adding a byte shifts which four bytes are read as the checksum.
  EXPECT_FALSE(DecipherFileBytes(good.substr(0, good.size() - 1), read, kConfigKey));
  EXPECT_FALSE(DecipherFileBytes(good + "x", read, kConfigKey));
}

TEST_F(EncipheredFile, WrongKeyOrMissingFileLeavesTextAlone) {
  ASSERT_TRUE(WriteEncipheredFile(dir_ / "help", "<b>rules</b>", kHelpKey));
  std::string read = "old";
  EXPECT_FALSE(ReadEncipheredFile(dir_ / "help", read, kSettingsKey));
  EXPECT_FALSE(ReadEncipheredFile(dir_ / "missing", read, kHelpKey));
  EXPECT_FALSE(ReadEncipheredFile(dir_, read, kHelpKey));  // a folder
  EXPECT_EQ(read, "old");
}

TEST_F(EncipheredFile, FailedWriteKeepsThePreviousFile) {
  const fs::path path = dir_ / "Vernalia.dat";
  ASSERT_TRUE(WriteEncipheredFile(path, "first", kSettingsKey));

  // The folder of the target does not exist: nothing can be created.
  EXPECT_FALSE(WriteEncipheredFile(dir_ / "no" / "such", "x", kSettingsKey));

  // The target is a folder that the new file cannot replace.
  fs::create_directory(dir_ / "taken");
  // The file makes the folder one that a rename cannot replace, and it also shows whether the
  // failed write removed anything.
  WriteRaw(dir_ / "taken" / "inside", "keep");
  EXPECT_FALSE(WriteEncipheredFile(dir_ / "taken", "x", kSettingsKey));
  EXPECT_EQ(ReadRaw(dir_ / "taken" / "inside"), "keep");

  std::string read;
  ASSERT_TRUE(ReadEncipheredFile(path, read, kSettingsKey));
  EXPECT_EQ(read, "first");
  EXPECT_EQ(FilesInDir(), 2u);  // the file and the folder: no temporary left

  // The failures left the path usable: a new write succeeds and replaces the content whole.
  ASSERT_TRUE(WriteEncipheredFile(path, "second", kSettingsKey));
  ASSERT_TRUE(ReadEncipheredFile(path, read, kSettingsKey));
  EXPECT_EQ(read, "second");
}

}  // namespace
}  // namespace store
