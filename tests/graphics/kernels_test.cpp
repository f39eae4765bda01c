// Every vector level must give exactly the reference rows' bytes, on rows
// of every length around the vector group sizes, and must not touch a byte
// outside the row. Levels this CPU lacks are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/pixel_kernels.h"

namespace graphics {
namespace {

// Runs the row kernels of a vector level and of the scalar level on identical inputs and demands
// identical bytes, inside the row and around it. MakeRow builds repeatable random rows, Guarded
// surrounds a destination with canaries, and the KernelLevels fixture fetches both kernel tables
// for Compare. BlitLevels repeats the check through whole bitmap copies, which use the
// process-wide active level and so must restore it afterwards. Two plain tests pin the scalar word
// layout and the choice of the default level.
constexpr int kCanary = 48;  // bytes watched on both sides of every row
constexpr uint8_t kCanaryByte = 0xA5;

// The lengths sit on and beside multiples of 16, so both full groups and leftover pixels get
// exercised; 0 checks that an empty row writes nothing.
const int kWidths[] = {0,  1,  2,  3,  5,  15, 16, 17,  31,  32,  33,
                       47, 48, 49, 63, 64, 65, 95, 100, 255, 801};

// A row of random pixels in which one colour (the key) appears in runs and
// alone, so that vector groups are all key, all other colours, or mixed.
struct RowData {
  // Three bytes a pixel, lowest colour byte first; the plane has one byte a pixel.
  std::vector<uint8_t> src;
  std::vector<uint8_t> dst;
  std::vector<uint8_t> plane;
};

// The same pixels, seed and key give the same row, so a failure can be repeated. A key outside 0
// to 0xFFFFFF is never planted, and the source then stays purely random.
RowData MakeRow(int pixels, uint32_t seed, int32_t key) {
  std::mt19937 gen(seed);
  RowData row;
  row.src.resize(3 * pixels);
  row.dst.resize(3 * pixels);
  row.plane.resize(pixels);
  for (auto& b : row.src) b = static_cast<uint8_t>(gen());
  for (auto& b : row.dst) b = static_cast<uint8_t>(gen());
  int i = 0;
  while (i < pixels) {
    // Runs last 1 to 40 pixels, so some cover a whole 32-pixel group while others change inside
    // one.
    const int run = 1 + static_cast<int>(gen() % 40);
    const int kind = static_cast<int>(gen() % 5);
    for (int j = i; j < pixels && j < i + run; ++j) {
      switch (kind) {
        // Kinds 0 and 1 give uniform stretches at the two extremes, kinds 2 and 3 stay close to
        // them (0 to 3 and 250 to 255), and the last takes any value.
        case 0: row.plane[j] = 0; break;
        case 1: row.plane[j] = 255; break;
        case 2: row.plane[j] = static_cast<uint8_t>(gen() % 4); break;
        case 3: row.plane[j] = static_cast<uint8_t>(250 + gen() % 6); break;
        default: row.plane[j] = static_cast<uint8_t>(gen()); break;
      }
      // Kind 1 is keyed throughout, kind 4 in about one pixel of three. Key 0x123456 is stored as
      // the bytes 56 34 12.
      const bool keyed = kind == 1 || (kind == 4 && gen() % 3 == 0);
      if (keyed && key >= 0 && key <= 0xFFFFFF) {
        row.src[3 * j] = static_cast<uint8_t>(key);
        row.src[3 * j + 1] = static_cast<uint8_t>(key >> 8);
        row.src[3 * j + 2] = static_cast<uint8_t>(key >> 16);
      } else if (kind == 2 && key >= 0 && key <= 0xFFFFFF) {
        // Near misses: one channel off.
        row.src[3 * j] = static_cast<uint8_t>(key ^ 1);
        row.src[3 * j + 1] = static_cast<uint8_t>(key >> 8);
        row.src[3 * j + 2] = static_cast<uint8_t>(key >> 16);
      }
    }
    i += run;
  }
  return row;
}

// The destination row inside canary bytes, at an odd offset so that rows
// start unaligned.
struct Guarded {
  std::vector<uint8_t> bytes;
  explicit Guarded(const std::vector<uint8_t>& row)
      : bytes(row.size() + 2 * kCanary + 1, kCanaryByte) {
    // The row starts at index 49 with 48 canaries after it: a 5-pixel row of 15 bytes fills
    // indexes 49 to 63 of 112.
    for (size_t i = 0; i < row.size(); ++i) bytes[kCanary + 1 + i] = row[i];
  }
  uint8_t* row_ptr() { return bytes.data() + kCanary + 1; }
};

class KernelLevels : public testing::TestWithParam<KernelLevel> {
 protected:
  void SetUp() override {
    // A null table means the level is unavailable. Skipping in SetUp also keeps the test body from
    // running, so the bodies use kernels_ without a check.
    kernels_ = KernelsForLevel(GetParam());
    if (!kernels_) GTEST_SKIP() << KernelLevelName(GetParam()) << " not available on this CPU";
    reference_ = KernelsForLevel(KernelLevel::Scalar);
    ASSERT_NE(reference_, nullptr);
  }

