// SVG text surgery (definitions in, attribute overrides) and the librsvg +
// cairo rendering with supersampling.
#include "render.h"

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

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of the tag starting at `open` ('>' position), skipping quoted
// attribute values.
size_t TagEnd(const std::string& svg, size_t open) {
  char quote = 0;
  for (size_t i = open; i < svg.size(); ++i) {
    const char c = svg[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string::npos;
}

// The opening root tag, skipping the XML declaration and comments.
size_t RootOpen(const std::string& svg) {
  size_t p = 0;
  while ((p = svg.find("<svg", p)) != std::string::npos) {
    if (p + 4 < svg.size() && (IsSpace(svg[p + 4]) || svg[p + 4] == '>')) return p;
    p += 4;
  }
  return std::string::npos;
}

}  // namespace

bool ExtractDefs(const std::string& text, std::string& defs, std::string& error) {
  defs.clear();
  // Comments may talk about <defs>; they are no part of the definitions.
  std::string svg;
  for (size_t p = 0; p < text.size();) {
    const size_t open = text.find("<!--", p);
    svg += text.substr(p, open == std::string::npos ? std::string::npos : open - p);
    if (open == std::string::npos) break;
    const size_t close = text.find("-->", open + 4);
    if (close == std::string::npos) {
      error = "unclosed comment";
      return false;
    }
    p = close + 3;
  }
  size_t p = 0;
  while ((p = svg.find("<defs", p)) != std::string::npos) {
    const size_t close = svg.find("</defs>", p);
    if (close == std::string::npos) {
      error = "unclosed <defs>";
      return false;
    }
    defs += svg.substr(p, close + 7 - p);
    defs += '\n';
    p = close + 7;
  }
  return true;
}

namespace {

// Every id="..." value in `text`.
std::set<std::string> Ids(const std::string& text) {
  std::set<std::string> ids;
  for (size_t p = 0; (p = text.find("id=", p)) != std::string::npos; p += 3) {
    if (p == 0 || !IsSpace(text[p - 1]) || p + 3 >= text.size()) continue;
    const char quote = text[p + 3];
    if (quote != '"' && quote != '\'') continue;
    const size_t end = text.find(quote, p + 4);
    if (end != std::string::npos) ids.insert(text.substr(p + 4, end - p - 4));
  }
  return ids;
}

}  // namespace

bool InjectDefs(std::string& svg, const std::string& defs, std::string& error) {
  if (defs.empty()) return true;
  // A source reusing a shared id would make url(#id) and overrides hit the
  // wrong element.
  const std::set<std::string> shared = Ids(defs);
  for (const std::string& id : Ids(svg)) {
    if (shared.count(id)) {
      error = "id \"" + id + "\" is already defined in the shared definitions";
      return false;
    }
  }
  const size_t open = RootOpen(svg);
  const size_t end = open == std::string::npos ? open : TagEnd(svg, open);
  if (end == std::string::npos) {
    error = "no <svg> root element";
    return false;
  }
  if (svg[end - 1] == '/') {
    error = "empty <svg/> root element";
    return false;
  }
  svg.insert(end + 1, "\n" + defs);
  return true;
}

bool ApplyOverride(std::string& svg, const std::string& target, const std::string& value,
                   std::string& error) {
  const size_t dot = target.find('.');
  const std::string id = target.substr(0, dot), attribute = target.substr(dot + 1);
  // Find id="ID" (or id='ID') as a whole attribute.
  size_t at = std::string::npos;
  for (const char quote : {'"', '\''}) {
    const std::string needle = std::string("id=") + quote + id + quote;
    size_t p = 0;
    while ((p = svg.find(needle, p)) != std::string::npos) {
      if (p > 0 && IsSpace(svg[p - 1])) {
        at = p;
        break;
      }
      p += needle.size();
    }
    if (at != std::string::npos) break;
  }
  if (at == std::string::npos) {
    error = "no element with id \"" + id + "\"";
    return false;
  }
  const size_t open = svg.rfind('<', at);
  const size_t end = TagEnd(svg, open);
  if (open == std::string::npos || end == std::string::npos) {
    error = "broken tag around id \"" + id + "\"";
    return false;
  }
  if (attribute == "text") {
    const size_t textEnd = svg.find('<', end + 1);
    if (svg[end - 1] == '/' || textEnd == std::string::npos) {
      error = "element \"" + id + "\" has no text to replace";
      return false;
    }
    svg.replace(end + 1, textEnd - end - 1, value);
    return true;
  }
  std::string escaped;
  for (char c : value) {
    if (c == '"') escaped += "&quot;";
    else if (c == '<') escaped += "&lt;";
    else if (c == '&') escaped += "&amp;";
    else escaped += c;
  }
  // Replace an existing attribute of that name inside the tag.
  for (const char quote : {'"', '\''}) {
    const std::string needle = attribute + "=" + quote;
    size_t p = open;
    while ((p = svg.find(needle, p)) != std::string::npos && p < end) {
      if (IsSpace(svg[p - 1])) {
        const size_t valueStart = p + needle.size();
        const size_t valueEnd = svg.find(quote, valueStart);
        if (valueEnd == std::string::npos || valueEnd > end) break;
        svg.replace(valueStart, valueEnd - valueStart, quote == '"' ? escaped : value);
        return true;
      }
      p += needle.size();
    }
  }
  const size_t insertAt = svg[end - 1] == '/' ? end - 1 : end;
  svg.insert(insertAt, " " + attribute + "=\"" + escaped + "\"");
  return true;
}

SvgRenderer::SvgRenderer(std::filesystem::path defsFile) : defsFile_(std::move(defsFile)) {}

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
