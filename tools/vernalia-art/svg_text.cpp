// SVG text surgery: the shared definitions put into a source, attribute
// and text overrides of elements named by id. Plain string work on our own
// hand-written sources; nothing here needs a full XML parser.
#include "svg_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

namespace art {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The end of the tag starting at `open` ('>' position), skipping quoted
// attribute values.
size_t TagEnd(const std::string& svg, size_t open) {
  // Holds the quote that opened the current value, or 0 outside one, so neither '>' nor the other
  // kind of quote inside a value ends the tag: in <a t="x>y"> the second '>' is the one returned.
  // An unfinished tag gives npos, and so does an `open` of npos, which lets callers test once
  // after both searches.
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
  while ((p = svg.find("<", p)) != std::string::npos) {
    if (svg.compare(p, 4, "<!--") == 0) {
      // A commented-out <svg> must not be taken for the root, so the search resumes at the
      // comment's end; an unclosed comment means no root.
      p = svg.find("-->", p + 4);
      if (p == std::string::npos) return p;
      continue;
    }
    // The character after the name is checked so that a longer element name starting with "svg"
    // does not match.
    if (svg.compare(p, 4, "<svg") == 0 && p + 4 < svg.size() && (IsSpace(svg[p + 4]) || svg[p + 4] == '>')) return p;
    ++p;
  }
  return std::string::npos;
}

}  // namespace

// Works in two passes: the text is first copied without its comments, then each <defs> block is
// cut out of the copy, tags included, and joined with line feeds. A text without any block
// succeeds with `defs` empty.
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
    // The 7 is the length of "</defs>", so the closing tag is kept and the next search starts
    // behind it.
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
    // The blank before the name keeps out attributes that merely end in "id", such as grid="4".
    if (p == 0 || !IsSpace(text[p - 1]) || p + 3 >= text.size()) continue;
    const char quote = text[p + 3];
    if (quote != '"' && quote != '\'') continue;
    const size_t end = text.find(quote, p + 4);
    if (end != std::string::npos) ids.insert(text.substr(p + 4, end - p - 4));
  }
  return ids;
}

// The value of attribute `name` in `tag`, or false.
bool Attribute(const std::string& tag, const std::string& name, std::string& value) {
  // A match inside a longer name is passed over: looking for width must not stop at
  // stroke-width="2". Only values in double quotes are found.
  for (size_t at = tag.find(name + "=\""); at != std::string::npos; at = tag.find(name + "=\"", at + 1)) {
    if (at == 0 || !IsSpace(tag[at - 1])) continue;
    const size_t open = at + name.size() + 2;
    const size_t close = tag.find('"', open);
    if (close == std::string::npos) return false;
    value = tag.substr(open, close - open);
    return true;
  }
  return false;
}

// `tag` without attribute `name` (and the blank before it).
void DropAttribute(std::string& tag, const std::string& name) {
  for (size_t at = tag.find(name + "=\""); at != std::string::npos; at = tag.find(name + "=\"", at + 1)) {
    if (at == 0 || !IsSpace(tag[at - 1])) continue;
    const size_t close = tag.find('"', at + name.size() + 2);
    if (close == std::string::npos) return;
    // Erasing from at - 1 takes the blank in front too, so the remaining attributes stay separated
    // by the blank that follows.
    tag.erase(at - 1, close + 1 - (at - 1));
    return;
  }
}

}  // namespace

