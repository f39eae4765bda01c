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
#include "svg_text.h"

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

  // Reads a source under `artRoot` from the same place under
  // `translatedRoot` when there is such a file (a picture's words in
  // `language`), after checking that its texts fit where the English ones sit.
  void Translate(std::filesystem::path artRoot, std::filesystem::path translatedRoot, std::string language);
  // Whether `source` has a translated twin.
  bool HasTranslation(const std::filesystem::path& source) const;
  // Whether the twin of `source` says something the English does not (a
  // twin whose every text is the English words draws the English
  // picture). Reads and checks the source; false with `error` set when
  // that fails.
  bool TranslationDiffers(const std::filesystem::path& source, bool& differs, std::string& error);

  // A folder of English frames with words, kept as drawn: a build of the
  // English pictures fills it, and a translated build draws only the
  // neighbourhood of the words that changed over the English frame found
  // there (the whole frame when there is none, when the frame is moved as
  // a whole, or when the words cover much of it).
  void KeepFrames(std::filesystem::path folder) { frameFolder_ = std::move(folder); }

  // Every file read so far (sources and the definitions), for dependency
  // lists.
  const std::set<std::filesystem::path>& FilesRead() const { return filesRead_; }

 private:
  // A picture-pixel rectangle of a frame.
  struct Area {
    int x = 0, y = 0, width = 0, height = 0;
  };

  bool Source(const std::filesystem::path& path, std::string& text, std::string& error);
  // `svg` with the frame's overrides applied.
  bool Overridden(const RenderParams& params, std::string& svg, std::string& error) const;
  // Draws `area` of the frame (all of it when the frame is moved).
  bool Draw(const std::string& svg, const RenderParams& params, int width, int height, int supersample,
            const Area& area, RgbaImage& out, std::string& error) const;
  // The translated frame as the English one with the changed words drawn
  // again; false when that does not pay or the English frame is not kept.
  bool DrawOverEnglish(const std::string& svg, const std::string& english, const RenderParams& params, int width,
                       int height, int supersample, RgbaImage& out) const;
  std::filesystem::path KeptFrame(const std::string& english, const RenderParams& params, int width, int height,
                                  int supersample) const;

  std::filesystem::path defsFile_;
  std::filesystem::path artRoot_, translatedRoot_;
  std::string language_;
  bool defsLoaded_ = false;
  std::string defs_;
  std::map<std::filesystem::path, std::string> sources_;
  std::set<std::filesystem::path> differing_;  // sources whose twin has other words
  std::map<std::filesystem::path, std::string> englishSources_;  // of those, the English text
  std::filesystem::path frameFolder_;
  std::set<std::filesystem::path> filesRead_;
};

}  // namespace art
