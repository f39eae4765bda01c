// The test card's drawing. Sprites are painted here in code, with four-fold
// supersampled edges, in the palette the game's art uses.
#include "app/test_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "graphics/scale.h"
#include "platform/keys.h"
#include "platform/platform.h"

using graphics::Color;
using graphics::OBitmap;
using graphics::Rect;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr Color kPanel = 0x0A3A1E;
constexpr Color kMoss = 0x3C7A46;
constexpr Color kGold = 0xF0C850;
constexpr Color kSpring = 0x00FF00;
constexpr Color kKeyColour = 0xFF00FF;
constexpr int kGlideFrom = 80;
constexpr int kGlideTo = 700;

int Channel(Color c, int shift) { return (c >> shift) & 0xFF; }

Color Mix(Color a, Color b, double t) {
  auto lerp = [&](int shift) {
    const double v = Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * t;
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255) << shift;
  };
  return lerp(16) | lerp(8) | lerp(0);
}

void FillRect(OBitmap& bitmap, Color colour, int left, int top, int right, int bottom) {
  bitmap.fillColor = colour;
  const Rect r{left, top, right, bottom};
  bitmap.Fill(&r);
}

// A framed panel: moss border, dark green inside.
void Panel(OBitmap& bitmap, int left, int top, int right, int bottom) {
  FillRect(bitmap, kMoss, left, top, right, bottom);
  FillRect(bitmap, kPanel, left + 2, top + 2, right - 2, bottom - 2);
}

void Label(OBitmap& bitmap, const char* text, int x, int y, Color colour, Color back, const char* face,
           int points, int flags) {
  graphics::TextStyle& style = graphics::CurrentTextStyle();
  style.textColor = colour;
  style.backColor = back;
  style.flags = flags;
  style.pointSize = points;
  std::snprintf(style.faceName, sizeof(style.faceName), "%s", face);
  bitmap.DrawText(text, x, y);
}

// Fraction of a pixel inside a disc of radius `radius` round (cx, cy),
// sampled four times in each direction.
double DiscCoverage(int x, int y, double cx, double cy, double radius) {
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      const double dx = x + (sx + 0.5) / 4.0 - cx;
      const double dy = y + (sy + 0.5) / 4.0 - cy;
      if (dx * dx + dy * dy <= radius * radius) ++inside;
    }
  }
  return inside / 16.0;
}

// An orb lit from the top left, its soft edge in the transparency plane. The
// outermost row and column stay fully transparent so that the sub-pixel copy,
// which reads one pixel beyond, blends nothing stray in.
std::unique_ptr<OBitmap> MakeOrb(int size, Color base) {
  auto orb = std::make_unique<OBitmap>(size, size);
  if (!orb->HasPixels() || !orb->CreatePlane()) return orb;
  const double c = size / 2.0;
  const double radius = size / 2.0 - 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double coverage = DiscCoverage(x, y, c, c, radius);
      const double nx = (x + 0.5 - c) / radius;
      const double ny = (y + 0.5 - c) / radius;
      const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
      const double light = std::max(0.0, (-nx - ny + nz) / std::sqrt(3.0));
      Color colour = Mix(Mix(base, 0x000000, 0.55), base, std::min(1.0, 0.25 + light));
      const double glint = std::pow(std::max(0.0, 1.0 - std::hypot(nx + 0.38, ny + 0.42) / 0.32), 2.0);
      colour = Mix(colour, 0xFFFFFF, glint * 0.85);
      orb->SetPixel(x, y, colour);
      orb->PlaneRow(y)[x] = static_cast<uint8_t>(std::lround(255.0 * (1.0 - coverage)));
    }
  }
  return orb;
}

// A diamond on the key colour, lit from the top left unless `flat`; its key
// comes from the top-left pixel.
std::unique_ptr<OBitmap> MakeDiamond(int size, Color colour, bool flat = false) {
  auto diamond = std::make_unique<OBitmap>(size, size);
  diamond->fillColor = kKeyColour;
  diamond->Fill();
  const int c = size / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int d = std::abs(x - c) + std::abs(y - c);
      const double light = flat ? 0.0 : 0.25 * (1.0 - (x + y) / (2.0 * size));
      if (d < c - 2) diamond->SetPixel(x, y, Mix(colour, 0xFFFFFF, light));
    }
  }
  diamond->SetColorKey(-1);
  return diamond;
}

