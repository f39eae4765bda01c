// The librsvg + cairo rendering with supersampling.
#include "render.h"

#include "fit.h"
#include "svg_text.h"

#include <cairo.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace art {
namespace {

// Binary mode keeps the bytes as they are on every platform. Only a file that cannot be opened
// gives false; an empty one gives an empty text.
bool ReadText(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// Whether the finished picture is moved or faded as a whole.
bool Moved(const RenderParams& params) {
  // The origin is left out, since it has no effect without scaling or rotation. Opacity above 1
  // does not count either, because drawing clamps it to 1.
  return params.scale != 1 || params.rotate != 0 || params.dx != 0 || params.dy != 0 || params.opacity < 1;
}

// Measuring where the words changed costs about what drawing a small
// picture whole does: only large ones are drawn over the English.
bool WorthKeeping(int width, int height) { return width * height >= 400 * 400; }

}  // namespace

// Only stores the path. The definitions are read by the first call of Source, so a bad file shows
// up there and not here.
SvgRenderer::SvgRenderer(std::filesystem::path defsFile) : defsFile_(std::move(defsFile)) {}

// Must come before the first picture is read: Source caches the text it returns per path, and this
// does not clear that cache.
void SvgRenderer::Translate(std::filesystem::path artRoot, std::filesystem::path translatedRoot, std::string language) {
  artRoot_ = std::move(artRoot);
  translatedRoot_ = std::move(translatedRoot);
  language_ = std::move(language);
}

bool SvgRenderer::HasTranslation(const std::filesystem::path& source) const {
  if (translatedRoot_.empty()) return false;
  // The translated tree mirrors the art folder: with the root /d/art, /d/art/ui/a.svg is looked
  // for as ui/a.svg. The comparison is on the path text alone, so both must be written in the same
  // form. A result starting with ".." lies outside the art folder and has no translation.
  const std::filesystem::path relative = source.lexically_normal().lexically_relative(artRoot_);
  return !relative.empty() && *relative.begin() != ".." && std::filesystem::is_regular_file(translatedRoot_ / relative);
}

// The return value reports only success; the answer is in `differs`. The source has to be loaded
// first because Source is what compares the words and fills `differing_`.
bool SvgRenderer::TranslationDiffers(const std::filesystem::path& source, bool& differs, std::string& error) {
  differs = false;
  if (!HasTranslation(source)) return true;
  std::string text;
  if (!Source(source, text, error)) return false;
  differs = differing_.count(source) != 0;
  return true;
}

// Gives the SVG text to draw for a path, with the shared definitions in place and, where a
// translation exists, with the translated document instead of the English one. Frame overrides are
// not part of it, so one cached text serves every frame of that source.
bool SvgRenderer::Source(const std::filesystem::path& path, std::string& text, std::string& error) {
  if (!defsLoaded_ && !defsFile_.empty()) {
    std::string defsSvg;
    if (!ReadText(defsFile_, defsSvg)) {
      error = defsFile_.string() + ": cannot read the shared definitions";
      return false;
    }
    if (!ExtractDefs(defsSvg, defs_, error)) {
      error = defsFile_.string() + ": " + error;
      return false;
    }
    filesRead_.insert(defsFile_);
    // Set only after success, so a failed read is tried again and reported again on the next call.
    defsLoaded_ = true;
  }
  if (const auto it = sources_.find(path); it != sources_.end()) {
    text = it->second;
    return true;
  }
  if (!ReadText(path, text)) {
    error = path.string() + ": cannot read";
    return false;
  }
  // Each input that is read is recorded here, the translated file and the definitions included.
  filesRead_.insert(path);
  if (!InjectDefs(text, defs_, error)) {
    error = path.string() + ": " + error;
    return false;
  }
  if (!translatedRoot_.empty()) {
    if (HasTranslation(path)) {
      const std::filesystem::path other = translatedRoot_ / path.lexically_normal().lexically_relative(artRoot_);
      std::string words;
      if (!ReadText(other, words)) {
        error = other.string() + ": cannot read";
        return false;
      }
      filesRead_.insert(other);
      // The order matters: the translated texts are folded for the language first, then both
      // documents get the same definitions, and only then is the fit of the words compared with
      // the English.
      if (!FoldTranslatedTexts(words, language_, error) || !InjectDefs(words, defs_, error) ||
          !CheckTextFit(text, words, language_, error)) {
        error = other.string() + ": " + error;
        return false;
      }
      if (!SameWords(text, words)) {
        differing_.insert(path);
        // The English must be saved before `text` is replaced below; DrawOverEnglish needs it to
        // find its kept frame. Sources whose words are the same get no entry and are drawn whole.
        englishSources_[path] = text;
      }
      text = std::move(words);
    }
  }
  sources_[path] = text;
  return true;
}

// Edits the document in place, in the order of the overrides, and stops at the first failure with
// the earlier ones already applied.
bool SvgRenderer::Overridden(const RenderParams& params, std::string& svg, std::string& error) const {
  for (const auto& [target, value] : params.overrides) {
    if (!ApplyOverride(svg, target, value, error)) {
      error = params.svg.string() + ": " + target + ": " + error;
      return false;
    }
  }
  return true;
}

// Draws one frame by the cheapest way that applies. In a translated build it first tries to patch
// the words into the frame kept by the English build; if that is refused for whatever reason, the
// whole frame is drawn. The English build keeps its large unmoved frames with words for that use.
bool SvgRenderer::Render(const RenderParams& params, int width, int height, int supersample,
                         RgbaImage& out, std::string& error) {
  std::string svg;
  if (!Source(params.svg, svg, error) || !Overridden(params, svg, error)) return false;

  // For looking at what librsvg is given: the last source rendered, with
  // definitions and overrides in place.
  if (const char* dump = std::getenv("VERNALIA_ART_DUMP")) std::ofstream(dump, std::ios::binary) << svg;

  if (!frameFolder_.empty() && !translatedRoot_.empty()) {
    if (const auto it = englishSources_.find(params.svg); it != englishSources_.end()) {
      // A copy, because the overrides are written into it. They must be the same as for the
      // translated text, so that the key matches the one the English build used and only the words
      // differ.
      std::string english = it->second;
      if (Overridden(params, english, error) &&
          DrawOverEnglish(svg, english, params, width, height, supersample, out)) {
        return true;
      }
    }
  }
  if (!Draw(svg, params, width, height, supersample, Area{0, 0, width, height}, out, error)) return false;
  // The tests for movement and size mirror those at the top of DrawOverEnglish: what it would
  // refuse is not worth writing. Change both together.
  if (!frameFolder_.empty() && translatedRoot_.empty() && !Moved(params) && WorthKeeping(width, height) &&
      HasWords(svg)) {
    // Kept for the translated builds; one that cannot be written only
    // makes them draw the whole frame.
    const std::filesystem::path file = KeptFrame(svg, params, width, height, supersample);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream kept(file, std::ios::binary | std::ios::trunc);
    // Bare pixel bytes without a header. The dimensions are part of the hashed name, and the
    // reader checks the length.
    kept.write(reinterpret_cast<const char*>(out.pixels.data()), static_cast<std::streamsize>(out.pixels.size()));
    if (!kept) {
      // A partly written file is removed, and closed before that since some platforms do not
      // delete an open one.
      kept.close();
      std::filesystem::remove(file, ec);
    }
  }
  return true;
}

// `english` must be the document with definitions and overrides applied, as both callers pass it.
// Any other stage of the text would give another name, and the kept frame would not be found.
std::filesystem::path SvgRenderer::KeptFrame(const std::string& english, const RenderParams& params, int width,
                                             int height, int supersample) const {
  // FNV-1a over everything the drawing depends on: a kept frame is found
  // exactly when drawing the English again would give it.
  uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](std::string_view text) {
    for (const char c : text) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
    hash ^= 0xFF;  // so that "ab","c" and "a","bc" differ
    hash *= 1099511628211ull;
  };
  mix(english);
  mix(params.Identity());
  mix(std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(supersample));
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.rgba", static_cast<unsigned long long>(hash));
  return frameFolder_ / name;
}

