// The points and cascade rounds that rise from vanishing groups.
#include "game/feedback.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "engine/engine.h"
#include "graphics/clip.h"
#include "platform/platform.h"

namespace game {

namespace {

// The title face of the game's art, bold; the font mapper falls back to a
// sans face where it is missing.
constexpr char kFace[] = "Comfortaa";
constexpr int kPointsHeight = 20;
constexpr int kCascadeHeight = 15;
// Gold for the points, spring green for the round, both ringed in the
// darkest green of the panels so they read over any ball.
constexpr graphics::Color kPointsColour = 0xF0C850;
constexpr graphics::Color kCascadeColour = 0x8CFF6A;
constexpr graphics::Color kRingColour = 0x001400;
// The round stands this far under the points of its first group.
constexpr int kCascadeBelow = 20;
// In front of every ball, turning or moving, and of the outline.
constexpr double kFeedbackZ = -50;
// Never fully opaque: the ball underneath always shows a little.
constexpr int kStartTransparency = 50;
// The share of its time a text stays at its first transparency, and how
// far it rises in all.
constexpr double kHold = 0.4;
constexpr double kRise = 36;
// The ring round the letters: its radius in pixels.
constexpr double kRing = 1.6;
constexpr int kPad = 2;

}  // namespace

std::unique_ptr<graphics::OBitmap> OutlinedText(const std::string& text, int pixelHeight,
                                               graphics::Color colour) {
  platform::FontRequest font;
  font.face = kFace;
  font.pixelHeight = pixelHeight;
  font.bold = true;
  platform::TextCoverage cells;
  if (!platform::RasterizeText(font, text, cells) || cells.width <= 0 || cells.height <= 0) return nullptr;
  const int w = cells.width + 2 * kPad;
  const int h = cells.height + 2 * kPad;
  auto picture = std::make_unique<graphics::OBitmap>();
  if (!picture->Create(w, h, kRingColour) || !picture->CreatePlane()) return nullptr;
  auto coverage = [&](int x, int y) -> double {
    x -= kPad;
    y -= kPad;
    if (x < 0 || y < 0 || x >= cells.width || y >= cells.height) return 0;
    return cells.coverage[static_cast<size_t>(y) * static_cast<size_t>(cells.width) + static_cast<size_t>(x)] / 255.0;
  };
  const int reach = static_cast<int>(std::ceil(kRing));
  auto channel = [](graphics::Color c, int shift) { return (c >> shift) & 0xFF; };
  for (int y = 0; y < h; ++y) {
    uint8_t* plane = picture->PlaneRow(y);
    for (int x = 0; x < w; ++x) {
      const double letter = coverage(x, y);
      double ring = letter;
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          const double weight = std::clamp(kRing + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
          ring = std::max(ring, coverage(x + dx, y + dy) * weight);
        }
      }
      graphics::Color mixed = 0;
      for (int shift : {16, 8, 0}) {
        const double value = channel(kRingColour, shift) + (channel(colour, shift) - channel(kRingColour, shift)) * letter;
        mixed |= static_cast<graphics::Color>(std::lround(value)) << shift;
      }
      picture->SetPixel(x, y, mixed);
      if (plane) plane[x] = static_cast<uint8_t>(std::lround(255.0 * (1.0 - ring)));
    }
  }
  return picture;
}

std::string PointsText(int64_t points) { return "+" + std::to_string(points); }

std::string CascadeText(int round) {
  char text[64];
  std::snprintf(text, sizeof text, locale::Tr(kCascadeFormat).c_str(), round);
  return text;
}

AScoreFeedback::AScoreFeedback(engine::OEngine* panel) : panel_(panel) {}

AScoreFeedback::~AScoreFeedback() { Clear(); }

void AScoreFeedback::Add(const board::GroupScored& group) {
  AddText(PointsText(group.points), kPointsHeight, kPointsColour, group.x, group.y);
  // A round is named once, under its first group; the turn's own groups
  // are no cascade.
  if (group.round >= 2 && group.round != lastRound_) {
    AddText(CascadeText(group.round), kCascadeHeight, kCascadeColour, group.x, group.y + kCascadeBelow);
  }
  lastRound_ = group.round;
}

void AScoreFeedback::AddText(const std::string& text, int pixelHeight, graphics::Color colour, int centreX,
                             int centreY) {
  if (!panel_) return;
  std::unique_ptr<graphics::OBitmap> picture = OutlinedText(text, pixelHeight, colour);
  if (!picture) return;
  auto clip = std::make_unique<graphics::OClip>();
  clip->AddFrame(std::move(picture));
  clip->SetFrame(0);
  clip->stopped = true;
  clip->movable = false;  // moved here, by board steps
  clip->z = kFeedbackZ;
  // Kept inside the panel, so a group at the edge shows its whole text.
  clip->x = std::clamp(centreX - clip->width / 2, 0, std::max(0, panel_->width - clip->width));
  clip->SetTransparency(kStartTransparency);
  Floating floating;
  floating.text = text;
  floating.startY = centreY - clip->height / 2;
  floating.clip = panel_->AddClip(std::move(clip));
  if (!floating.clip) return;
  Place(floating);
  texts_.push_back(std::move(floating));
}

void AScoreFeedback::Place(Floating& floating) const {
  const double t = std::clamp(floating.age / kFeedbackSteps, 0.0, 1.0);
  // Quick at first, slowing as it fades.
  floating.clip->y = std::round(floating.startY - kRise * (1 - (1 - t) * (1 - t)));
  const double fade = t <= kHold ? 0 : (t - kHold) / (1 - kHold);
  floating.clip->SetTransparency(
      static_cast<int>(std::lround(kStartTransparency + (255 - kStartTransparency) * fade)));
}

void AScoreFeedback::Step(double steps) {
  for (size_t i = 0; i < texts_.size();) {
    Floating& floating = texts_[i];
    floating.age += steps;
    if (floating.age >= kFeedbackSteps) {
      panel_->RemoveClip(floating.clip, true);
      texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    Place(floating);
    ++i;
  }
}

void AScoreFeedback::Clear() {
  if (panel_) {
    for (Floating& floating : texts_) panel_->RemoveClip(floating.clip, true);
  }
  texts_.clear();
  lastRound_ = 0;
}

}  // namespace game
