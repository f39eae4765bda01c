// The picture's view in the window and the pointer's way back into it.
#include "platform/view.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

constexpr double kWholeScaleShare = 0.9;

// Rounds towards minus infinity, so that the border left of or above the
// picture reads as negative, never as the picture's first row or column.
int FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

}  // namespace

PictureView FitPicture(int ww, int wh, int fw, int fh) {
  PictureView view;
  view.width = fw;
  view.height = fh;
  if (fw <= 0 || fh <= 0 || ww <= 0 || wh <= 0) return view;
  const int whole = std::min(ww / fw, wh / fh);
  const double fit = std::min(static_cast<double>(ww) / fw, static_cast<double>(wh) / fh);
  if (whole >= 1 && whole >= kWholeScaleShare * fit) {
    view = {(ww - whole * fw) / 2, (wh - whole * fh) / 2, whole * fw, whole * fh, whole};
    return view;
  }
  // Scale to fit, keeping the shape.
  if (static_cast<int64_t>(ww) * fh <= static_cast<int64_t>(wh) * fw) {
    const int h = static_cast<int>(static_cast<int64_t>(ww) * fh / fw);
    view = {0, (wh - h) / 2, ww, h, 1};
  } else {
    const int w = static_cast<int>(static_cast<int64_t>(wh) * fw / fh);
    view = {(ww - w) / 2, 0, w, wh, 1};
  }
  view.zoom = std::max(1, (view.width + fw - 1) / fw);
  return view;
}

void DrawableToPicture(const PictureView& view, int fw, int fh, int wx, int wy, int& px, int& py) {
  if (view.width <= 0 || view.height <= 0 || fw <= 0 || fh <= 0) {
    px = wx;
    py = wy;
    return;
  }
  px = FloorDiv(static_cast<int64_t>(wx - view.x) * fw, view.width);
  py = FloorDiv(static_cast<int64_t>(wy - view.y) * fh, view.height);
}

bool PictureSampleAt(const PictureView& view, int fw, int fh, int wx, int wy, int& px, int& py) {
  if (wx < view.x || wy < view.y || wx >= view.x + view.width || wy >= view.y + view.height) return false;
  DrawableToPicture(view, fw, fh, wx, wy, px, py);
  return px >= 0 && py >= 0 && px < fw && py < fh;
}

}  // namespace platform
