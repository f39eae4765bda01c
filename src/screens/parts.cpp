// Copies of the shared clips for the screens.
#include "screens/parts.h"

namespace screens {

// Makes clips and buttons out of shared ones, owned by the caller, so that a panel can move and
// change its copy while the const source stays as it is. Place sets a position and ignores a null
// clip.
std::unique_ptr<graphics::OClip> CopyClip(const graphics::OClip* source, double x, double y,
                                          double z) {
  auto clip = std::make_unique<graphics::OClip>();
  clip->CopyFrom(source, 0);
  Place(clip.get(), x, y, z);
  return clip;
}

std::unique_ptr<engine::OClipButton> CopyButton(const graphics::OClip* source, bool pixelExact) {
  auto button = std::make_unique<engine::OClipButton>();
  button->CopyFrom(source, 0);
  button->pixelExact = pixelExact;
  return button;
}

void Place(graphics::OClip* clip, double x, double y, double z) {
  if (!clip) return;
  clip->x = x;
  clip->y = y;
  clip->z = z;
}

}  // namespace screens
