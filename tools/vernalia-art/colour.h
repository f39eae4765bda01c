// Colour differences as a viewer sees them: sRGB colours into CIELAB (D65)
// and the CIEDE2000 difference between two of them. The data build holds
// the ball colours apart with it, so that no two colours of the board are
// told apart by their symbols alone.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace art {

struct Lab {
  double l = 0, a = 0, b = 0;
};

// An 8-bit sRGB colour in CIELAB under D65.
Lab SrgbToLab(double r, double g, double b);

// The CIEDE2000 colour difference (kL = kC = kH = 1).
double Ciede2000(const Lab& x, const Lab& y);

// The mean colour of the fully opaque pixels of the picture a clip shows
// at rest (frame 0 of its first sequence), read with the game's loader.
// False with a reason when the clip does not load or has no opaque pixel.
bool RestColour(const std::filesystem::path& clip, Lab& out, std::string& error);

struct ClosestPair {
  size_t first = 0, second = 0;
  double difference = 0;
};

// The two entries of `colours` (at least two) that differ least.
ClosestPair Closest(const std::vector<Lab>& colours);

}  // namespace art