  // Runs `op` with the reference and with the level under test on the same
  // inputs; the whole guarded buffers must agree.
  template <class Op>
  void Compare(const std::vector<uint8_t>& dst, Op op, const char* what) {
    // Both copies start from the same destination bytes, because a blend reads the destination as
    // well as writing it.
    Guarded expected(dst), actual(dst);
    op(*reference_, expected.row_ptr());
    op(*kernels_, actual.row_ptr());
    ASSERT_EQ(expected.bytes, actual.bytes) << what << ", " << dst.size() / 3 << " pixels";
    // Equal buffers alone would not show a stray write made by both levels, so the canaries are
    // checked against their known value too.
    for (int i = 0; i < kCanary + 1; ++i) ASSERT_EQ(actual.bytes[i], kCanaryByte) << what;
    for (size_t i = kCanary + 1 + dst.size(); i < actual.bytes.size(); ++i) {
      ASSERT_EQ(actual.bytes[i], kCanaryByte) << what;
    }
  }

  const RowKernels* kernels_ = nullptr;
  const RowKernels* reference_ = nullptr;
};

TEST_P(KernelLevels, PlaneBlendMatchesReference) {
  // The list clusters around 0 and plus or minus 255, where clamping could differ, and includes
  // the int limits, where negating or adding can overflow.
  const int transparencies[] = {INT_MIN, -1000, -256, -255, -254, -100, -1, 0, 1,
                                2,       60,    127,  128,  200,  254,  255, 256, INT_MAX};
  uint32_t seed = 1;
  for (int width : kWidths) {
    for (int t : transparencies) {
      RowData row = MakeRow(width, seed++, -1);
      // Sources are read through exact-size copies so that a sanitizer build
      // sees any read past the row.
      std::vector<uint8_t> src(row.src), plane(row.plane);
      Compare(row.dst, [&](const RowKernels& k, uint8_t* d) {
        k.blendPlane(d, src.data(), plane.data(), width, t);
      }, "plane");
    }
  }
}

// The first three keys lie outside the 24-bit range, so MakeRow plants none of them and no pixel
// can equal them; the rest include both ends of the range.
const int32_t kKeys[] = {-1, -2, 0x1000000, 0x000000, 0x00FF00, 0x123456, 0xFFFFFF};

TEST_P(KernelLevels, KeyedCopyMatchesReference) {
  uint32_t seed = 100;
  for (int width : kWidths) {
    for (int32_t key : kKeys) {
      RowData row = MakeRow(width, seed++, key);
      Compare(row.dst, [&](const RowKernels& k, uint8_t* d) {
        k.copyKeyed(d, row.src.data(), width, key);
      }, "keyed copy");
    }
  }
}

TEST_P(KernelLevels, ConstantBlendMatchesReference) {
  // Weights below 0 and above 256 check that out-of-range values are treated alike; the others
  // gather at the ends and around the midpoint 128.
  const int weights[] = {-1, 0, 1, 2, 64, 127, 128, 129, 130, 200, 254, 255, 256, 1000};
  uint32_t seed = 200;
  for (int width : kWidths) {
    for (int32_t key : kKeys) {
      for (int w : weights) {
        RowData row = MakeRow(width, seed++, key);
        Compare(row.dst, [&](const RowKernels& k, uint8_t* d) {
          k.blendConstant(d, row.src.data(), width, w, key);
        }, "constant blend");
      }
    }
  }
}

TEST_P(KernelLevels, SilhouetteMatchesReference) {
  uint32_t seed = 300;
  for (int width : kWidths) {
    for (int32_t key : kKeys) {
      // 0x123456 and 0xFF0080 have different red and blue, so swapped channels would show, which
      // black and white cannot reveal.
      for (uint32_t color : {0x000000u, 0x123456u, 0xFFFFFFu, 0xFF0080u}) {
        RowData row = MakeRow(width, seed++, key);
        Compare(row.dst, [&](const RowKernels& k, uint8_t* d) {
          k.silhouette(d, row.src.data(), width, key, color);
        }, "silhouette");
      }
    }
  }
}

TEST_P(KernelLevels, ConversionMatchesReference) {
  uint32_t seed = 400;
  for (int width : kWidths) {
    RowData row = MakeRow(width, seed++, -1);
    std::vector<uint8_t> src(row.src);
    // Words inside canary words.
    std::vector<uint32_t> a(width + 2 * kCanary, 0xA5A5A5A5u), b(a);
    // The output is 32-bit words rather than 3-byte pixels, so Compare does not fit and the
    // canaries are whole words. Both buffers were filled alike before either conversion.
    reference_->bgrToXrgb(src.data(), a.data() + kCanary, width);
    kernels_->bgrToXrgb(src.data(), b.data() + kCanary, width);
    ASSERT_EQ(a, b) << width << " pixels";
    for (int i = 0; i < kCanary; ++i) ASSERT_EQ(b[i], 0xA5A5A5A5u);
    for (size_t i = kCanary + width; i < b.size(); ++i) ASSERT_EQ(b[i], 0xA5A5A5A5u);
  }
}

// The level tests only prove agreement with the scalar code; this one fixes what it produces.
// Bytes 11 22 33 become 0x00332211, with the top byte zero.
TEST(KernelReference, ConversionMakesRedGreenBlueWords) {
  const uint8_t bgr[] = {0x11, 0x22, 0x33, 0xFF, 0x00, 0x80};
  uint32_t out[2] = {};
  KernelsForLevel(KernelLevel::Scalar)->bgrToXrgb(bgr, out, 2);
  EXPECT_EQ(out[0], 0x00332211u);
  EXPECT_EQ(out[1], 0x008000FFu);
}

// Whole copies through Blit, at every level, on bitmaps whose rows carry
// padding and which sit beside others on one sheet.
class BlitLevels : public KernelLevels {
 protected:
  // Runs after failed assertions and skips too, so a level chosen by one test does not leak into
  // later ones.
  void TearDown() override { UseKernelLevel(BestKernelLevel()); }
};

TEST_P(BlitLevels, BlitMatchesReferenceOnPaddedSharedSheets) {
  struct Mode {
    bool plane;
    int transparency;
    int32_t key;
  };
  // The plane modes take zero, negative and positive transparency; the others vary key and
  // transparency without a plane, with 999 lying beyond the byte range.
  const Mode modes[] = {{true, 0, -1},  {true, -30, -1}, {true, 40, -1}, {false, 0, -2},
                        {false, 0, -1}, {false, 77, -1}, {false, 77, -2}, {false, 999, -1}};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(testing::Message() << "plane " << mode.plane << " transparency "
                                    << mode.transparency << " key " << mode.key);
    std::vector<Color> results[2];
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(UseKernelLevel(pass == 0 ? KernelLevel::Scalar : GetParam()));
      // The three bitmaps take 20 + 67 + 61 = 148 of the 150 columns, so they share every sheet
      // row.
      SheetPtr sheet = DibSection::Make(150, 40);
      OBitmap neighbour(20, 40, sheet);
      OBitmap src(67, 33, sheet);  // 201 bytes a row on a 452-byte pitch
      // Reseeding in each pass gives both levels the same pictures; the order of the draws below
      // must therefore not depend on the pass.
      std::mt19937 gen(7);
      for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < 67; ++x) {
          src.SetPixel(x, y, (x / 9 + y / 5) % 3 == 0 ? 0x00FF00 : static_cast<Color>(gen() & 0xFFFFFF));
        }
      }
      src.SetPixel(0, 0, 0x00FF00);
      if (mode.plane) {
        uint8_t* plane = src.CreatePlane();
        // Stretches of 23 zeros alternate with 23 random values. As 23 does not divide the width
        // 67, their edges shift from row to row.
        for (int i = 0; i < 67 * 33; ++i) plane[i] = static_cast<uint8_t>((i / 23) % 2 ? gen() : 0);
      }
      src.transparency = mode.transparency;
      src.SetColorKey(mode.key);
      OBitmap dst(61, 37, sheet);
      for (int y = 0; y < 37; ++y) {
        for (int x = 0; x < 61; ++x) dst.SetPixel(x, y, static_cast<Color>(gen() & 0xFFFFFF));
      }
      dst.fillColor = 0x203040;
      // At x = -3 the 67-pixel source overhangs the 61-pixel target by three columns on each side.
      // The next copy starts above the top edge, and the copies overlap, so later ones blend over
      // earlier results.
      dst.Blit(&src, -3, 2);
      dst.Blit(&src, 20, -5);
      const Rect part{5, 3, 50, 30};
      dst.Blit(&src, 1, 1, &part);
      for (int y = 0; y < 37; ++y) {
        for (int x = 0; x < 61; ++x) results[pass].push_back(dst.PixelAt(x, y));
      }
      // The neighbour's last column is recorded as well, so a stray write there by one level makes
      // the results differ.
      for (int y = 0; y < 40; ++y) results[pass].push_back(neighbour.PixelAt(19, y));
    }
    EXPECT_EQ(results[0], results[1]);
  }
}

