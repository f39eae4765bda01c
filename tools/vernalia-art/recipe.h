// Recipes: the declarative text that says how the SVG sources in data/art/
// become clip files (image size and kind, colour key, and every frame
// record with the parameters its picture is rendered with). The format is
// described in this folder's README.md; this is its parser.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace art {

// "id.attribute" (or "id.text" for the element's text) and its new value.
using Override = std::pair<std::string, std::string>;

// Everything a frame's picture is rendered from. Two frames whose
// parameters are equal share one image.
struct RenderParams {
  std::filesystem::path svg;  // absolute
  std::vector<Override> overrides;
  double scale = 1;
  double rotate = 0;  // degrees, clockwise
  double dx = 0;      // image pixels
  double dy = 0;
  double opacity = 1;
  bool hasOrigin = false;  // rotate and scale about the centre otherwise
  double originX = 0;
  double originY = 0;
  // A text that differs exactly when the rendering would.
  std::string Identity() const;
};

struct FrameSpec {
  RenderParams render;
  int32_t x = 0;  // the record's drawing offset
  int32_t y = 0;
  int32_t action = 0;
  int32_t arg1 = 0;
  int32_t arg2 = 0;
  int line = 0;
};

enum class ImageKind { kRaw, kPlane, kJpeg, kJpegPlane };

struct ClipRecipe {
  std::filesystem::path recipeFile;
  int line = 0;  // the `clip` line
  std::string output;  // relative to the data folder, e.g. clp/set01/001.clp
  int width = 0;
  int height = 0;
  ImageKind kind = ImageKind::kPlane;
  int32_t key = -2;        // the records' key: -2 none, -1 top-left pixel, else a colour
  uint32_t matte = 0;      // what partly transparent pixels of plane-less kinds lie on
  int quality = 92;        // JPEG kinds
  int supersample = 4;
  int threshold = 128;     // raw keyed images: alpha from which a pixel is visible
  std::vector<std::vector<FrameSpec>> sequences;
  // The place to name in messages: "file:line".
  std::string Where() const;
};

// Parses the recipe text of `file` (relative SVG names resolve against its
// folder). False with "file:line: reason" in `error` at the first fault.
bool ParseRecipe(const std::string& text, const std::filesystem::path& file,
                 std::vector<ClipRecipe>& clips, std::string& error);

// Numbers written as a chain "a..b..c" inside `value`, replaced by the
// piecewise-linear value at `t` (0..1); other text is kept.
std::string InterpolateValue(const std::string& value, double t);

}  // namespace art
