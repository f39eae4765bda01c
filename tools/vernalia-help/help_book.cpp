// The help text outside the game: its text area, its pictures and its HTML
// page.
#include "help_book.h"

#include "png_rows.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "graphics/clip.h"
#include "locale/catalogue.h"

namespace help_book {

namespace {

// How the game builds the help dialog around its text.
constexpr int kHelpFrame = 0;        // clp/jp0.clp
constexpr int kDialogShadow = 5;     // a dialog is its frame plus the shadow strip
constexpr int kViewWidthLess = 48;   // the view is this much narrower than the dialog
// Pages in main.cpp draws its pages at the height derived from this, so changing it moves every
// page break.
constexpr int kTrackHeight = 260;    // the scroll track, buttons above and below it
constexpr int kTextMargin = 5;       // on every side of the text

constexpr int kBaseSize = 14;        // the help's point size, which is 1em on the page
constexpr int kHeadingSize = 17;     // bold text this large or larger is a heading
constexpr int kTitleSize = 20;

// On failure width and height keep their old values and problem names the path, so the caller can
// pass the message on unchanged.
bool LoadClipSize(const std::filesystem::path& path, int& width, int& height, std::string& problem) {
  graphics::OClip clip;
  if (!clip.Load(path)) {
    problem = path.string() + " does not load";
    return false;
  }
  width = clip.width;
  height = clip.height;
  return true;
}

// The cast to unsigned char matters: std::tolower has undefined behaviour for negative values,
// which bytes beyond ASCII become where char is signed. The length never changes, so positions in
// the result also hold in the source.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Covers text between tags and attribute values in double quotes, the only quoting the page uses.
// Single quotes pass through, so an attribute written with those would need one more case. UTF-8
// bytes are copied as they are.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The source cut into tags ("<...>") and the text between them; a "<"
// without a ">" after it is text.
struct Token {
  bool tag = false;
  std::string text;
  // Counted in bytes from the start of the string given to Tokens.
  size_t offset = 0;
};

// The tokens joined in order give back the markup byte for byte. For a<b>c they are text at 0, a
// tag at 1 and text at 4. Two tags in a row have no empty text token between them, and a second
// "<" before the closing ">" stays inside the same tag.
std::vector<Token> Tokens(std::string_view markup) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < markup.size()) {
    const size_t open = markup.find('<', i);
    // With no "<" left, close takes the same npos as open, so the next lines handle plain
    // remaining text and an unclosed "<" in one way: everything up to the end is text, and the
    // loop stops.
    const size_t close = open == std::string_view::npos ? open : markup.find('>', open);
    const size_t textEnd = close == std::string_view::npos ? markup.size() : open;
    if (textEnd > i) tokens.push_back({false, std::string(markup.substr(i, textEnd - i)), i});
    if (close == std::string_view::npos) break;
    tokens.push_back({true, std::string(markup.substr(open, close - open + 1)), open});
    i = close + 1;
  }
  return tokens;
}

// What a definition tag defines; nothing for a tag without a name.
std::optional<PictureDefinition> Definition(const Token& token) {
  const std::string& t = token.text;
  // Clip definitions match in any letter case, JPEG ones only in lower case.
  const bool clip = Lower(t.substr(0, 10)) == "<add_clip_";
  const bool jpeg = t.compare(0, 10, "<add_jpeg_") == 0;
  if (!clip && !jpeg) return std::nullopt;
  // Ten characters of prefix and the closing ">" are cut off. The subtraction cannot wrap, because
  // a tag that matched the prefix has at least those eleven characters.
  const std::string rest = t.substr(10, t.size() - 11);
  // The first underscore ends the name, so a name cannot hold one while a path can:
  // ball_clp/a_b.clp gives the name ball and the path clp/a_b.clp.
  const size_t underscore = rest.find('_');
  if (underscore == std::string::npos) return std::nullopt;
  return PictureDefinition{rest.substr(0, underscore), rest.substr(underscore + 1), clip, token.offset};
}

