// The box of a text is the room its English twin leaves it: a text no
// wider than the English fits by definition; a wider one may grow towards
// the picture's edges, as its anchor lets it (both ways when the English
// is centred, rightwards from a left edge that stayed, leftwards from a
// right edge that stayed), keeping kMargin px clear of them (a button's
// words kFacePadding px inside its face), and never
// beyond `data-room` px when the text element gives one (for words that
// share the picture with other things).
#include "fit.h"

#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace art {
namespace {

constexpr double kMargin = 4;
// A button's words keep this far inside its face (the element "body"), so
// that no letter runs into the rounded border.
constexpr double kFacePadding = 5;

struct TextElement {
  std::string id;
  std::string words;
  double room = -1;  // data-room, -1 when absent
  size_t contentBegin = 0, contentEnd = 0;  // the element's content in the tagged document
};

// The words as the reader sees them: character references (msgfmt writes
// letters outside ASCII as &#xE4;) and the five XML entities decoded.
std::string Decoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t end = text[i] == '&' ? text.find(';', i) : std::string::npos;
    if (end == std::string::npos) {
      out += text[i];
      continue;
    }
    const std::string name = text.substr(i + 1, end - i - 1);
    static const char* const kNamed[][2] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    bool done = false;
    for (const auto& named : kNamed) {
      if (name == named[0]) {
        out += named[1];
        done = true;
      }
    }
    if (!done && name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      char* stop = nullptr;
      const unsigned long code = std::strtoul(name.c_str() + (hex ? 2 : 1), &stop, hex ? 16 : 10);
      if (*stop == '\0' && code > 0 && code <= 0x10FFFF) {
        if (code < 0x80) {
          out += static_cast<char>(code);
        } else if (code < 0x800) {
          out += static_cast<char>(0xC0 | (code >> 6));
          out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
          out += static_cast<char>(0xE0 | (code >> 12));
          out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
          out += static_cast<char>(0xF0 | (code >> 18));
          out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
          out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (code & 0x3F));
        }
        done = true;
      }
    }
    if (!done) {
      out += text[i];
      continue;
    }
    i = end;
  }
  return out;
}

