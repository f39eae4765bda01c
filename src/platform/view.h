// Where the game's picture lands in a window of another size, and how a
// point of the window is read back as a point of the picture. Both
// backends and the tests share this one computation, so the picture that
// is drawn and the pointer that is read can never disagree.
#pragma once

namespace platform {

// The picture's place in the window: a centred rectangle, the rest of the
// window black. `zoom` is the whole multiple the picture is repeated to
// before it is filtered down to the rectangle (the rectangle itself when
// it is exactly that multiple).
struct PictureView {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int zoom = 1;
};

// The view of a pictureWidth x pictureHeight picture in a window whose
// drawable area (what really shows on the screen, not the size asked for)
// is drawableWidth x drawableHeight. A whole multiple that fills at least
// nine tenths of the largest fitting view is used as it is, pixel-exact
// with a slightly wider black border; otherwise the largest fitting view,
// keeping the picture's shape. A drawable area of no size gets the
// picture 1:1 at the origin.
PictureView FitPicture(int drawableWidth, int drawableHeight, int pictureWidth, int pictureHeight);

// A point of the drawable area in picture coordinates. Points on the black
// border map outside the picture (negative, or beyond its size); the
// caller decides whether to clamp.
void DrawableToPicture(const PictureView& view, int pictureWidth, int pictureHeight, int wx, int wy,
                       int& px, int& py);

// The pixel of the picture a point of the drawable area shows; false on
// the black border.
bool PictureSampleAt(const PictureView& view, int pictureWidth, int pictureHeight, int wx, int wy,
                     int& px, int& py);

}  // namespace platform