// The picture a reference tag names, with its vertical alignment word.
std::optional<PictureReference> Reference(const Token& token) {
  // The alignment word is only matched, not returned. Unlike a definition's name, the name here
  // runs to the closing ">" and may hold underscores. Case matters, so callers must pass the tag
  // as written and not lowered.
  for (const char* prefix : {"<pic_up_", "<pic_down_", "<pic_center_"}) {
    const std::string p(prefix);
    if (token.text.compare(0, p.size(), p) != 0) continue;
    return PictureReference{token.text.substr(p.size(), token.text.size() - p.size() - 1), token.offset};
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The page

struct Look {
  bool bold = false, italic = false, underline = false, inverse = false;
  int size = kBaseSize;
  // Inline relies on this comparison to decide whether the next word can stay inside the tags
  // already open, so a new field here also needs its place in OpenTags and CloseTags.
  bool operator==(const Look&) const = default;
};

struct Item {
  enum Kind { kWord, kPicture, kTab } kind = kWord;
  std::string text;  // the word, or the picture's name
  // Read for words only; pictures and tabs carry it but are written without its tags.
  Look look;
};

struct Line {
  std::vector<Item> items;
  // A position in the kCodes table of Lines; 1 is justify, the alignment the text starts with.
  int align = 1;
};

// The codes are those Lines assigns. Left, justify and left_clip give an empty string, never null,
// which lets BlockHtml test the first character and leave the class attribute out.
const char* AlignClass(int align) {
  switch (align) {
    case 2: return "center";
    case 4:
    case 5: return "right";
    default: return "";
  }
}

// Letters beyond ASCII (UTF-8 bytes) stay: a German heading keeps its
// umlauts in its address.
std::string Slug(std::string_view text) {
  // Each run of other characters becomes one hyphen, with none at either end: "How to play!" gives
  // how-to-play. The result needs no HTML escaping, and PageHtml puts it into links as it is.
  std::string slug;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) {
      slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug;
}

// The nesting order is fixed here, and CloseTags must undo it in exact reverse or the elements
// would overlap.
std::string OpenTags(const Look& look) {
  std::string out;
  if (look.inverse) out += "<kbd>";
  if (look.size != kBaseSize) {
    char size[64];
    // Sizes are relative to the base, so 17 points become 17 / 14 = 1.21em and 20 points 1.43em,
    // and the page scales with the reader's own font size.
    std::snprintf(size, sizeof size, "<span style=\"font-size:%.2fem\">", look.size / double(kBaseSize));
    out += size;
  }
  if (look.bold) out += "<strong>";
  if (look.italic) out += "<em>";
  if (look.underline) out += "<u>";
  return out;
}

std::string CloseTags(const Look& look) {
  std::string out;
  if (look.underline) out += "</u>";
  if (look.italic) out += "</em>";
  if (look.bold) out += "</strong>";
  if (look.size != kBaseSize) out += "</span>";
  if (look.inverse) out += "</kbd>";
  return out;
}

// A shared picture gets its folder in front: ball1 with the folder ../en becomes ../en/ball1.png.
// A picture without a description still gets an empty alt attribute, which tells screen readers to
// pass over it.
std::string Picture(const std::string& name, const char* cls, const PageOptions& page) {
  const auto text = page.alt.find(name);
  const auto folder = page.shared.find(name);
  const std::string src = (folder == page.shared.end() ? std::string() : folder->second + "/") + name + ".png";
  return "<img class=\"" + std::string(cls) + "\" src=\"" + Escape(src) + "\" alt=\"" +
         (text == page.alt.end() ? std::string() : Escape(text->second)) + "\">";
}

// The items of one line as HTML: words of one look share their tags.
std::string Inline(const std::vector<Item>& items, size_t from, const PageOptions& alt) {
  // At most one look is open at a time. Bold "New" and "game" share one strong element, whereas
  // bold "New" before plain "game" closes it first, so the space between them falls outside. The
  // argument from lets BlockHtml skip a picture it has already placed.
  std::string out;
  std::optional<Look> open;
  for (size_t i = from; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.kind == Item::kWord && open && *open == item.look) {
      out += " " + Escape(item.text);
      continue;
    }
    if (open) out += CloseTags(*open);
    open.reset();
    // Items are separated by one space, since Lines dropped the spaces of the source; the test
    // keeps one from appearing at the start.
    if (!out.empty()) out += " ";
    if (item.kind == Item::kPicture) {
      out += Picture(item.text, "inline", alt);
    } else if (item.kind == Item::kTab) {
      out += "&emsp;&emsp;";
    } else {
      out += OpenTags(item.look) + Escape(item.text);
      open = item.look;
    }
  }
  if (open) out += CloseTags(*open);
  return out;
}

// Headings are lines of bold, large text and nothing else.
int HeadingLevel(const Line& line) {
  // One word that is not bold or is under 17 points, or any picture or tab, makes the line
  // ordinary text. The largest word decides the level: 17 to 19 points give 2, 20 and more give 1.
  // A line without items keeps size 0 and is no heading.
  int size = 0;
  for (const Item& item : line.items) {
    if (item.kind != Item::kWord || !item.look.bold || item.look.size < kHeadingSize) return 0;
    size = std::max(size, item.look.size);
  }
  if (size == 0) return 0;
  return size >= kTitleSize ? 1 : 2;
}

std::string HeadingText(const Line& line) {
  std::string text;
  for (const Item& item : line.items) text += (text.empty() ? "" : " ") + item.text;
  return text;
}

// An entry of the contents list. Only level 2 headings get one; the h1 is left out.
struct Section {
  std::string id, title;
};

// The block must hold at least one line, which PageHtml ensures by dropping empty blocks. It is
// taken by value because a heading is erased from it before the rest is written as a paragraph.
std::string BlockHtml(std::vector<Line> block, std::vector<Section>& sections, const PageOptions& alt) {
  std::string heading;
  if (const int level = HeadingLevel(block[0])) {
    const std::string title = HeadingText(block[0]);
    if (level == 1) {
      heading = "<h1>" + Escape(title) + "</h1>\n";
    } else {
      const std::string id = Slug(title);
      sections.push_back({id, title});
      heading = "<h2 id=\"" + id + "\">" + Escape(title) + "</h2>\n";
    }
    block.erase(block.begin());
    if (block.empty()) return heading;
  }
  // The paragraph has one alignment for all its lines, that of the last one, even where an earlier
  // line was set differently.
  const char* align = AlignClass(block.back().align);
  const std::string cls = *align ? std::string(" class=\"") + align + "\"" : "";
  // A picture followed by words is a picture with its caption beside it;
  // the game's line breaks there only keep the caption clear of the
  // picture, and a browser flows it round the picture instead.
  const std::vector<Item>& first = block[0].items;
  const bool captioned = first.size() > 1 && first[0].kind == Item::kPicture && first[1].kind == Item::kWord;
  std::string body;
  std::string picture;
  if (captioned) picture = Picture(first[0].text, "float", alt);
  for (size_t i = 0; i < block.size(); ++i) {
    if (i) body += captioned ? "\n" : "<br>\n";
    // On a captioned first line item 0 is the picture, already written as the floating image, so
    // the words start at item 1.
    body += Inline(block[i].items, i == 0 && captioned ? 1 : 0, alt);
  }
  if (!picture.empty()) return heading + "<div class=\"entry\">" + picture + "<p>" + body + "</p></div>\n";
  return heading + "<p" + cls + ">" + body + "</p>\n";
}

// The lines of the source, as the game breaks them at "<br>".
std::vector<Line> Lines(std::string_view markup) {
  // There is a current line from the start, so back() is valid throughout. Look and alignment are
  // running state: they carry over line breaks until another tag changes them.
  std::vector<Line> lines(1);
  Look look;
  int align = 1;
  // Line feeds become spaces before the cut, which is why the word loop below needs to look for
  // spaces only.
  for (const Token& token : Tokens(AsShownText(markup))) {
    if (!token.tag) {
      size_t i = 0;
      const std::string& t = token.text;
      while (i < t.size()) {
        const size_t start = t.find_first_not_of(' ', i);
        if (start == std::string::npos) break;
        // For the last word find returns npos, the largest size_t, and the minimum turns it into
        // the end of the text.
        const size_t end = std::min(t.find(' ', start), t.size());
        lines.back().items.push_back({Item::kWord, t.substr(start, end - start), look});
        i = end;
      }
      continue;
    }
    // The lowered copy serves the comparisons only. Picture names, definitions and unknown tags
    // are read from token.text, which keeps its letter case.
    const std::string tag = Lower(token.text);
    if (tag == "<br>") {
      // A line takes the alignment in force where it ends, so an alignment tag anywhere in a line
      // governs the whole of it.
      lines.back().align = align;
      lines.emplace_back();
    } else if (tag == "<tab>") {
      lines.back().items.push_back({Item::kTab, "", look});
    } else if (tag == "<b>" || tag == "</b>") {
      look.bold = tag == "<b>";
    } else if (tag == "<i>" || tag == "</i>") {
      look.italic = tag == "<i>";
    } else if (tag == "<u>" || tag == "</u>") {
      look.underline = tag == "<u>";
    } else if (tag == "<normal>") {
      // Size and inverse are left as they are; they have tags of their own.
      look.bold = look.italic = look.underline = false;
    } else if (tag == "<inverse>") {
      // The same tag switches inverse on and off, so a second one ends it.
      look.inverse = !look.inverse;
    } else if (tag.compare(0, 11, "<font_size_") == 0) {
      // The prefix is 11 characters long and atoi stops at the closing ">". A tag without a number
      // yields 0 and leaves the size unchanged.
      const int size = std::atoi(tag.c_str() + 11);
      if (size != 0) look.size = size;
    } else if (tag == "</font_size>") {
      look.size = kBaseSize;
    } else if (tag == "<left>" || tag == "<justify>" || tag == "<center>" || tag == "<left_clip>" ||
               tag == "<right>" || tag == "<right_clip>") {
      // The position in this table is the alignment code, so its order must agree with the cases
      // of AlignClass.
      static const char* const kCodes[] = {"<left>", "<justify>", "<center>", "<left_clip>", "<right>", "<right_clip>"};
      for (int code = 0; code < 6; ++code) {
        if (tag == kCodes[code]) align = code;
      }
    } else if (auto reference = Reference(token)) {
      lines.back().items.push_back({Item::kPicture, reference->name, look});
    } else if (tag == "<sh>" || tag == "</sh>" || Definition(token)) {
      // Shadows have no place on the page; pictures are files beside it.
    } else {
      // The game shows a tag it does not know as a word.
      lines.back().items.push_back({Item::kWord, token.text, look});
    }
  }
  // No br tag follows the last line, so its alignment is set here.
  lines.back().align = align;
  return lines;
}

}  // namespace

