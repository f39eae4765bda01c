// The image scaler: area averaging when a picture shrinks, interpolation
// between neighbours when it grows, both in 12-bit fixed point, and the
// bordered, keyed result the help pages draw.
#pragma once

#include <memory>
#include <vector>

#include "graphics/bitmap.h"

namespace graphics {

// One entry of a weight table, 4096 meaning 1.0. A non-zero second weight
// closes a target cell (reducing) or starts the next source cell
// (enlarging); -1 marks the entry that ends exactly on a boundary.
struct ScaleWeight {
  int first = 0;
  int second = 0;
  bool operator==(const ScaleWeight&) const = default;
};

enum class ScaleMode { Reducing, Enlarging };

// The table for `entries` cells of the finer side against `other` cells of
// the coarser one. Empty when either count is not positive or the two are
// too large to walk in 64-bit arithmetic.
std::vector<ScaleWeight> BuildScaleTable(int entries, int other, ScaleMode mode);

// Fills `target` (storage made, any size) from `source`, reading pixels in
// storage order. Reduce expects a target no larger than the source in either
// direction; Enlarge serves every other case.
void ReduceInto(const OBitmap& source, OBitmap& target);
void EnlargeInto(const OBitmap& source, OBitmap& target);

// `source` scaled to `width` x `height`, inside a one-pixel border of the
// source's fill colour: a bitmap of (width + 2) x (height + 2) on `sheet`
// (or its own), keyed by that border colour. Null when a size is not
// positive, the source has no pixels or storage fails.
std::unique_ptr<OBitmap> ScaleBitmap(const OBitmap& source, int width, int height,
                                     SheetPtr sheet = nullptr);

}  // namespace graphics