// Loads the kept English frame, finds where words changed, draws only those places from the
// translated document and copies them in. False means "draw it whole", not an error, and `out` is
// untouched until everything has succeeded.
bool SvgRenderer::DrawOverEnglish(const std::string& svg, const std::string& english, const RenderParams& params,
                                  int width, int height, int supersample, RgbaImage& out) const {
  // How far a text's filters reach beyond its ink (the widest glow and
  // shadow of the art, with room to spare), and how much of the picture
  // around that is drawn too, so that what blurs in from outside is there.
  constexpr int kReach = 16;
  constexpr int kContext = 16;
  // Each part costs reading the whole document again: beyond this share
  // of the picture, drawing it whole costs no more.
  constexpr double kWorthIt = 0.35;
  if (Moved(params) || !WorthKeeping(width, height)) return false;
  const size_t size = static_cast<size_t>(width) * height * 4;
  RgbaImage frame;
  {
    std::ifstream kept(KeptFrame(english, params, width, height, supersample), std::ios::binary);
    if (!kept) return false;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(size);
    // The file must hold exactly this many bytes. A short read fails, and peek refuses a file that
    // goes on after them.
    if (!kept.read(reinterpret_cast<char*>(frame.pixels.data()), static_cast<std::streamsize>(size)) ||
        kept.peek() != std::ifstream::traits_type::eof()) {
      return false;
    }
  }
  std::vector<PixelBox> boxes;
  if (!ChangedTextInk(english, svg, boxes)) return false;
  // Each changed text's place before and after, with its filters' reach;
  // places that meet become one.
  std::vector<Area> changed;
  // Boxes come in pairs, the place of a text before and after the change. Both are needed: the old
  // place must be redrawn to remove the English words.
  for (size_t i = 0; i + 1 < boxes.size(); i += 2) {
    // Starts inside out, so that a pair with nothing visible leaves left >= right and is skipped
    // below.
    double left = width, top = height, right = 0, bottom = 0;
    for (const PixelBox& box : {boxes[i], boxes[i + 1]}) {
      if (box.width <= 0 || box.height <= 0) continue;
      left = std::min(left, box.x);
      top = std::min(top, box.y);
      right = std::max(right, box.x + box.width);
      bottom = std::max(bottom, box.y + box.height);
    }
    if (left >= right || top >= bottom) continue;
    Area area;
    // Rounded outwards, widened by the reach and clipped to the picture. Ink from 100.4 to 180.2
    // gives 100 - 16 = 84 up to 181 + 16 = 197, a width of 113.
    area.x = std::max(0, static_cast<int>(std::floor(left)) - kReach);
    area.y = std::max(0, static_cast<int>(std::floor(top)) - kReach);
    area.width = std::min(width, static_cast<int>(std::ceil(right)) + kReach) - area.x;
    area.height = std::min(height, static_cast<int>(std::ceil(bottom)) + kReach) - area.y;
    if (area.width > 0 && area.height > 0) changed.push_back(area);
  }
  // Starts over after each merge, because the grown area may now meet one it was already compared
  // with. It ends because every merge removes an area. Areas that merely touch at an edge stay
  // apart.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < changed.size() && !merged; ++i) {
      for (size_t j = i + 1; j < changed.size() && !merged; ++j) {
        Area& a = changed[i];
        const Area& b = changed[j];
        if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height) {
          // Both far edges are computed before a.x and a.y move, since they depend on them. The
          // erase comes last because it invalidates b.
          const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
          a.x = std::min(a.x, b.x);
          a.y = std::min(a.y, b.y);
          a.width = right - a.x;
          a.height = bottom - a.y;
          changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
      }
    }
  }
  double share = 0;
  // Merged areas no longer overlap, so no pixel counts twice. With no area left the share is 0 and
  // the English frame is returned as it is.
  for (const Area& area : changed) share += static_cast<double>(area.width) * area.height / (static_cast<double>(width) * height);
  if (share > kWorthIt) return false;
  for (const Area& area : changed) {
    // Drawn larger than what is copied, so the outer strip, where a cropped drawing lacks its
    // surroundings, is thrown away. At the picture's edge the strip is clipped.
    Area drawn;
    drawn.x = std::max(0, area.x - kContext);
    drawn.y = std::max(0, area.y - kContext);
    drawn.width = std::min(width, area.x + area.width + kContext) - drawn.x;
    drawn.height = std::min(height, area.y + area.height + kContext) - drawn.y;
    RgbaImage words;
    std::string error;
    if (!Draw(svg, params, width, height, supersample, drawn, words, error)) return false;
    for (int y = area.y; y < area.y + area.height; ++y) {
      // Converts picture coordinates into those of the part. With area.x 84 and drawn.x 68,
      // copying begins 16 pixels into each row.
      const uint8_t* from = &words.pixels[(static_cast<size_t>(y - drawn.y) * words.width + (area.x - drawn.x)) * 4];
      std::copy(from, from + static_cast<size_t>(area.width) * 4, &frame.pixels[(static_cast<size_t>(y) * width + area.x) * 4]);
    }
  }
  out = std::move(frame);
  return true;
}