bool TextAreaOf(const std::filesystem::path& dataDir, TextArea& area, std::string& problem) {
  const std::filesystem::path clp = dataDir / "clp";
  int frameW = 0, frameH = 0, trackW = 0, trackH = 0, upW = 0, upH = 0, downW = 0, downH = 0;
  // Loading stops at the first picture that fails, so problem speaks of that one.
  if (!LoadClipSize(clp / ("jp" + std::to_string(kHelpFrame) + ".clp"), frameW, frameH, problem) ||
      !LoadClipSize(clp / "but19.clp", trackW, trackH, problem) ||
      !LoadClipSize(clp / "but8.clp", upW, upH, problem) ||
      !LoadClipSize(clp / "but9.clp", downW, downH, problem)) {
    return false;
  }
  // With a frame 500 wide and a track 20 wide the view is 500 + 5 - 48 = 457 and the text 457 - 20
  // - 10 = 427. With buttons 20 high the text is 260 + 20 + 20 - 10 = 290 high.
  const int viewWidth = frameW + kDialogShadow - kViewWidthLess;
  area.width = viewWidth - trackW - 2 * kTextMargin;
  area.height = kTrackHeight + upH + downH - 2 * kTextMargin;
  // Callers rely on positive sizes: Pages steps down the text by the area's height and would never
  // finish with a height of 0.
  if (area.width <= 0 || area.height <= 0) {
    problem = "the help frame leaves no room for the text";
    return false;
  }
  return true;
}