// A small landscape to scale: night sky, moon, two rows of hills.
std::unique_ptr<OBitmap> MakePicture(int w, int h) {
  auto picture = std::make_unique<OBitmap>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Color colour = Mix(0x0B1E3C, 0x2E6B5A, static_cast<double>(y) / h);
      const double moon = DiscCoverage(x, y, w * 0.72, h * 0.28, h * 0.14);
      colour = Mix(colour, kGold, moon);
      const double hill1 = h * (0.62 + 0.10 * std::sin(x * 0.09));
      const double hill2 = h * (0.78 + 0.06 * std::sin(x * 0.05 + 1.3));
      if (y > hill1) colour = Mix(0x1E5A32, 0x0A3A1E, (y - hill1) / h);
      if (y > hill2) colour = 0x07301A;
      picture->SetPixel(x, y, colour);
    }
  }
  return picture;
}

}  // namespace

ATestCard::ATestCard() = default;
ATestCard::~ATestCard() = default;

double ATestCard::GliderX(uint32_t sinceOpenMs) {
  const double t = std::min(1.0, static_cast<double>(sinceOpenMs) / kGlideMs);
  const double eased = t * t * (3.0 - 2.0 * t);
  return kGlideFrom + (kGlideTo - kGlideFrom) * eased;
}

bool ATestCard::OnCreate() {
  int sw = 0;
  int sh = 0;
  GetScreenSize(sw, sh);
  MoveTo((sw - kWidth) / 2, (sh - kHeight) / 2, kWidth, kHeight);
  card_ = std::make_unique<OBitmap>(kWidth, kHeight);
  back_ = std::make_unique<OBitmap>(kWidth, kHeight);
  glider_ = MakeOrb(48, 0x56B4E9);
  SetIcon();
  Compose();
  back_->Blit(card_.get(), 0, 0);
  DrawGlider(true);
  return true;
}

// The window icon: a small orb, its plane turned into alpha.
void ATestCard::SetIcon() {
  auto orb = MakeOrb(32, 0xE69F00);
  if (!orb->Plane()) return;
  std::vector<uint32_t> argb(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint32_t alpha = 255u - orb->PlaneRow(y)[x];
      argb[y * 32 + x] = alpha << 24 | static_cast<uint32_t>(orb->PixelAt(x, y));
    }
  }
  platform::SetWindowIcon(argb.data(), 32, 32);
}

