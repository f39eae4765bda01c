// In-memory board sprites: plain discs and squares with the frame scripts
// the board needs, written as clip files and loaded back.
#include "sprites.h"

#include <cstdint>
#include <string>

#include "graphics/clip_file.h"
#include "graphics/clip_writer.h"

namespace sim {

namespace {

using graphics::ClipDescription;
using graphics::ClipFrameRecord;
using graphics::ClipWriterImage;
using graphics::Color;

constexpr int32_t kNoKey = -2;
constexpr int kBallColors = 8;

// One colour per ball colour 1..8 (entry 0 is a neutral grey).
constexpr Color kPalette[kBallColors + 1] = {0x808080, 0xE04040, 0x40B040, 0x4060E0, 0xE0C030,
                                             0xB040C0, 0x30C0C0, 0xE08030, 0xF0F0F0};

// A disc of `color` (fully transparent outside it) on a plane image.
ClipWriterImage Disc(int width, int height, Color color, double radiusShare) {
  ClipWriterImage image;
  image.width = width;
  image.height = height;
  image.kind = graphics::kClipKindRawPlane;
  const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
  const double r = radiusShare * std::min(width, height) / 2.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.pixels.push_back(static_cast<uint8_t>(color));
      image.pixels.push_back(static_cast<uint8_t>(color >> 8));
      image.pixels.push_back(static_cast<uint8_t>(color >> 16));
      const double dx = x - cx, dy = y - cy;
      image.plane.push_back(dx * dx + dy * dy <= r * r ? 0 : 255);
    }
  }
  return image;
}

ClipFrameRecord Frame(int32_t image, int32_t action = graphics::kActionAdvance, int32_t arg1 = 0,
                      int32_t arg2 = 0) {
  return {0, 0, image, kNoKey, action, arg1, arg2};
}

// A ball: sequence 0 (calm) and 1 (lively) show the resting ball, then a
// highlight, then go back to rest and stop; sequence 2 (opening) grows
// from a bud to the resting ball and stops there.
ClipDescription Ball(int width, int height, Color color) {
  ClipDescription d;
  d.images = {Disc(width, height, color, 0.9), Disc(width, height, color | 0x202020, 0.95),
              Disc(width, height, color, 0.5)};
  const ClipFrameRecord backToRest = Frame(1, graphics::kActionGoToAndStop, 0, graphics::kGoToAndStopOwnSequence);
  d.sequences = {{Frame(0), backToRest}, {Frame(0), backToRest}, {Frame(2), Frame(0, graphics::kActionStop)}};
  return d;
}

// The backing: frames 0 to 3 at rest (back to 0 and stop), 4 and 5 its
// lighting up, which also ends at rest.
ClipDescription Backing(int width, int height) {
  ClipDescription d;
  d.images = {Disc(width, height, 0x303030, 1.0), Disc(width, height, 0x606060, 1.0)};
  const ClipFrameRecord rest = Frame(0, graphics::kActionGoToAndStop, 0, graphics::kGoToAndStopOwnSequence);
  const ClipFrameRecord litRest = Frame(1, graphics::kActionGoToAndStop, 0, graphics::kGoToAndStopOwnSequence);
  d.sequences = {{Frame(0), Frame(0), Frame(0), rest, Frame(1), litRest}};
  return d;
}

// Three one-frame shapes: particles (they may loop; one frame never changes).
ClipDescription Particle(Color color) {
  ClipDescription d;
  d.images = {Disc(8, 8, color, 1.0), Disc(6, 6, color, 1.0), Disc(4, 4, color, 1.0)};
  d.sequences = {{Frame(0)}, {Frame(1)}, {Frame(2)}};
  return d;
}

// Three two-frame sparkles ending at rest: bursts.
ClipDescription Burst(Color color) {
  ClipDescription d;
  d.images = {Disc(32, 32, color, 1.0), Disc(32, 32, color | 0x404040, 1.0)};
  for (int s = 0; s < 3; ++s) d.sequences.push_back({Frame(1), Frame(0, graphics::kActionStop)});
  return d;
}

// A push button: normal, pressed, hover.
ClipDescription Button() {
  ClipDescription d;
  d.images = {Disc(40, 40, 0x208020, 1.0), Disc(40, 40, 0x40C040, 1.0)};
  d.sequences = {{Frame(0)}, {Frame(1)}, {Frame(1)}};
  return d;
}

// Ten digits, each a frame that jumps to the crisp last frame and stops.
ClipDescription Digits() {
  ClipDescription d;
  for (int k = 0; k < 10; ++k) {
    d.images.push_back(Disc(8, 12, 0x00FF00 - 0x001000 * k, 1.0));
    const int32_t image = static_cast<int32_t>(d.images.size()) - 1;
    d.sequences.push_back({Frame(image, graphics::kActionGoToAndStop, 1, graphics::kGoToAndStopOwnSequence),
                           Frame(image, graphics::kActionStop)});
  }
  return d;
}

bool Add(const ClipDescription& description, BoardSprites& sprites, board::SpriteList& list) {
  std::vector<uint8_t> bytes;
  if (!graphics::BuildClipBytes(description, bytes)) return false;
  auto clip = std::make_unique<graphics::OClip>();
  if (!clip->LoadFromMemory(bytes)) return false;
  list.push_back(clip.get());
  sprites.owned.push_back(std::move(clip));
  return true;
}

}  // namespace

bool MakeBoardSprites(int cellWidth, int cellHeight, BoardSprites& sprites) {
  sprites = BoardSprites{};
  for (int c = 0; c <= kBallColors; ++c) {
    if (!Add(Ball(cellWidth, cellHeight, kPalette[c]), sprites, sprites.ballSet)) return false;
  }
  for (int c = 1; c <= kBallColors; ++c) {
    if (!Add(Particle(kPalette[c]), sprites, sprites.ballSet)) return false;
  }
  if (!Add(Button(), sprites, sprites.extraSet)) return false;
  if (!Add(Backing(cellWidth, cellHeight), sprites, sprites.extraSet)) return false;
  if (!Add(Digits(), sprites, sprites.extraSet)) return false;
  for (int c = 1; c <= kBallColors; ++c) {
    if (!Add(Burst(kPalette[c]), sprites, sprites.extraSet)) return false;
  }
  return true;
}

}  // namespace sim
