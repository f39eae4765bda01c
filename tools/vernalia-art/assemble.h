// From a parsed recipe to the clip the game loads: every distinct frame
// picture rendered once, turned into an image of the recipe's kind
// (transparency plane, clean colour key or JPEG over a matte), and the
// frame records pointing at them.
#pragma once

#include <string>
#include <vector>

#include "graphics/clip_writer.h"
#include "recipe.h"
#include "render.h"

namespace art {

// The rendered pictures of a clip, in image order, for previews.
struct AssembledClip {
  graphics::ClipDescription description;
  std::vector<RgbaImage> pictures;
};

bool AssembleClip(const ClipRecipe& recipe, SvgRenderer& renderer, AssembledClip& out,
                  std::string& error);

// `picture` as an image of `recipe`'s kind, key and matte.
graphics::ClipWriterImage MakeImage(const ClipRecipe& recipe, const RgbaImage& picture);

// Writes straight RGBA of `picture` as a PNG file.
bool WritePng(const std::string& path, const RgbaImage& picture);

}  // namespace art