// Scalar is left out because it is the reference. The lambda supplies the test name's suffix,
// which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllLevels, KernelLevels,
                         testing::Values(KernelLevel::Sse41, KernelLevel::Avx2),
                         [](const testing::TestParamInfo<KernelLevel>& info) {
                           return std::string(info.param == KernelLevel::Avx2 ? "Avx2" : "Sse41");
                         });
// Tests belong to the fixture they name, so BlitLevels needs its own instantiation and does not
// rerun the inherited class's tests.
INSTANTIATE_TEST_SUITE_P(AllLevels, BlitLevels,
                         testing::Values(KernelLevel::Sse41, KernelLevel::Avx2),
                         [](const testing::TestParamInfo<KernelLevel>& info) {
                           return std::string(info.param == KernelLevel::Avx2 ? "Avx2" : "Sse41");
                         });

TEST(KernelDispatch, ScalarIsAlwaysAvailableAndTheBestLevelIsActive) {
  EXPECT_NE(KernelsForLevel(KernelLevel::Scalar), nullptr);
  EXPECT_NE(KernelsForLevel(BestKernelLevel()), nullptr);
  // Holds in any test order only because whatever changes the active level puts the best one back,
  // as this test does at its end.
  EXPECT_EQ(ActiveKernels().level, BestKernelLevel());
  ASSERT_TRUE(UseKernelLevel(KernelLevel::Scalar));
  EXPECT_EQ(ActiveKernels().level, KernelLevel::Scalar);
  ASSERT_TRUE(UseKernelLevel(BestKernelLevel()));
}

}  // namespace
}  // namespace graphics