// Starts from the same base size that the HTML page treats as 1em, so drawn pages and web page
// agree on what counts as normal text.
graphics::TextStyle HelpStyle() {
  graphics::TextStyle style;
  style.textColor = 0x00FF00;
  style.backColor = 0x001400;
  style.flags = 0;
  style.charSet = 1;
  style.pointSize = kBaseSize;
  std::snprintf(style.faceName, sizeof style.faceName, "%s", "Times new roman");
  return style;
}

std::string AsShownText(std::string_view markup) {
  std::string text(markup);
  // One byte replaces one byte, so offsets into the result are also offsets into the markup.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Repeated definitions are kept, and each offset points into the markup as passed in. A definition
// tag without a name is left out.
std::vector<PictureDefinition> PictureDefinitions(std::string_view markup) {
  std::vector<PictureDefinition> out;
  for (const Token& token : Tokens(markup)) {
    if (!token.tag) continue;
    if (auto definition = Definition(token)) out.push_back(*definition);
  }
  return out;
}

std::vector<PictureReference> PictureReferences(std::string_view markup) {
  std::vector<PictureReference> out;
  for (const Token& token : Tokens(markup)) {
    if (!token.tag) continue;
    if (auto reference = Reference(token)) out.push_back(*reference);
  }
  return out;
}

std::string ProseOf(std::string_view markup) {
  std::string prose;
  for (const Token& token : Tokens(markup)) {
    // A space stands in for each tag so that words on either side of a break do not run together:
    // red<br>ball reads "red ball".
    prose += token.tag ? " " : token.text;
  }
  return prose;
}

namespace {

// The lines of a text, without their line ends.
std::vector<std::string_view> LinesOf(std::string_view text) {
  // The results are views into text and must not outlive it. Empty lines in the middle are kept,
  // but a final line feed adds none, and an empty text has no lines.
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

AltTexts ReadAltTexts(std::string_view text) {
  AltTexts alt;
  for (const std::string_view line : LinesOf(text)) {
    // Only the first colon separates, so a description may hold more: "ball1: Red: a large one"
    // gives "Red: a large one" for ball1.
    const size_t colon = line.find(':');
    if (line.empty() || line[0] == '#' || colon == std::string_view::npos) continue;
    const size_t from = line.find_first_not_of(' ', colon + 1);
    // When a name occurs twice the first line wins, because emplace leaves an existing entry
    // alone. A name with nothing after its colon is stored with an empty text.
    alt.emplace(std::string(line.substr(0, colon)),
                from == std::string_view::npos ? std::string() : std::string(line.substr(from)));
  }
  return alt;
}

namespace {

std::string PageHtml(std::string_view markup, std::string_view title, const PageOptions& options) {
  // Paragraphs are runs of lines between empty ones.
  std::vector<std::vector<Line>> blocks(1);
  for (Line& line : Lines(markup)) {
    if (line.items.empty()) {
      // Several empty lines in a row end a paragraph only once. Together with the removal after
      // the loop this leaves no empty block, which BlockHtml depends on.
      if (!blocks.back().empty()) blocks.emplace_back();
      continue;
    }
    blocks.back().push_back(std::move(line));
  }
  if (blocks.back().empty()) blocks.pop_back();

  std::vector<Section> sections;
  std::vector<std::string> parts;
  size_t firstSection = std::string::npos;
  for (const auto& block : blocks) {
    const size_t before = sections.size();
    parts.push_back(BlockHtml(block, sections, options));
    // A block adds at most one section, so the count going from 0 to 1 marks the part that opens
    // with the first h2. Without sections the index stays npos and matches no part.
    if (before == 0 && sections.size() == 1) firstSection = parts.size() - 1;
  }

  std::string contents = "<nav class=\"contents\"><h2>" + Escape(locale::TrUtf8("Contents")) + "</h2>\n<ul>\n";
  for (const Section& s : sections) contents += "<li><a href=\"#" + s.id + "\">" + Escape(s.title) + "</a></li>\n";
  contents += "</ul></nav>\n";

  std::string page = "<!DOCTYPE html>\n<html lang=\"" + Escape(options.language) + "\">\n";
  page += "<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>" + Escape(title) + "</title>\n";
  page += "<link rel=\"stylesheet\" href=\"" + Escape(options.css) + "\">\n</head>\n<body>\n";
  page += "<header><p class=\"brand\">Vernalia</p><nav><a href=\"#top\" aria-current=\"page\">" +
          Escape(locale::TrUtf8("How to play")) + "</a> <a href=\"" + Escape(options.puzzles) + "\">" +
          Escape(locale::TrUtf8("More puzzles")) + "</a></nav></header>\n";
  page += "<main id=\"top\">\n";
  for (size_t i = 0; i < parts.size(); ++i) {
    // The contents go right before the first section, after the title and any introduction. A page
    // with a single section goes without them.
    if (i == firstSection && sections.size() > 1) page += contents;
    page += parts[i];
  }
  page += "</main>\n<footer><p>" +
          Escape(locale::TrUtf8("Vernalia is free software. This page is the same guide the game shows behind "
                                "its question-mark button.")) +
          "</p></footer>\n</body>\n</html>\n";
  return page;
}

}  // namespace

// The language stays "en" and no picture is shared, so each image is looked for beside the page.
std::string ToHtml(std::string_view markup, std::string_view title, std::string_view css,
                   std::string_view puzzles, const AltTexts& alt) {
  PageOptions options;
  options.css = css;
  options.puzzles = puzzles;
  options.alt = alt;
  return PageHtml(markup, title, options);
}

// The title comes from the catalogue in use, so the language must be chosen before the call.
std::string ToHtml(std::string_view markup, const PageOptions& options) {
  return PageHtml(markup, locale::TrUtf8("Vernalia: how to play"), options);
}

bool WritePicturePng(const graphics::OBitmap& picture, const std::filesystem::path& path) {
  const int width = picture.Width(), height = picture.Height();
  if (width <= 0 || height <= 0) return false;
  // The picture over black and over white: what changes with the
  // background is what lets it through.
  graphics::OBitmap black, white;
  if (!black.Create(width, height, 0x000000) || !white.Create(width, height, 0xFFFFFF)) return false;
  // The offsets are cleared on a copy, which leaves the caller's picture as it was.
  graphics::OBitmap source(picture);
  source.xOffset = source.yOffset = 0;
  black.Blit(&source, 0, 0);
  white.Blit(&source, 0, 0);

  // The cast comes first so that the product is computed in size_t and not in int. The row
  // pointers below point into this buffer, so it must not be resized before the PNG is written.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
    rows[static_cast<size_t>(y)] = out;
    for (int x = 0; x < width; ++x, out += 4) {
      const uint32_t b = static_cast<uint32_t>(black.PixelAt(x, y));
      const uint32_t w = static_cast<uint32_t>(white.PixelAt(x, y));
      int through = 0;
      for (int shift : {16, 8, 0}) through += int((w >> shift) & 0xFF) - int((b >> shift) & 0xFF);
      // The average rise over the three channels from black to white is the share of background
      // let through. An opaque pixel has no rise and gets 255; an untouched one rises by 255 and
      // gets 0. With 100 over black and 227 over white in each channel the rise is 127 and alpha
      // 128.
      const int alpha = std::clamp(255 - through / 3, 0, 255);
      for (int c = 0; c < 3; ++c) {
        const int over = int((b >> (16 - 8 * c)) & 0xFF);
        // Over black the colour is already dimmed by alpha, while PNG stores it undimmed, so it is
        // scaled back: 100 * 255 / 128 = 199. The cap catches results above 255, and alpha 0 is
        // kept away from the division.
        out[c] = static_cast<uint8_t>(alpha ? std::min(255, over * 255 / alpha) : 0);
      }
      out[3] = static_cast<uint8_t>(alpha);
    }
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.string().c_str(), "wb"), &std::fclose);
  if (!file) return false;
  if (!tool_png::WritePngRows(file.get(), rows.data(), width, height, true)) return false;
  // Buffered data may only reach the disk on closing, so that result counts too. Releasing the
  // pointer first prevents a second close; on the earlier returns the pointer closes the file
  // itself.
  return std::fclose(file.release()) == 0;
}

// ---------------------------------------------------------------------------
// The help for translators

namespace {

bool IsBlankLine(std::string_view line) {
  // The carriage return is in the set so that empty lines of a file with CR LF ends also separate
  // paragraphs.
  return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

// A letter of any language: ASCII ones, and every byte of a UTF-8 or
// Windows-1252 character beyond ASCII.
bool HasLetter(std::string_view text) {
  // Digits and punctuation do not count, and neither do letters inside tags, so a paragraph of
  // picture tags alone has nothing to translate.
  for (const Token& token : Tokens(text)) {
    if (token.tag) continue;
    for (char c : token.text) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (std::isalpha(u) || u >= 0x80) return true;
    }
  }
  return false;
}

// A text as a PO string: quoted, escaped, broken after each line feed.
std::string PoString(std::string_view text) {
  // Each piece is one quoted line of the result. A text of one piece stays on the keyword's line;
  // a longer one starts with an empty string and puts its pieces below, so A, line feed, B becomes
  // three quoted strings.
  std::vector<std::string> pieces(1);
  for (char c : text) {
    switch (c) {
      case '\\': pieces.back() += "\\\\"; break;
      case '"': pieces.back() += "\\\""; break;
      case '\t': pieces.back() += "\\t"; break;
      case '\r': pieces.back() += "\\r"; break;
      case '\n':
        pieces.back() += "\\n";
        pieces.emplace_back();
        break;
      default: pieces.back() += c;
    }
  }
  // A text ending in a line feed leaves an empty piece behind, which is dropped. An empty text
  // keeps its only piece and gives a pair of quotes.
  if (pieces.back().empty() && pieces.size() > 1) pieces.pop_back();
  if (pieces.size() == 1) return "\"" + pieces[0] + "\"";
  std::string out = "\"\"";
  for (const std::string& piece : pieces) out += "\n\"" + piece + "\"";
  return out;
}

}  // namespace

std::vector<Chunk> HelpChunks(std::string_view help) {
  std::vector<Chunk> chunks;
  size_t start = 0;
  bool open = false;
  size_t chunkStart = 0, chunkEnd = 0;
  // Does nothing when no chunk is open, so repeated blank lines and the call after the loop add no
  // empty chunks.
  auto close = [&] {
    if (!open) return;
    Chunk chunk;
    chunk.offset = chunkStart;
    // An unaltered slice of the file: TranslateHelp uses its length to find where the source goes
    // on. The line feed after the last line is not part of it.
    chunk.text = std::string(help.substr(chunkStart, chunkEnd - chunkStart));
    chunk.translatable = HasLetter(chunk.text);
    chunks.push_back(std::move(chunk));
    open = false;
  };
  // Each line that is not blank extends the open chunk. For A, B, an empty line and C, one
  // character each, the chunks are A and B at offset 0 and C at offset 5. Equality is allowed
  // because start stands at the end after a final line feed; the break below then ends the loop.
  while (start <= help.size()) {
    size_t end = help.find('\n', start);
    if (end == std::string_view::npos) end = help.size();
    const std::string_view line = help.substr(start, end - start);
    if (IsBlankLine(line)) {
      close();
    } else {
      if (!open) chunkStart = start;
      open = true;
      chunkEnd = end;
    }
    if (end == help.size()) break;
    start = end + 1;
  }
  close();
  return chunks;
}

// The translator receives the same chunk texts that HelpTemplate writes as msgids, tags and line
// feeds included, so catalogue lookups match only while both use HelpChunks.
std::string TranslateHelp(std::string_view help, const Translator& translate) {
  std::string out;
  size_t copied = 0;
  for (const Chunk& chunk : HelpChunks(help)) {
    // copied does not move for a skipped chunk, so its bytes go out unchanged with the gap before
    // the next translated chunk or with the tail at the end.
    if (!chunk.translatable) continue;
    out.append(help.substr(copied, chunk.offset - copied));
    out += translate(chunk.text);
    copied = chunk.offset + chunk.text.size();
  }
  out.append(help.substr(copied));
  return out;
}

std::vector<std::string> AltTextSegments(std::string_view text) {
  // The file's own reader, in the file's order.
  std::vector<std::string> segments;
  for (const std::string_view line : LinesOf(text)) {
    // Reading one line at a time keeps the order of the file, since an AltTexts map of the whole
    // would sort by name. It also keeps both texts of a name given twice. Empty texts are dropped;
    // an empty msgid is the header in a PO file.
    const AltTexts one = ReadAltTexts(line);
    if (one.size() == 1 && !one.begin()->second.empty()) segments.push_back(one.begin()->second);
  }
  return segments;
}

// Repeats and letter case are kept.
std::vector<std::string> TagsOf(std::string_view text) {
  std::vector<std::string> tags;
  for (const Token& token : Tokens(text)) {
    if (token.tag) tags.push_back(token.text);
  }
  return tags;
}

std::string HelpTemplate(std::string_view help, std::string_view helpName, std::string_view alt,
                         std::string_view altName) {
  // Entries in order of first appearance, each with the files it comes from.
  std::vector<std::pair<std::string, std::vector<std::string>>> entries;
  // A text seen before gets no second entry, only the new file name, and each file is named once
  // however often it holds the text. The search is linear, which keeps the entries in order of
  // appearance.
  auto add = [&entries](const std::string& text, std::string_view file) {
    for (auto& [id, files] : entries) {
      if (id != text) continue;
      if (std::find(files.begin(), files.end(), file) == files.end()) files.emplace_back(file);
      return;
    }
    entries.push_back({text, {std::string(file)}});
  };
  for (const Chunk& chunk : HelpChunks(help)) {
    if (chunk.translatable) add(chunk.text, helpName);
  }
  for (const std::string& text : AltTextSegments(alt)) add(text, altName);

  // The entry with the empty msgid is the PO header; its charset line tells gettext how to read
  // the bytes of the entries below.
  std::string pot =
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Project-Id-Version: Vernalia\\n\"\n"
      "\"MIME-Version: 1.0\\n\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Content-Transfer-Encoding: 8bit\\n\"\n";
  for (const auto& [id, files] : entries) {
    pot += "\n";
    for (const std::string& file : files) pot += "#. " + file + "\n";
    pot += "msgid " + PoString(id) + "\nmsgstr \"\"\n";
  }
  return pot;
}

}  // namespace help_book
