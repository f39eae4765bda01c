// Glyph rendering shared by both backends: fontconfig turns the face names
// the game asks for ("Arial", "Times new roman") into installed,
// metric-compatible font files, and SDL_ttf rasterises one line of text into
// an antialiased coverage map.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/charset.h"
#include "platform/platform.h"

namespace platform {
namespace {

struct FontCloser {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

// Opened faces stay open for the life of the process: a game draws with a
// handful of faces and sizes, and reopening a font file per line would cost
// more than all the drawing.
class FontCache {
 public:
  ~FontCache() {
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
    // fontconfig keeps its configuration until told to let go; doing so at
    // exit keeps leak checkers quiet about memory that is not really lost.
    if (usedFontconfig_) FcFini();
  }

  TTF_Font* Get(const FontRequest& request) {
    if (!Ready()) return nullptr;
    const int height = request.pixelHeight > 0 ? request.pixelHeight : 1;
    auto key = std::make_tuple(request.face, height, request.bold, request.italic, request.underline);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second.get();

    FontPtr font;
    const std::string path = FindFile(request.face, request.bold, request.italic);
    if (!path.empty()) font.reset(TTF_OpenFont(path.c_str(), height));
    if (font) {
      int style = TTF_STYLE_NORMAL;
      // The file found may lack the weight or slant asked for; let SDL_ttf
      // synthesise what the face itself does not carry.
      const int faceStyle = TTF_GetFontStyle(font.get());
      if (request.bold && !(faceStyle & TTF_STYLE_BOLD) && !FileIsBold(path)) style |= TTF_STYLE_BOLD;
      if (request.underline) style |= TTF_STYLE_UNDERLINE;
      TTF_SetFontStyle(font.get(), style);
      TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
    }
    TTF_Font* raw = font.get();
    fonts_.emplace(key, std::move(font));  // a failed face is remembered too
    return raw;
  }

 private:
  bool Ready() {
    if (!triedInit_) {
      triedInit_ = true;
      ttfReady_ = TTF_Init() == 0;
    }
    return ttfReady_;
  }

  static bool FileIsBold(const std::string& path) {
    return path.find("Bold") != std::string::npos || path.find("bold") != std::string::npos;
  }

  std::string FindFile(const std::string& face, bool bold, bool italic) {
    usedFontconfig_ = true;
    std::string result;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return result;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &status);
    if (match) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        result = reinterpret_cast<const char*>(file);
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
  }

  bool triedInit_ = false;
  bool ttfReady_ = false;
  bool usedFontconfig_ = false;
  std::map<std::tuple<std::string, int, bool, bool, bool>, FontPtr> fonts_;
};

FontCache& Fonts() {
  static FontCache cache;
  return cache;
}

}  // namespace

bool MeasureText(const FontRequest& font, const std::string& text, int& width, int& height) {
  TTF_Font* face = Fonts().Get(font);
  if (!face) return false;
  int w = 0;
  int h = 0;
  if (!text.empty() && TTF_SizeUTF8(face, GameTextToUtf8(text).c_str(), &w, &h) != 0) return false;
  width = w;
  height = TTF_FontHeight(face);
  return true;
}

bool RasterizeText(const FontRequest& font, const std::string& text, TextCoverage& out) {
  TTF_Font* face = Fonts().Get(font);
  if (!face) return false;
  out.width = 0;
  out.height = TTF_FontHeight(face);
  out.coverage.clear();
  if (text.empty()) return true;

  // Shaded rendering from black to white gives an 8-bit surface whose pixel
  // values are the coverage itself.
  const SDL_Color white{255, 255, 255, 255};
  const SDL_Color black{0, 0, 0, 255};
  SDL_Surface* surface = TTF_RenderUTF8_Shaded(face, GameTextToUtf8(text).c_str(), white, black);
  if (!surface) return false;
  out.width = surface->w;
  out.height = surface->h;
  out.coverage.assign(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h), 0);
  if (SDL_LockSurface(surface) == 0) {
    const auto* rows = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
      const uint8_t* row = rows + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
      std::copy(row, row + surface->w, out.coverage.begin() + static_cast<ptrdiff_t>(y) * surface->w);
    }
    SDL_UnlockSurface(surface);
  }
  SDL_FreeSurface(surface);
  return true;
}

bool CanDrawChar(const FontRequest& font, unsigned char ch) {
  const char32_t code = GameCharToUnicode(ch);
  if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return false;
  TTF_Font* face = Fonts().Get(font);
  if (!face) return true;
  return TTF_GlyphIsProvided32(face, code) != 0;
}

}  // namespace platform
