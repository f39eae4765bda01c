// sRGB to CIELAB, CIEDE2000 (after Sharma, Wu and Dalal's notes on its
// implementation, whose test pairs the tool's tests use), and the mean
// colour of a clip at rest.
#include "colour.h"

#include <cmath>
#include <numbers>

#include "graphics/bitmap.h"
#include "graphics/clip.h"

namespace art {

namespace {

constexpr double kPi = std::numbers::pi;

// Undoes the sRGB transfer curve, taking 0 to 255 onto 0 to 1. The channel may be fractional,
// because RestColour passes means rather than whole pixel values.
double Linear(double channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The two pieces meet at kEpsilon: the cube root gives 6/29 there, and the line gives (8 + 16) /
// 116, the same value. The line keeps the slope finite near black.
double LabF(double t) {
  constexpr double kEpsilon = 216.0 / 24389.0;
  constexpr double kKappa = 24389.0 / 27.0;
  return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double Degrees(double radians) { return radians * 180.0 / kPi; }
double Radians(double degrees) { return degrees * kPi / 180.0; }

// The hue angle in degrees, 0 to 360; 0 for a neutral colour.
double Hue(double b, double a) {
  if (a == 0 && b == 0) return 0;
  const double h = Degrees(std::atan2(b, a));
  // atan2 gives -180 to 180, so -10 becomes 350.
  return h < 0 ? h + 360 : h;
}

}  // namespace

Lab SrgbToLab(double r, double g, double b) {
  const double lr = Linear(r), lg = Linear(g), lb = Linear(b);
  // Dividing by the D65 white point brings x, y and z to 1 for white, so every neutral grey lands
  // at a and b of practically 0.
  const double x = (0.4124564 * lr + 0.3575761 * lg + 0.1804375 * lb) / 0.95047;
  const double y = 0.2126729 * lr + 0.7151522 * lg + 0.0721750 * lb;
  const double z = (0.0193339 * lr + 0.1191920 * lg + 0.9503041 * lb) / 1.08883;
  const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double Ciede2000(const Lab& x, const Lab& y) {
  const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
  const double cMean = (c1 + c2) / 2;
  const double c7 = std::pow(cMean, 7);
  // Stretches the a axis for weak colours: g is 0.5 at zero chroma and falls towards 0 as chroma
  // grows. The 25^7 term also keeps the divisor above zero for two greys.
  const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
  const double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
  const double hp1 = Hue(x.b, a1), hp2 = Hue(y.b, a2);

  const double dL = y.l - x.l;
  const double dC = cp2 - cp1;
  double dh = 0;
  // A neutral colour has no hue, so its hue difference stays 0. Otherwise the shorter way round
  // the circle counts: from 350 to 10 is -340, which becomes 20.
  if (cp1 * cp2 != 0) {
    dh = hp2 - hp1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2));

  const double lMean = (x.l + y.l) / 2;
  const double cpMean = (cp1 + cp2) / 2;
  double hMean = hp1 + hp2;
  // With a neutral colour the sum is left unhalved: its Hue is 0, so the sum is already the other
  // colour's hue.
  if (cp1 * cp2 != 0) {
    if (std::fabs(hp1 - hp2) <= 180) {
      hMean /= 2;
    } else {
      // The plain mean would point to the opposite side of the circle. Hues 350 and 20 sum to 370
      // and give 5, not 185; 200 and 10 sum to 210 and give 285.
      hMean = hMean < 360 ? (hMean + 360) / 2 : (hMean - 360) / 2;
    }
  }
  const double t = 1 - 0.17 * std::cos(Radians(hMean - 30)) + 0.24 * std::cos(Radians(2 * hMean)) +
                   0.32 * std::cos(Radians(3 * hMean + 6)) - 0.20 * std::cos(Radians(4 * hMean - 63));
  const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
  const double cp7 = std::pow(cpMean, 7);
  const double rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
  const double l50 = (lMean - 50) * (lMean - 50);
  const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
  const double sc = 1 + 0.045 * cpMean;
  const double sh = 1 + 0.015 * cpMean * t;
  // Couples the chroma and hue differences, in effect only for mean hues near 275, where dTheta
  // peaks at 30 degrees.
  const double rt = -std::sin(Radians(2 * dTheta)) * rc;
  const double tl = dL / sl, tc = dC / sc, th = dH / sh;
  return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

bool RestColour(const std::filesystem::path& path, Lab& out, std::string& error) {
  graphics::OClip clip;
  if (!clip.Load(path)) {
    error = path.string() + ": does not load";
    return false;
  }
  const graphics::OBitmap* picture = nullptr;
  if (!clip.sequences.empty() && !clip.sequences[0]->frames.empty()) {
    picture = clip.sequences[0]->frames[0].get();
  } else if (!clip.frames.empty()) {
    picture = clip.frames[0].get();
  }
  if (!picture) {
    error = path.string() + ": has no picture";
    return false;
  }
  // PlaneRow has no const form; the picture is only read.
  graphics::OBitmap& image = const_cast<graphics::OBitmap&>(*picture);
  const bool hasPlane = image.Plane() != nullptr;
  double r = 0, g = 0, b = 0;
  long count = 0;
  for (int y = 0; y < picture->Height(); ++y) {
    const uint8_t* plane = hasPlane ? image.PlaneRow(y) : nullptr;
    for (int x = 0; x < picture->Width(); ++x) {
      // A plane holds 255 - alpha, so anything but 0 is at least partly transparent and would tint
      // the mean.
      if (hasPlane ? (!plane || plane[x] != 0) : picture->PixelAt(x, y) == picture->colorKey) continue;
      const graphics::Color c = picture->PixelAt(x, y);
      r += (c >> 16) & 0xFF;
      g += (c >> 8) & 0xFF;
      b += c & 0xFF;
      ++count;
    }
  }
  if (count == 0) {
    error = path.string() + ": has no opaque pixel";
    return false;
  }
  // The mean is taken over the encoded sRGB values and only then converted.
  out = SrgbToLab(r / count, g / count, b / count);
  return true;
}

ClosestPair Closest(const std::vector<Lab>& colours) {
  // Any finite difference beats the infinite start. On a tie the earlier pair stays.
  ClosestPair best{0, 1, INFINITY};
  for (size_t i = 0; i < colours.size(); ++i) {
    for (size_t j = i + 1; j < colours.size(); ++j) {
      const double d = Ciede2000(colours[i], colours[j]);
      if (d < best.difference) best = {i, j, d};
    }
  }
  return best;
}

}  // namespace art