// Gives every <text> element an id (keeping the ones it has) and returns
// them in document order.
std::vector<TextElement> TagTexts(std::string& svg) {
  std::vector<TextElement> texts;
  size_t pos = 0;
  while ((pos = svg.find("<text", pos)) != std::string::npos) {
    const size_t after = pos + 5;
    if (after >= svg.size() || (svg[after] != ' ' && svg[after] != '>' && svg[after] != '\n' &&
                                svg[after] != '\t' && svg[after] != '\r')) {
      pos = after;
      continue;
    }
    size_t tagEnd = svg.find('>', after);
    if (tagEnd == std::string::npos) break;
    TextElement text;
    const std::string tag = svg.substr(after, tagEnd - after);
    auto attribute = [&](const std::string& name, std::string& value) {
      for (size_t at = tag.find(name + "="); at != std::string::npos; at = tag.find(name + "=", at + 1)) {
        if (at > 0 && !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        const size_t open = at + name.size() + 1;
        if (open >= tag.size()) return false;
        const char quote = tag[open];
        const size_t close = tag.find(quote, open + 1);
        if (close == std::string::npos) return false;
        value = tag.substr(open + 1, close - open - 1);
        return true;
      }
      return false;
    };
    std::string room;
    if (attribute("data-room", room)) text.room = std::strtod(room.c_str(), nullptr);
    if (!attribute("id", text.id)) {
      text.id = "vernalia-fit-" + std::to_string(texts.size());
      const std::string added = " id=\"" + text.id + "\"";
      svg.insert(after, added);
      tagEnd += added.size();
    }
    const size_t close = svg.find("</text>", tagEnd);
    if (close == std::string::npos) break;
    // The words without any inner markup.
    bool inTag = false;
    for (size_t i = tagEnd + 1; i < close; ++i) {
      if (svg[i] == '<') inTag = true;
      else if (svg[i] == '>') inTag = false;
      else if (!inTag) text.words += svg[i];
    }
    text.contentBegin = tagEnd + 1;
    text.contentEnd = close;
    texts.push_back(text);
    pos = close;
  }
  return texts;
}

// The picture as far as its texts' boxes go: without filter attributes,
// and without the shapes that hold no words (but a button's face). A
// text's layout box does not depend on them, and they are what makes each
// query slow: librsvg draws the whole picture to find one element's box.
std::string ForMeasuring(const std::string& svg) {
  static constexpr std::string_view kFilter = " filter=\"";
  static constexpr std::string_view kShapes[] = {"<path ", "<circle ", "<ellipse ", "<rect ",
                                                 "<use ",  "<line ",   "<polygon ", "<polyline "};
  std::string out;
  out.reserve(svg.size());
  size_t at = 0;
  while (at < svg.size()) {
    const size_t open = svg.find('<', at);
    const size_t filter = svg.find(kFilter, at);
    if (filter != std::string::npos && (open == std::string::npos || filter < open)) {
      const size_t close = svg.find('"', filter + kFilter.size());
      if (close == std::string::npos) break;
      out.append(svg, at, filter - at);
      at = close + 1;
      continue;
    }
    if (open == std::string::npos) break;
    out.append(svg, at, open - at);
    at = open;
    const size_t end = svg.find('>', open);
    if (end == std::string::npos) break;
    const std::string_view tag(svg.data() + open, end + 1 - open);
    const bool shape = std::any_of(std::begin(kShapes), std::end(kShapes),
                                   [&](std::string_view name) { return tag.substr(0, name.size()) == name; });
    if (shape && tag.size() >= 2 && tag[tag.size() - 2] == '/' && tag.find(" id=\"body\"") == std::string_view::npos) {
      at = end + 1;  // a self-closed shape: dropped
      continue;
    }
    // Keep the tag, dropping a filter inside it.
    const size_t inTag = std::string_view(tag).find(kFilter);
    if (inTag != std::string_view::npos) {
      const size_t close = svg.find('"', open + inTag + kFilter.size());
      out.append(svg, open, inTag);
      out.append(svg, close + 1, end + 1 - (close + 1));
    } else {
      out.append(tag);
    }
    at = end + 1;
  }
  out.append(svg, at, std::string::npos);
  return out;
}

class Measured {
 public:
  explicit Measured(const std::string& source) {
    const std::string svg = ForMeasuring(source);
    GInputStream* stream = g_memory_input_stream_new_from_data(svg.data(), static_cast<gssize>(svg.size()), nullptr);
    handle_ = rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(stream);
    if (!handle_) return;
    rsvg_handle_set_dpi(handle_, 96);
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle_, &width_, &height_)) {
      g_object_unref(handle_);
      handle_ = nullptr;
    }
  }
  ~Measured() {
    if (handle_) g_object_unref(handle_);
  }
  Measured(const Measured&) = delete;
  Measured& operator=(const Measured&) = delete;

  bool Ok() const { return handle_ != nullptr; }
  double Width() const { return width_; }
  // The ink of an element in picture pixels; false when librsvg cannot tell.
  bool Ink(const std::string& id, PixelBox& box) const {
    RsvgRectangle ink{}, logical{};
    if (!Geometry(id, ink, logical)) return false;
    box = {ink.x, ink.y, ink.width, ink.height};
    return true;
  }
  // The text's extent in picture pixels; false when librsvg cannot tell.
  bool Extent(const std::string& id, double& left, double& right) const {
    RsvgRectangle ink{}, logical{};
    if (!Geometry(id, ink, logical)) return false;
    left = logical.x;
    right = logical.x + logical.width;
    return true;
  }

 private:
  bool Geometry(const std::string& id, RsvgRectangle& ink, RsvgRectangle& logical) const {
    const RsvgRectangle viewport{0, 0, width_, height_};
    const std::string ref = "#" + id;
    return rsvg_handle_get_geometry_for_layer(handle_, ref.c_str(), &viewport, &ink, &logical, nullptr);
  }

  RsvgHandle* handle_ = nullptr;
  double width_ = 0, height_ = 0;
};

}  // namespace

