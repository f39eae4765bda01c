// Rendering one frame's picture: the SVG source with the shared
// definitions put in and the frame's overrides applied, drawn by librsvg
// into cairo at several times the size and reduced with a box filter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "recipe.h"

namespace art {

// Premultiplied red, green, blue, alpha, top row first.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

class SvgRenderer {
 public:
  // `defsFile` holds the <defs> every source gets; may be empty (none).
  explicit SvgRenderer(std::filesystem::path defsFile);

  // False with the reason in `error` (naming the SVG file).
  bool Render(const RenderParams& params, int width, int height, int supersample, RgbaImage& out,
              std::string& error);

  // Every file read so far (sources and the definitions), for dependency
  // lists.
  const std::set<std::filesystem::path>& FilesRead() const { return filesRead_; }

 private:
  bool Source(const std::filesystem::path& path, std::string& text, std::string& error);

  std::filesystem::path defsFile_;
  bool defsLoaded_ = false;
  std::string defs_;
  std::map<std::filesystem::path, std::string> sources_;
  std::set<std::filesystem::path> filesRead_;
};

// The <defs> elements of a definitions file, as text ready to insert.
bool ExtractDefs(const std::string& svg, std::string& defs, std::string& error);
// Puts `defs` right after the opening <svg ...> tag of `svg`.
bool InjectDefs(std::string& svg, const std::string& defs, std::string& error);
// Sets attribute `attribute` of the element with id `id` (or its text, for
// the pseudo-attribute "text"); false when there is no such element.
bool ApplyOverride(std::string& svg, const std::string& target, const std::string& value,
                   std::string& error);

}  // namespace art
