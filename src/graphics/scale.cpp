// The two scaling routines and their weight tables, in the exact fixed-point
// arithmetic the game's pictures were made with: sums are unsigned 32-bit and
// every output byte is bits 24 to 31 of its sum.
#include "graphics/scale.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace graphics {

std::vector<ScaleWeight> BuildScaleTable(int entries, int other, ScaleMode mode) {
  std::vector<ScaleWeight> table;
  if (entries <= 0 || other <= 0) return table;
  const int64_t n = entries;
  const int64_t m = other;
  // The running position stays below n * m; keep its products well inside
  // 64 bits (real pictures are many orders of magnitude smaller).
  if (n * m > (int64_t{1} << 40)) return table;
  const bool reducing = mode == ScaleMode::Reducing;
  const int64_t full = reducing ? m * 4096 / n : 4096;
  const int64_t divisor = reducing ? n : m;
  table.resize(static_cast<size_t>(entries));
  int64_t d = 0;
  for (ScaleWeight& w : table) {
    int64_t e = d + m;
    if (e > n) {
      w.first = static_cast<int>((n - d) * 4096 / divisor);
      e -= n;
      w.second = static_cast<int>(e * 4096 / divisor);
    } else {
      w.first = static_cast<int>(full);
      if (e == n) {
        w.second = -1;
        e = 0;
      }
    }
    d = e;
  }
  return table;
}

void ReduceInto(const OBitmap& source, OBitmap& target) {
  const int sw = source.Width(), sh = source.Height();
  const int tw = target.Width(), th = target.Height();
  if (!source.HasPixels() || !target.HasPixels()) return;
  const std::vector<ScaleWeight> xs = BuildScaleTable(sw, tw, ScaleMode::Reducing);
  const std::vector<ScaleWeight> ys = BuildScaleTable(sh, th, ScaleMode::Reducing);
  if (xs.empty() || ys.empty()) return;
  // The current and the next target row; one spare pixel each for the
  // straddling entry's right-hand share.
  std::vector<uint32_t> current(3 * (static_cast<size_t>(tw) + 1));
  std::vector<uint32_t> next(current.size());
  int targetRow = 0;
  for (int sy = 0; sy < sh; ++sy) {
    const uint8_t* row = source.Pixels() + static_cast<size_t>(sy) * source.Pitch();
    const uint32_t wy0 = static_cast<uint32_t>(ys[sy].first);
    const uint32_t wy1 = static_cast<uint32_t>(ys[sy].second);
    const bool intoNext = ys[sy].second > 0;
    size_t tc = 0;
    for (int sx = 0; sx < sw; ++sx) {
      const uint32_t wx0 = static_cast<uint32_t>(xs[sx].first);
      const uint32_t wx1 = static_cast<uint32_t>(xs[sx].second);
      const bool intoRight = xs[sx].second > 0;
      for (int b = 0; b < 3; ++b) {
        const uint32_t v = row[3 * sx + b];
        current[3 * tc + b] += wx0 * wy0 * v;
        if (intoRight) current[3 * tc + 3 + b] += wx1 * wy0 * v;
        if (intoNext) next[3 * tc + b] += wx0 * wy1 * v;
        if (intoRight && intoNext) next[3 * tc + 3 + b] += wx1 * wy1 * v;
      }
      if (xs[sx].second != 0) ++tc;
    }
    if (ys[sy].second != 0) {
      if (targetRow < th) {
        uint8_t* out = target.Pixels() + static_cast<size_t>(targetRow) * target.Pitch();
        for (size_t i = 0; i < 3 * static_cast<size_t>(tw); ++i) {
          out[i] = static_cast<uint8_t>(current[i] >> 24);
        }
        ++targetRow;
      }
      std::fill(current.begin(), current.end(), 0u);
      std::swap(current, next);
    }
  }
}

void EnlargeInto(const OBitmap& source, OBitmap& target) {
  const int sw = source.Width(), sh = source.Height();
  const int tw = target.Width(), th = target.Height();
  if (!source.HasPixels() || !target.HasPixels()) return;
  const std::vector<ScaleWeight> xs = BuildScaleTable(tw, sw, ScaleMode::Enlarging);
  const std::vector<ScaleWeight> ys = BuildScaleTable(th, sh, ScaleMode::Enlarging);
  if (xs.empty() || ys.empty()) return;
  const size_t pitch = source.Pitch();
  size_t sr = 0;  // current source row, in storage order
  for (int ty = 0; ty < th; ++ty) {
    // The row above is the next stored row (the spare row above the top).
    const uint8_t* row0 = source.Pixels() + sr * pitch;
    const uint8_t* row1 = row0 + pitch;
    const uint32_t wy0 = static_cast<uint32_t>(ys[ty].first);
    const uint32_t wy1 = static_cast<uint32_t>(ys[ty].second);
    const bool fromNext = ys[ty].second > 0;
    uint8_t* out = target.Pixels() + static_cast<size_t>(ty) * target.Pitch();
    size_t sc = 0;
    for (int tx = 0; tx < tw; ++tx) {
      const uint32_t wx0 = static_cast<uint32_t>(xs[tx].first);
      const uint32_t wx1 = static_cast<uint32_t>(xs[tx].second);
      const bool fromRight = xs[tx].second > 0;
      for (int b = 0; b < 3; ++b) {
        uint32_t sum = wx0 * wy0 * row0[3 * sc + b];
        if (fromRight) sum += wx1 * wy0 * row0[3 * sc + 3 + b];
        if (fromNext) sum += wx0 * wy1 * row1[3 * sc + b];
        if (fromRight && fromNext) sum += wx1 * wy1 * row1[3 * sc + 3 + b];
        out[3 * tx + b] = static_cast<uint8_t>(sum >> 24);
      }
      if (xs[tx].second != 0) ++sc;
    }
    if (ys[ty].second != 0) ++sr;
  }
}

std::unique_ptr<OBitmap> ScaleBitmap(const OBitmap& source, int width, int height,
                                     SheetPtr sheet) {
  if (width <= 0 || height <= 0 || !source.HasPixels()) return nullptr;
  OBitmap scaled(width, height);
  if (scaled.failed) return nullptr;
  // Growing in either direction takes the enlarging routine, also when the
  // other direction shrinks.
  if (source.Width() < width || source.Height() < height) {
    EnlargeInto(source, scaled);
  } else {
    ReduceInto(source, scaled);
  }
  auto result = std::make_unique<OBitmap>();
  if (!result->Create(width + 2, height + 2, source.fillColor, std::move(sheet))) return nullptr;
  result->Blit(&scaled, 1, 1);
  result->SetColorKey(-1);
  return result;
}

}  // namespace graphics