// Edits a copy of the root tag and puts it back last, so `svg` is untouched whenever this returns
// false.
bool CropRoot(std::string& svg, int width, int height, int x, int y, int w, int h) {
  const size_t open = RootOpen(svg);
  const size_t end = open == std::string::npos ? open : TagEnd(svg, open);
  if (end == std::string::npos || width <= 0 || height <= 0 || w <= 0 || h <= 0) return false;
  std::string tag = svg.substr(open, end - open);
  std::string box, aspect;
  if (!Attribute(tag, "viewBox", box) || Attribute(tag, "preserveAspectRatio", aspect)) return false;
  for (char& c : box) {
    if (c == ',') c = ' ';
  }
  double vx = 0, vy = 0, vw = 0, vh = 0;
  char rest = 0;
  // The trailing %c catches anything after the fourth number: a count of 5 is refused just like
  // one below 4, while trailing blanks still pass.
  if (std::sscanf(box.c_str(), "%lf %lf %lf %lf %c", &vx, &vy, &vw, &vh, &rest) != 4 || vw <= 0 || vh <= 0) return false;
  // Picture units per pixel. With viewBox "0 0 200 100" drawn 400 x 200 both are 0.5, so the part
  // 100, 50, 80, 40 becomes viewBox "50 25 40 20" at 80 x 40 px.
  const double sx = vw / width, sy = vh / height;
  // Compared relative to their size, since the divisions may round differently even when the
  // shapes agree.
  if (std::fabs(sx - sy) > 1e-9 * std::max(sx, sy)) return false;
  for (const char* name : {"width", "height", "viewBox"}) DropAttribute(tag, name);
  char added[256];
  std::snprintf(added, sizeof added, " width=\"%d\" height=\"%d\" viewBox=\"%.17g %.17g %.17g %.17g\"", w, h,
                vx + x * sx, vy + y * sy, w * sx, h * sy);
  // The slash of a self-closed root has to stay the last character, so it is taken off before the
  // new attributes are appended.
  const bool closed = !tag.empty() && tag.back() == '/';
  if (closed) tag.pop_back();
  tag += added;
  if (closed) tag += '/';
  svg.replace(open, end - open, tag);
  return true;
}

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
  // A self-closed root has no inside for the definitions to go into.
  if (svg[end - 1] == '/') {
    error = "empty <svg/> root element";
    return false;
  }
  svg.insert(end + 1, "\n" + defs);
  return true;
}

bool ApplyOverride(std::string& svg, const std::string& target, const std::string& value,
                   std::string& error) {
  // Splits at the first dot, so "ball.fill" means attribute fill of id "ball", and an id
  // containing a dot cannot be addressed.
  const size_t dot = target.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
    error = "an override names id.attribute";
    return false;
  }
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
  // Only the run up to the next tag is replaced: in <text id="t">Score <tspan>, "Score " changes
  // and the tspan stays. The value goes in as it is, so it must already be valid as SVG text.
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
      // Without the blank check, overriding width could rewrite stroke-width.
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
  // A new attribute goes before the slash of a self-closed tag, otherwise before '>'.
  const size_t insertAt = svg[end - 1] == '/' ? end - 1 : end;
  svg.insert(insertAt, " " + attribute + "=\"" + escaped + "\"");
  return true;
}

// Turns <text x="4">New</text> <text xml:lang="de">Neu</text> into <text x="4">Neu</text>. Twins
// are folded one at a time in place, so after a failure the earlier ones are already folded into
// `svg`.
bool FoldTranslatedTexts(std::string& svg, const std::string& language, std::string& error) {
  const std::string twin = "<text xml:lang=\"" + language + "\">";
  const std::string close = "</text>";
  for (size_t at = svg.find(twin); at != std::string::npos; at = svg.find(twin, at)) {
    const size_t twinEnd = svg.find(close, at);
    // The English element ends right before the twin, blanks between.
    size_t before = at;
    while (before > 0 && std::isspace(static_cast<unsigned char>(svg[before - 1]))) --before;
    if (twinEnd == std::string::npos || before < close.size() ||
        svg.compare(before - close.size(), close.size(), close) != 0) {
      error = "a text in language " + language + " follows no text";
      return false;
    }
    const std::string words = svg.substr(at + twin.size(), twinEnd - at - twin.size());
    const size_t englishClose = before - close.size();
    const size_t englishOpen = svg.rfind("<text", englishClose);
    const size_t contentStart = englishOpen == std::string::npos ? std::string::npos : svg.find('>', englishOpen);
    // The English opening tag has to end before its closing tag starts, or the length computed for
    // the replacement would wrap around.
    if (contentStart == std::string::npos || contentStart > englishClose) {
      error = "a text in language " + language + " follows no text";
      return false;
    }
    // The twin goes first, along with the blanks before it: it lies behind the English words, so
    // the positions used by the next replacement stay valid.
    svg.erase(before, twinEnd + close.size() - before);
    svg.replace(contentStart + 1, englishClose - contentStart - 1, words);
    // The search continues behind the inserted words, so they are not scanned for twins
    // themselves.
    at = contentStart + 1 + words.size();
  }
  return true;
}

}  // namespace art
