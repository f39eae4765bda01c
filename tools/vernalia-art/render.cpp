// The librsvg + cairo rendering with supersampling.
#include "render.h"

#include "fit.h"
#include "svg_text.h"

#include <cairo.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace art {
namespace {

bool ReadText(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

SvgRenderer::SvgRenderer(std::filesystem::path defsFile) : defsFile_(std::move(defsFile)) {}

void SvgRenderer::Translate(std::filesystem::path artRoot, std::filesystem::path translatedRoot, std::string language) {
  artRoot_ = std::move(artRoot);
  translatedRoot_ = std::move(translatedRoot);
  language_ = std::move(language);
}

bool SvgRenderer::HasTranslation(const std::filesystem::path& source) const {
  if (translatedRoot_.empty()) return false;
  const std::filesystem::path relative = source.lexically_normal().lexically_relative(artRoot_);
  return !relative.empty() && *relative.begin() != ".." && std::filesystem::is_regular_file(translatedRoot_ / relative);
}

bool SvgRenderer::TranslationDiffers(const std::filesystem::path& source, bool& differs, std::string& error) {
  differs = false;
  if (!HasTranslation(source)) return true;
  std::string text;
  if (!Source(source, text, error)) return false;
  differs = differing_.count(source) != 0;
  return true;
}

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
      if (!FoldTranslatedTexts(words, language_, error) || !InjectDefs(words, defs_, error) ||
          !CheckTextFit(text, words, language_, error)) {
        error = other.string() + ": " + error;
        return false;
      }
      if (!SameWords(text, words)) differing_.insert(path);
      text = std::move(words);
    }
  }
  sources_[path] = text;
  return true;
}

bool SvgRenderer::Render(const RenderParams& params, int width, int height, int supersample,
                         RgbaImage& out, std::string& error) {
  std::string svg;
  if (!Source(params.svg, svg, error)) return false;
  for (const auto& [target, value] : params.overrides) {
    if (!ApplyOverride(svg, target, value, error)) {
      error = params.svg.string() + ": " + target + ": " + error;
      return false;
    }
  }

  // For looking at what librsvg is given: the last source rendered, with
  // definitions and overrides in place.
  if (const char* dump = std::getenv("VERNALIA_ART_DUMP")) std::ofstream(dump, std::ios::binary) << svg;

  GError* gerror = nullptr;
  GInputStream* stream = g_memory_input_stream_new_from_data(svg.data(), static_cast<gssize>(svg.size()), nullptr);
  GFile* base = g_file_new_for_path(params.svg.c_str());
  RsvgHandle* handle = rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &gerror);
  g_object_unref(base);
  g_object_unref(stream);
  if (!handle) {
    error = params.svg.string() + ": " + (gerror ? gerror->message : "librsvg cannot read it");
    if (gerror) g_error_free(gerror);
    return false;
  }
  rsvg_handle_set_dpi(handle, 96);

  // The document is drawn upright first; the frame's transform and opacity
  // then move the finished picture. (librsvg's own layers can fail on
  // some rotations of groups with nothing visible in them.)
  const int bw = width * supersample, bh = height * supersample;
  cairo_surface_t* upright = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
  cairo_t* ucr = cairo_create(upright);
  const RsvgRectangle viewport{0, 0, static_cast<double>(bw), static_cast<double>(bh)};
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
  const bool moved = params.scale != 1 || params.rotate != 0 || params.dx != 0 || params.dy != 0 ||
                     params.opacity < 1;
  if (moved) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
    cairo_t* cr = cairo_create(surface);
    const double ox = (params.hasOrigin ? params.originX : width / 2.0) * supersample;
    const double oy = (params.hasOrigin ? params.originY : height / 2.0) * supersample;
    cairo_translate(cr, ox + params.dx * supersample, oy + params.dy * supersample);
    cairo_rotate(cr, params.rotate * M_PI / 180.0);
    if (params.scale > 0) cairo_scale(cr, params.scale, params.scale);
    cairo_translate(cr, -ox, -oy);
    cairo_set_source_surface(cr, upright, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    if (params.scale > 0) cairo_paint_with_alpha(cr, std::clamp(params.opacity, 0.0, 1.0));
    cairo_destroy(cr);
    cairo_surface_destroy(upright);
  }
  cairo_surface_flush(surface);

  // Box filter over supersample x supersample blocks of premultiplied
  // pixels: exact coverage averaging, so edges come out soft and without
  // fringes.
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  const int n = supersample * supersample;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < supersample; ++sy) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y * supersample + sy) * stride);
        for (int sx = 0; sx < supersample; ++sx) {
          const uint32_t p = row[x * supersample + sx];
          sum[0] += (p >> 16) & 0xFF;
          sum[1] += (p >> 8) & 0xFF;
          sum[2] += p & 0xFF;
          sum[3] += p >> 24;
        }
      }
      uint8_t* o = &out.pixels[(static_cast<size_t>(y) * width + x) * 4];
      for (int c = 0; c < 4; ++c) o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  cairo_surface_destroy(surface);
  return true;
}

}  // namespace art
