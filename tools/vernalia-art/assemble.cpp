// Turning rendered pictures into clip images.
//
// Plane kinds keep the straight (unpremultiplied) colour and write
// 255 - alpha as the transparency, which is exactly how the game blends
// them. Plane-less kinds cannot be partly transparent: their soft edges are
// blended onto the matte colour (the colour the picture will sit on), and
// for a keyed raw image every pixel below the alpha threshold becomes the
// key. No visible pixel may equal the key, or hit tests and drawing would
// punch holes: such pixels move by one step of blue.
#include "assemble.h"

#include "png_rows.h"

#include <cstdio>
#include <map>

namespace art {
namespace {

graphics::ClipWriterImage Blank(const ClipRecipe& recipe, int32_t kind) {
  graphics::ClipWriterImage image;
  image.width = recipe.width;
  image.height = recipe.height;
  image.kind = kind;
  image.jpegQuality = recipe.quality;
  image.pixels.resize(static_cast<size_t>(recipe.width) * recipe.height * 3);
  return image;
}

void Put(std::vector<uint8_t>& bgr, size_t i, uint32_t rgb) {
  bgr[i * 3 + 0] = static_cast<uint8_t>(rgb & 0xFF);
  bgr[i * 3 + 1] = static_cast<uint8_t>((rgb >> 8) & 0xFF);
  bgr[i * 3 + 2] = static_cast<uint8_t>((rgb >> 16) & 0xFF);
}

uint32_t Straight(const uint8_t* p) {
  const uint32_t a = p[3];
  if (a == 0) return 0;
  auto channel = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
  return channel(p[0]) << 16 | channel(p[1]) << 8 | channel(p[2]);
}

uint32_t OverMatte(const uint8_t* p, uint32_t matte) {
  const uint32_t inv = 255 - p[3];
  auto channel = [&](int c, int shift) {
    const uint32_t m = (matte >> shift) & 0xFF;
    return std::min<uint32_t>(255, p[c] + (m * inv + 127) / 255);
  };
  return channel(0, 16) << 16 | channel(1, 8) << 8 | channel(2, 0);
}

uint64_t Fnv(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

uint32_t AvoidKey(uint32_t rgb, int32_t key) {
  return key >= 0 && rgb == static_cast<uint32_t>(key) ? rgb ^ 1u : rgb;
}

}  // namespace

graphics::ClipWriterImage MakeImage(const ClipRecipe& recipe, const RgbaImage& picture) {
  const size_t count = static_cast<size_t>(picture.width) * picture.height;
  const bool keyColour = recipe.key >= 0;
  switch (recipe.kind) {
    case ImageKind::kRaw: {
      graphics::ClipWriterImage image = Blank(recipe, graphics::kClipKindRaw);
      for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &picture.pixels[i * 4];
        if (keyColour && p[3] < recipe.threshold) {
          Put(image.pixels, i, static_cast<uint32_t>(recipe.key));
        } else {
          Put(image.pixels, i, AvoidKey(OverMatte(p, recipe.matte), recipe.key));
        }
      }
      return image;
    }
    case ImageKind::kPlane:
    case ImageKind::kJpegPlane: {
      graphics::ClipWriterImage image = Blank(
          recipe, recipe.kind == ImageKind::kPlane ? graphics::kClipKindRawPlane : graphics::kClipKindJpegPlane);
      image.plane.resize(count);
      for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &picture.pixels[i * 4];
        image.plane[i] = static_cast<uint8_t>(255 - p[3]);
        if (p[3] == 0) {
          Put(image.pixels, i, keyColour ? static_cast<uint32_t>(recipe.key) : recipe.matte);
        } else {
          Put(image.pixels, i, AvoidKey(Straight(p), recipe.key));
        }
      }
      return image;
    }
    case ImageKind::kJpeg: {
      graphics::ClipWriterImage image = Blank(recipe, graphics::kClipKindJpeg);
      for (size_t i = 0; i < count; ++i) Put(image.pixels, i, OverMatte(&picture.pixels[i * 4], recipe.matte));
      return image;
    }
  }
  return {};
}

bool AssembleClip(const ClipRecipe& recipe, SvgRenderer& renderer, AssembledClip& out,
                  std::string& error) {
  out = {};
  std::map<std::string, int32_t> images;  // render identity -> image index
  // Frames whose parameters differ but whose pictures come out the same
  // (an invisible glint, a scale of 1 written out) share one image too, so
  // a rest picture reached by two routes is one image.
  std::multimap<uint64_t, int32_t> byContent;
  for (const std::vector<FrameSpec>& sequence : recipe.sequences) {
    std::vector<graphics::ClipFrameRecord> records;
    for (const FrameSpec& frame : sequence) {
      const std::string identity = frame.render.Identity();
      auto it = images.find(identity);
      if (it == images.end()) {
        RgbaImage picture;
        if (!renderer.Render(frame.render, recipe.width, recipe.height, recipe.supersample, picture, error)) {
          error = recipe.recipeFile.string() + ":" + std::to_string(frame.line) + ": " + error;
          return false;
        }
        const uint64_t hash = Fnv(picture.pixels);
        int32_t index = -1;
        for (auto [first, last] = byContent.equal_range(hash); first != last; ++first) {
          if (out.pictures[first->second].pixels == picture.pixels) index = first->second;
        }
        if (index < 0) {
          index = static_cast<int32_t>(out.pictures.size());
          out.description.images.push_back(MakeImage(recipe, picture));
          out.pictures.push_back(std::move(picture));
          byContent.emplace(hash, index);
        }
        it = images.emplace(identity, index).first;
      }
      graphics::ClipFrameRecord record;
      record.x = frame.x;
      record.y = frame.y;
      record.image = it->second;
      record.key = recipe.key;
      record.action = frame.action;
      record.arg1 = frame.arg1;
      record.arg2 = frame.arg2;
      records.push_back(record);
    }
    out.description.sequences.push_back(std::move(records));
  }
  return true;
}

bool WritePng(const std::string& path, const RgbaImage& picture) {
  std::vector<uint8_t> straight(picture.pixels.size());
  for (size_t i = 0; i < picture.pixels.size(); i += 4) {
    const uint32_t rgb = Straight(&picture.pixels[i]);
    straight[i] = static_cast<uint8_t>(rgb >> 16);
    straight[i + 1] = static_cast<uint8_t>(rgb >> 8);
    straight[i + 2] = static_cast<uint8_t>(rgb);
    straight[i + 3] = picture.pixels[i + 3];
  }
  std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) rows[y] = &straight[static_cast<size_t>(y) * picture.width * 4];
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = tool_png::WritePngRows(file, rows.data(), picture.width, picture.height, true);
  return std::fclose(file) == 0 && ok;
}

}  // namespace art