bool CheckTextFit(const std::string& english, const std::string& translated, const std::string& language,
                  std::string& error) {
  std::string en = english, tr = translated;
  const std::vector<TextElement> enTexts = TagTexts(en);
  const std::vector<TextElement> trTexts = TagTexts(tr);
  if (enTexts.size() != trTexts.size()) {
    error = "the translation in language " + language + " does not have the texts of the English";
    return false;
  }
  // The anchor of each English text, seen by writing its words twice: the
  // same first and last letters keep the left edge in place when it is
  // anchored at its start, the right edge at its end, the centre when
  // centred.
  std::string twice = en;
  for (size_t i = enTexts.size(); i-- > 0;) {
    const TextElement& text = enTexts[i];
    twice.insert(text.contentEnd, en, text.contentBegin, text.contentEnd - text.contentBegin);
  }
  const Measured enSvg(en), trSvg(tr), twiceSvg(twice);
  if (!enSvg.Ok() || !trSvg.Ok() || !twiceSvg.Ok()) {
    error = "librsvg cannot measure the texts";
    return false;
  }
  for (size_t i = 0; i < enTexts.size(); ++i) {
    if (enTexts[i].words == trTexts[i].words) continue;
    double el = 0, er = 0, tl = 0, trr = 0, pl = 0, pr = 0;
    if (!enSvg.Extent(enTexts[i].id, el, er) || !trSvg.Extent(trTexts[i].id, tl, trr)) {
      error = "librsvg cannot measure the text '" + Decoded(trTexts[i].words) + "' in language " + language;
      return false;
    }
    const double wide = trr - tl;
    double room = er - el;
    if (wide > room + 0.5) {
      if (!twiceSvg.Extent(enTexts[i].id, pl, pr)) {
        error = "librsvg cannot measure the text '" + Decoded(enTexts[i].words) + "'";
        return false;
      }
      // The words may grow to the picture's edges, or a button's to its face.
      double lo = kMargin, hi = enSvg.Width() - kMargin, faceLeft = 0, faceRight = 0;
      if (enSvg.Extent("body", faceLeft, faceRight)) {
        lo = faceLeft + kFacePadding;
        hi = faceRight - kFacePadding;
      }
      constexpr double kSame = 0.05;
      if (std::fabs(pl - el) < kSame) {
        room = hi - el;
      } else if (std::fabs(pr - er) < kSame) {
        room = er - lo;
      } else {
        const double centre = (el + er) / 2;
        room = 2 * std::min(centre - lo, hi - centre);
      }
    }
    room = std::max(room, er - el);
    if (trTexts[i].room >= 0) room = std::min(room, std::max(trTexts[i].room, er - el));
    if (wide > room + 0.5) {
      error = "text '" + Decoded(trTexts[i].words) + "' in language " + language + " is " +
              std::to_string(static_cast<int>(std::lround(wide))) + " px wide, the box holds " +
              std::to_string(static_cast<int>(std::floor(room))) + " px";
      return false;
    }
  }
  return true;
}

bool HasWords(const std::string& svg) {
  std::string tagged = svg;
  for (const TextElement& text : TagTexts(tagged)) {
    const std::string words = Decoded(text.words);
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); };
    if (std::any_of(words.begin(), words.end(), letter)) return true;
  }
  return false;
}

bool ChangedTextInk(const std::string& english, const std::string& translated, std::vector<PixelBox>& boxes) {
  boxes.clear();
  std::string en = english, tr = translated;
  const std::vector<TextElement> enTexts = TagTexts(en);
  const std::vector<TextElement> trTexts = TagTexts(tr);
  if (enTexts.size() != trTexts.size()) return false;
  std::vector<size_t> changed;
  for (size_t i = 0; i < enTexts.size(); ++i) {
    if (enTexts[i].words != trTexts[i].words) changed.push_back(i);
  }
  if (changed.empty()) return true;
  const Measured enSvg(en), trSvg(tr);
  if (!enSvg.Ok() || !trSvg.Ok()) return false;
  for (const size_t i : changed) {
    PixelBox before, after;
    if (!enSvg.Ink(enTexts[i].id, before) || !trSvg.Ink(trTexts[i].id, after)) return false;
    boxes.push_back(before);
    boxes.push_back(after);
  }
  return true;
}

bool SameWords(const std::string& english, const std::string& translated) {
  std::string en = english, tr = translated;
  const std::vector<TextElement> enTexts = TagTexts(en);
  const std::vector<TextElement> trTexts = TagTexts(tr);
  if (enTexts.size() != trTexts.size()) return false;
  for (size_t i = 0; i < enTexts.size(); ++i) {
    if (Decoded(enTexts[i].words) != Decoded(trTexts[i].words)) return false;
  }
  return true;
}

}  // namespace art
