// Small helpers the screens share: copies of the shared clips placed on a
// panel.
#pragma once

#include <memory>

#include "engine/controls.h"
#include "graphics/clip.h"

namespace screens {

// A copy of `source` (nothing when null) at (x, y, z).
std::unique_ptr<graphics::OClip> CopyClip(const graphics::OClip* source, double x = 0,
                                          double y = 0, double z = 0);

// A button showing the images of `source`, optionally hit only on its
// visible pixels.
std::unique_ptr<engine::OClipButton> CopyButton(const graphics::OClip* source, bool pixelExact);

// Places a clip; copying images into a clip resets its position, so this
// comes after the copy.
void Place(graphics::OClip* clip, double x, double y, double z);

// x that centres something `inner` wide in something `outer` wide.
inline int Centred(int outer, int inner) { return (outer - inner) / 2; }

}  // namespace screens