// Draws the part `area` of the picture, or all of it, at supersample times the size and averages
// it down. The output has the size of the area, not of the picture.
bool SvgRenderer::Draw(const std::string& whole, const RenderParams& params, int width, int height, int supersample,
                       const Area& area, RgbaImage& out, std::string& error) const {
  std::string part;
  const bool cropped = area.x != 0 || area.y != 0 || area.width != width || area.height != height;
  if (cropped) {
    part = whole;
    if (!CropRoot(part, width, height, area.x, area.y, area.width, area.height)) {
      error = params.svg.string() + ": the root has no viewBox of the picture's shape";
      return false;
    }
  }
  const std::string& svg = cropped ? part : whole;
  GError* gerror = nullptr;
  // The stream does not copy the text, so `svg` must stay alive until the handle has been read
  // from it, which the synchronous call below completes.
  GInputStream* stream = g_memory_input_stream_new_from_data(svg.data(), static_cast<gssize>(svg.size()), nullptr);
  // The base file lets librsvg resolve relative references from the source's own folder, although
  // the text comes from memory.
  GFile* base = g_file_new_for_path(params.svg.c_str());
  RsvgHandle* handle = rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &gerror);
  g_object_unref(base);
  g_object_unref(stream);
  if (!handle) {
    error = params.svg.string() + ": " + (gerror ? gerror->message : "librsvg cannot read it");
    if (gerror) g_error_free(gerror);
    return false;
  }
  // At 96 dots per inch, physical units follow CSS: 1in is 96 pixels and 12pt is 16.
  rsvg_handle_set_dpi(handle, 96);

  // The document is drawn upright first; the frame's transform and opacity
  // then move the finished picture. (librsvg's own layers can fail on
  // some rotations of groups with nothing visible in them.) Part of a
  // frame is a document cropped to it.
  const int aw = area.width * supersample, ah = area.height * supersample;
  cairo_surface_t* upright = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, aw, ah);
  cairo_t* ucr = cairo_create(upright);
  // The viewport does the enlarging: the document is fitted into it, so curves and text are drawn
  // finer rather than stretched as pixels.
  const RsvgRectangle viewport{0, 0, static_cast<double>(aw), static_cast<double>(ah)};
  const bool ok = rsvg_handle_render_document(handle, ucr, &viewport, &gerror);
  cairo_destroy(ucr);
  g_object_unref(handle);
  if (!ok) {
    error = params.svg.string() + ": " + (gerror ? gerror->message : "librsvg cannot render it");
    if (gerror) g_error_free(gerror);
    cairo_surface_destroy(upright);
    return false;
  }
  cairo_surface_t* surface = upright;
  if (Moved(params)) {  // only ever drawn whole

    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, aw, ah);
    cairo_t* cr = cairo_create(surface);
    // The origin and the offsets are given in image pixels, so they are multiplied to match the
    // enlarged surface.
    const double ox = (params.hasOrigin ? params.originX : width / 2.0) * supersample;
    const double oy = (params.hasOrigin ? params.originY : height / 2.0) * supersample;
    // Cairo applies the last transform first: the origin goes to 0,0, then scaling, rotation, and
    // the way back plus the offset. With origin 50, dx 10 and supersample 4 the move back is 240.
    // Since y points down, positive angles turn clockwise.
    cairo_translate(cr, ox + params.dx * supersample, oy + params.dy * supersample);
    cairo_rotate(cr, params.rotate * M_PI / 180.0);
    // A scale of 0 has no inverse and would put the cairo context into an error state. It is
    // skipped here and the painting below is too, which leaves the frame fully transparent.
    if (params.scale > 0) cairo_scale(cr, params.scale, params.scale);
    cairo_translate(cr, -ox, -oy);
    cairo_set_source_surface(cr, upright, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    if (params.scale > 0) cairo_paint_with_alpha(cr, std::clamp(params.opacity, 0.0, 1.0));
    cairo_destroy(cr);
    cairo_surface_destroy(upright);
  }
  // Cairo requires a flush before the pixels are read directly, or pending drawing could be
  // missing.
  cairo_surface_flush(surface);

  // Box filter over supersample x supersample blocks of premultiplied
  // pixels: exact coverage averaging, so edges come out soft and without
  // fringes.
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  out.width = area.width;
  out.height = area.height;
  out.pixels.assign(static_cast<size_t>(area.width) * area.height * 4, 0);
  const int n = supersample * supersample;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      // At the recipe's highest supersample of 8 a sum reaches at most 64 * 255 = 16320, far below
      // the limit of the type.
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < supersample; ++sy) {
        // The stride is in bytes and may be larger than four times the width, so rows are found
        // through it on the byte pointer.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y * supersample + sy) * stride);
        for (int sx = 0; sx < supersample; ++sx) {
          const uint32_t p = row[x * supersample + sx];
          // ARGB32 pixels are 32-bit values in the machine's own byte order. Shifting instead of
          // reading bytes gives red, green, blue, alpha on every machine; the colours stay
          // premultiplied.
          sum[0] += (p >> 16) & 0xFF;
          sum[1] += (p >> 8) & 0xFF;
          sum[2] += p & 0xFF;
          sum[3] += p >> 24;
        }
      }
      uint8_t* o = &out.pixels[(static_cast<size_t>(y) * area.width + x) * 4];
      // Adding n / 2 rounds to the nearest value: with n = 16 a sum of 1000 is 62.5 on average and
      // gives 63.
      for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  cairo_surface_destroy(surface);
  return true;
}

}  // namespace art