void ATestCard::Compose() {
  OBitmap& card = *card_;
  // Background: a vertical wash of the board greens.
  for (int y = 0; y < kHeight; ++y) {
    FillRect(card, Mix(0x001400, 0x0A3A1E, static_cast<double>(y) / kHeight), 0, y, kWidth, y + 1);
  }

  Panel(card, 20, 16, 780, 86);
  Label(card, "Vernalia", 36, 22, kGold, kPanel, "Arial", 32, graphics::kTextBold);
  Label(card, "foundation test card", 300, 44, kSpring, kPanel, "Times new roman", 16, graphics::kTextItalic);

  struct Tile {
    const char* caption;
    int left;
  };
  const Tile tiles[] = {{"Fill", 20}, {"Keyed", 176}, {"Plane", 332}, {"Weight 130", 488}, {"Silhouette", 644}};
  for (const Tile& t : tiles) {
    Panel(card, t.left, 104, t.left + 136, 264);
    Label(card, t.caption, t.left + 10, 112, kSpring, kPanel, "Arial", 11, 0);
  }

  // Fill: swatches of the eight ball colours.
  const Color balls[] = {0xE69F00, 0x56B4E9, 0x009E73, 0xF0E442, 0x0072B2, 0xD55E00, 0xCC79A7, 0xECECEC};
  for (int i = 0; i < 8; ++i) {
    const int x = 32 + (i % 4) * 28;
    const int y = 150 + (i / 4) * 50;
    FillRect(card, balls[i], x, y, x + 24, y + 40);
  }

  // Keyed: the key colour around the diamond must not show.
  auto diamond = MakeDiamond(96, 0x56B4E9);
  card.Blit(diamond.get(), 196, 148);

  // Plane: an orb with a soft, antialiased edge over a striped ground.
  for (int i = 0; i < 6; ++i) FillRect(card, i % 2 ? 0x1E5A32 : kPanel, 340, 140 + i * 20, 460, 160 + i * 20);
  auto orb = MakeOrb(96, 0xE69F00);
  card.Blit(orb.get(), 352, 146);

  // Weight 130: a keyed black diamond that darkens to 130/256 what is below.
  auto shadow = MakeDiamond(96, 0x000000, true);
  shadow->transparency = 130;
  FillRect(card, 0x009E73, 500, 140, 612, 252);
  card.Blit(shadow.get(), 512, 150);
  auto green = MakeDiamond(80, 0xF0E442);
  card.Blit(green.get(), 508, 146);

  // Silhouette: every non-key pixel in the card's own fill colour.
  auto outline = MakeDiamond(96, 0xCC79A7);
  outline->transparency = 300;
  card.fillColor = kGold;
  card.Blit(outline.get(), 664, 148);

  // Scaled picture: one source, enlarged and reduced.
  Panel(card, 20, 282, 780, 470);
  Label(card, "Scaled picture: 120 x 80 to 240 x 160 and to 60 x 40", 32, 290, kSpring, kPanel, "Arial", 11, 0);
  auto picture = MakePicture(120, 80);
  card.Blit(picture.get(), 40, 312);
  picture->fillColor = kMoss;
  if (auto large = graphics::ScaleBitmap(*picture, 240, 160)) card.Blit(large.get(), 200, 302);
  if (auto small = graphics::ScaleBitmap(*picture, 60, 40)) card.Blit(small.get(), 480, 312);
  Label(card, "Sub-pixel glide, then rest", 560, 420, kGold, kPanel, "Times new roman", 14,
        graphics::kTextItalic);

  // The glider's lane.
  Panel(card, 20, 488, 780, 584);
}

void ATestCard::DrawGlider(bool first) {
  const double gx = GliderX(sinceOpen_) - glider_->Width() / 2.0;
  const double gy = kGliderY - glider_->Height() / 2.0;
  const int left = static_cast<int>(std::floor(gx)) - 1;
  const int top = static_cast<int>(std::floor(gy)) - 1;
  const int w = glider_->Width() + 2;
  const int h = glider_->Height() + 2;
  // Put back the card where the glider was, then draw it where it is.
  const Rect old{lastLeft_, lastTop_, lastLeft_ + w, lastTop_ + h};
  if (!first) back_->Blit(card_.get(), 0, 0, &old);
  back_->BlitSubpixel(glider_.get(), gx, gy);
  if (!first) {
    const Rect both{std::min(left, lastLeft_), std::min(top, lastTop_), std::max(left, lastLeft_) + w,
                    std::max(top, lastTop_) + h};
    BlitBitmap(back_.get(), 0, 0, &both);
  }
  lastLeft_ = left;
  lastTop_ = top;
}

void ATestCard::OnTick(uint32_t elapsedMs) {
  lateness_.push_back(static_cast<int>(elapsedMs) - GetTickPeriod());
  if (resting_) return;
  sinceOpen_ += elapsedMs;
  if (sinceOpen_ >= kGlideMs) {
    sinceOpen_ = kGlideMs;
    resting_ = true;
  }
  DrawGlider(false);
}

void ATestCard::OnLButtonDown(int x, int y) {
  const Rect mark{x - 3, y - 3, x + 4, y + 4};
  back_->fillColor = kGold;
  back_->Fill(&mark);
  BlitBitmap(back_.get(), 0, 0, &mark);
}

void ATestCard::OnKeyDown(int key, int /*modifiers*/) {
  if (key != platform::kKeyF11) return;
  if (fullScreenActive) {
    LeaveFullScreen();
  } else {
    EnterFullScreen();
  }
}

void ATestCard::OnPaint() {
  if (back_) BlitBitmap(back_.get(), 0, 0);
}

void ATestCard::OnDestroy() {
  // A timing record for measuring the loop: VERNALIA_TICK_LOG names a file
  // that receives each tick's lateness in milliseconds, one a line.
  const char* path = std::getenv("VERNALIA_TICK_LOG");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "w")) {
    for (int late : lateness_) std::fprintf(f, "%d\n", late);
    std::fclose(f);
  }
}
