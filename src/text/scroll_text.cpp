// Layout and drawing of marked-up text. The layout walks the text once,
// paragraph by paragraph and token by token, filling lines from left to
// right; words that do not fit go back to the front of the paragraph and
// start the next line. Measuring is what costs, so every font remembers the
// words it has measured.
#include "text/scroll_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "graphics/jpeg.h"
#include "platform/platform.h"
#include "store/notice.h"

namespace text {
namespace {

using graphics::Color;
using graphics::OBitmap;
using graphics::TextStyle;

// Point sizes beyond this are taken at this size: no text of the game comes
// near it, and a hostile "<font_size_N>" must not make the font renderer
// build glyphs the size of a house.
constexpr int kMaxPointSize = 200;

// How far a line starts from the left of a box after its picture floats.
constexpr int kFloatMargin = 5;
// A tab is as wide as this many spaces.
constexpr int kTabSpaces = 5;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

// `text` at `pos` starts with `word` (lower case), letter case ignored.
bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
  if (text.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Lower(text[pos + i]) != word[i]) return false;
  }
  return true;
}

// Every tag becomes a token of its own, "<br>" a paragraph end and "<tab>"
// a tab token; a space and a line feed close the text. One pass that
// inserts as it goes, as if the walk went on over what it inserted.
std::string Normalise(std::string_view text) {
  std::string in(text);
  in += " \n";
  std::string out;
  out.reserve(in.size() + in.size() / 4 + 8);
  size_t i = 0;
  while (i < in.size()) {
    const char c = in[i];
    if (c == '\t') {
      out += "\t ";
      ++i;
    } else if (StartsWithNoCase(in, i, "<br>")) {
      out += " \n";
      i += 4;
    } else if (StartsWithNoCase(in, i, "<tab>")) {
      out += "\t ";
      i += 5;
    } else if (c == '<') {
      out += " <";
      ++i;
    } else if (c == '>') {
      out += "> ";
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// A decimal integer as the C library's atoi reads one (leading blanks, a
// sign, digits up to the first other character), kept within the point
// sizes the game can draw.
int ReadPointSize(std::string_view digits) {
  size_t i = 0;
  while (i < digits.size() && std::isspace(static_cast<unsigned char>(digits[i]))) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
  long value = 0;
  for (; i < digits.size() && std::isdigit(static_cast<unsigned char>(digits[i])); ++i) {
    value = std::min<long>(value * 10 + (digits[i] - '0'), kMaxPointSize);
  }
  return static_cast<int>(negative ? -value : value);
}

std::string FontKey(const TextStyle& style) {
  const platform::FontRequest font = graphics::FontRequestFor(style);
  std::string key = font.face;
  key += '\0';
  key += std::to_string(font.pixelHeight);
  key += font.bold ? 'b' : '-';
  key += font.italic ? 'i' : '-';
  key += font.underline ? 'u' : '-';
  return key;
}

bool SameSizeAndFlags(const TextStyle& a, const TextStyle& b) {
  return a.pointSize == b.pointSize && a.flags == b.flags;
}

// Far more than any picture of a help page; files beyond it are not read.
constexpr std::uintmax_t kMaxPictureFileBytes = std::uintmax_t{64} << 20;

// Pictures come only from ordinary files of a sensible size: a device or a
// pipe named in a text could block the game or feed it without end.
bool IsReadableFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  return !ec && size <= kMaxPictureFileBytes;
}

// Shown for a picture that cannot be loaded.
std::unique_ptr<OBitmap> RedSquare() {
  auto bitmap = std::make_unique<OBitmap>();
  bitmap->Create(10, 10, 0xFF0000);
  return bitmap;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout

class AScrollText::Layout {
 public:
  Layout(AScrollText& text, int alignment)
      : t_(text), align_(alignment), saved_(text.style_), box_(text.BoxWidth()) {
    metrics_ = &t_.MetricsOf(t_.style_);
    savedSpace_ = metrics_->space;
    savedWHeight_ = metrics_->wHeight;
  }

  void Run(const std::string& normalised) {
    size_t start = 0;
    for (size_t end = normalised.find('\n'); end != std::string::npos;
         start = end + 1, end = normalised.find('\n', start)) {
      Paragraph(std::string_view(normalised).substr(start, end - start));
    }
    t_.style_ = saved_;
  }

 private:
  bool Clipped() const { return align_ == kAlignLeftClip || align_ == kAlignRightClip; }

  void Paragraph(std::string_view paragraph) {
    para_ = paragraph;
    pos_ = 0;
    vAlign_ = kVAlignCenter;
    shorter_ = false;
    floatIndent_ = 0;
    lastClosed_ = nullptr;
    NewLine(0);
    while (true) {
      const bool usedUp = pos_ >= para_.size();
      // A line that has no word yet is never closed for its width: only a
      // floating picture's indent can fill it, and closing it would start
      // the same full line again and again.
      if (usedUp || (!Clipped() && line_->width >= box_ && !line_->words.empty())) {
        CloseLine();
        if (usedUp) break;
        NewLine(metrics_->wHeight);
      }
      tokenStart_ = pos_;
      const size_t space = para_.find(' ', pos_);
      const std::string_view token =
          para_.substr(pos_, space == std::string_view::npos ? std::string_view::npos : space - pos_);
      pos_ = space == std::string_view::npos ? para_.size() : para_.find_first_not_of(' ', space);
      if (pos_ == std::string_view::npos) pos_ = para_.size();
      if (!Tag(token)) Word(std::string(token));
    }
    // Only lines that wrapped are spread out.
    if (lastClosed_) lastClosed_->gap = metrics_->space;
  }

  void NewLine(int height) {
    line_ = std::make_unique<AScrollString>();
    line_->width = floatIndent_;
    line_->height = height;
    count_ = 0;
    startsWithPicture_ = false;
  }

  void Record(int gap) {
    if (line_->height == 0) line_->height = savedWHeight_;
    line_->alignment = align_;
    line_->vAlignment = vAlign_;
    line_->pictureShorter = shorter_;
    line_->gap = gap;
    line_->indent = startsWithPicture_ ? 0 : floatIndent_;
    lastClosed_ = line_.get();
    t_.lines_.push_back(std::move(line_));
  }

  // Spreads the words so that the last one ends a space short of the edge.
  // A centred or right-aligned line already starts inside the box by its
  // spare room: spread as well, it would run that far past the right edge
  // and lose its last words, so it keeps single spaces.
  void CloseLine() {
    if (align_ == kAlignCenter || align_ == kAlignRight) {
      Record(savedSpace_);
      return;
    }
    const int n = std::max(count_ - 1, 1);
    Record((box_ - line_->width) / n + savedSpace_);
  }

  void PutBack() { pos_ = tokenStart_; }

  void StyleChanged() {
    metrics_ = &t_.MetricsOf(t_.style_);
    auto& seen = t_.parseStyles_;
    for (const TextStyle& s : seen) {
      if (SameSizeAndFlags(s, t_.style_)) return;
    }
    seen.push_back(t_.style_);
  }

  void SetFlags(int set, int clear) {
    t_.style_.flags = (t_.style_.flags | set) & ~clear;
    t_.shadowStyle_.flags = (t_.shadowStyle_.flags | set) & ~clear;
    StyleChanged();
  }

  void SetPointSize(int size) {
    t_.style_.pointSize = size;
    t_.shadowStyle_.pointSize = size;
    StyleChanged();
  }

  // Applies a tag; false for a token that is none.
  bool Tag(std::string_view token) {
    if (token.empty() || token[0] != '<') return false;
    const std::string lower = LowerCase(token);
    struct FlagTag {
      const char* name;
      int set;
      int clear;
    };
    static constexpr FlagTag kFlagTags[] = {
        {"<b>", graphics::kTextBold, 0},      {"</b>", 0, graphics::kTextBold},
        {"<i>", graphics::kTextItalic, 0},    {"</i>", 0, graphics::kTextItalic},
        {"<u>", graphics::kTextUnderline, 0}, {"</u>", 0, graphics::kTextUnderline},
    };
    for (const FlagTag& tag : kFlagTags) {
      if (lower == tag.name) {
        SetFlags(tag.set, tag.clear);
        return true;
      }
    }
    static constexpr const char* kAlignTags[] = {"<left>",  "<justify>", "<center>",
                                                 "<left_clip>", "<right>", "<right_clip>"};
    for (int code = 0; code < 6; ++code) {
      if (lower == kAlignTags[code]) {
        align_ = code;
        return true;
      }
    }
    if (lower == "<normal>") {
      SetFlags(0, ~0);
    } else if (lower == "<sh>") {
      t_.shadow_ = true;
    } else if (lower == "</sh>") {
      t_.shadow_ = false;
    } else if (lower == "</font_size>") {
      SetPointSize(saved_.pointSize);
    } else if (lower == "<inverse>") {
      std::swap(t_.style_.textColor, t_.style_.backColor);
      t_.shadow_ = false;
      inverse_ = !inverse_;
      StyleChanged();
    } else if (lower.compare(0, 11, "<font_size_") == 0) {
      const std::string_view digits =
          token.size() >= 12 ? token.substr(11, token.size() - 12) : std::string_view();
      const int size = ReadPointSize(digits);
      if (size != 0) SetPointSize(size);
    } else if (lower.compare(0, 10, "<add_clip_") == 0) {
      t_.DefinePicture(token.substr(10), true);
    } else if (token.compare(0, 10, "<add_jpeg_") == 0) {
      t_.DefinePicture(token.substr(10), false);
    } else {
      return false;
    }
    return true;
  }

  // The name a picture reference gives, or false for a token that is none.
  static bool PictureReference(const std::string& token, int& vAlign, std::string& name) {
    struct Prefix {
      const char* text;
      int vAlign;
    };
    static constexpr Prefix kPrefixes[] = {
        {"<pic_up_", kVAlignTop}, {"<pic_down_", kVAlignBottom}, {"<pic_center_", kVAlignCenter}};
    for (const Prefix& prefix : kPrefixes) {
      if (token.find(prefix.text) == std::string::npos) continue;
      const size_t length = std::char_traits<char>::length(prefix.text);
      name = token.size() > length ? token.substr(length, token.size() - length - 1) : "";
      vAlign = prefix.vAlign;
      return true;
    }
    return false;
  }

  void Word(std::string token) {
    int vAlign = 0;
    std::string name;
    if (PictureReference(token, vAlign, name)) {
      const OBitmap* picture = t_.Picture(name);
      if (picture) {
        PictureWord(std::move(name), *picture, vAlign);
        return;
      }
      token = kNoSuchPicture;
    }
    const Size size = t_.Measure(*metrics_, t_.style_, token);
    int w = size.width;
    if (token == "\t") w = kTabSpaces * metrics_->space;
    Fill(std::move(token), false, w, size.height);
  }

  void PictureWord(std::string name, const OBitmap& picture, int vAlign) {
    const int w = picture.Width();
    int h = picture.Height();
    if (box_ < line_->width + w && w < box_) {
      if (line_->words.empty()) {
        // Beside a floating picture it would never fit.
        ++count_;
        line_->height = std::max(line_->height, h);
        Alone(std::move(name), true, w, h);
      } else {
        PutBack();
        CloseLine();
        NewLine(metrics_->wHeight);
      }
      return;
    }
    const int ownHeight = h;
    if (h < line_->height) shorter_ = true;
    if (line_->width == 0 && w + kFloatMargin >= box_) {
      // A float this wide would leave the lines beside it no room: each
      // would start at or past the box's right edge and its words would
      // land where nobody sees them. Such a picture stands on a line of
      // its own, as tall as itself, like a word wider than the box, and
      // the text goes on below it at the full width.
      vAlign_ = vAlign;
      ++count_;
      line_->height = std::max(line_->height, h);
      Alone(std::move(name), true, w, h);
      return;
    }
    if (line_->width == 0) {
      floatIndent_ = w >= box_ ? 0 : w + kFloatMargin;
      startsWithPicture_ = true;
      h = line_->height;
      line_->width = kFloatMargin;
    }
    vAlign_ = vAlign;
    Fill(std::move(name), true, w, h, ownHeight);
  }

  std::unique_ptr<AScrollWord> MakeWord(std::string text, bool picture, int w, int h) const {
    auto word = std::make_unique<AScrollWord>();
    word->picture = picture;
    word->text = std::move(text);
    word->style = t_.style_;
    word->shadowStyle = t_.shadowStyle_;
    word->width = w;
    word->shadow = t_.shadow_;
    word->height = h;
    word->inverse = inverse_;
    return word;
  }

  // `h` counts for the line; the word records `ownHeight` (a floating
  // picture's own height), or `h` when it is -1.
  void Fill(std::string text, bool picture, int w, int h, int ownHeight = -1) {
    if (ownHeight < 0) ownHeight = h;
    line_->height = std::max(line_->height, h);
    ++count_;
    if (!Clipped() && box_ < line_->width + w) {
      // A word that cannot fit even on a line of its own (or beside a
      // floating picture) would come back for ever: it gets a line alone.
      if (w > box_ || line_->words.empty()) {
        Alone(std::move(text), picture, w, ownHeight);
      } else {
        --count_;
        PutBack();
        CloseLine();
        NewLine(metrics_->wHeight);
      }
      return;
    }
    line_->words.push_back(MakeWord(std::move(text), picture, w, ownHeight));
    line_->width += w + metrics_->space;
  }

  // The word on a line of its own, closed at once and cut off by the box.
  void Alone(std::string text, bool picture, int w, int h) {
    if (!line_->words.empty()) {
      CloseLine();
      NewLine(metrics_->wHeight);
      line_->height = std::max(line_->height, h);
    }
    line_->words.push_back(MakeWord(std::move(text), picture, w, h));
    line_->width = w;
    Record(savedSpace_);
    NewLine(metrics_->wHeight);
  }

  AScrollText& t_;
  int align_;
  const TextStyle saved_;
  const int box_;
  int savedSpace_ = 0;
  int savedWHeight_ = 0;
  Metrics* metrics_ = nullptr;  // of the current primary style
  bool inverse_ = false;

  std::string_view para_;
  size_t pos_ = 0;
  size_t tokenStart_ = 0;
  int vAlign_ = kVAlignCenter;
  bool shorter_ = false;
  int floatIndent_ = 0;
  AScrollString* lastClosed_ = nullptr;

  std::unique_ptr<AScrollString> line_;
  int count_ = 0;
  bool startsWithPicture_ = false;
};

// ---------------------------------------------------------------------------
// AScrollText

TextStyle AScrollText::DefaultStyle() {
  TextStyle style;
  style.textColor = 0x004129;
  style.backColor = 0xFFFFFF;
  style.flags = graphics::kTextBold;
  style.charSet = 1;
  style.pointSize = 16;
  std::snprintf(style.faceName, sizeof style.faceName, "%s", "Arial");
  return style;
}

AScrollText::AScrollText(const TextStyle* style, int x, int y, int width, int height,
                         std::string_view text, int alignment, bool shadow, Color shadowColor) {
  SetTextStyle(style ? *style : DefaultStyle(), shadowColor);
  shadow_ = shadow;
  this->x = x;
  this->y = y;
  stopped = true;
  auto bitmap = std::make_unique<OBitmap>();
  bitmap->Create(width, height, style_.backColor);
  bitmap->SetColorKey(style_.backColor);
  bitmap_ = bitmap.get();
  AddFrame(std::move(bitmap));
  boxWidth_ = std::max(width, 0);
  boxHeight_ = std::max(height, 0);
  this->width = boxWidth_;
  this->height = boxHeight_;
  if (!text.empty()) {
    ParseText(text, alignment, false);
    RenderText(0, false);
  }
}

AScrollText::~AScrollText() {
  lines_.clear();
  pictureTable_.clear();
  pictures_.clear();
}

void AScrollText::SetTextStyle(const TextStyle& style, Color shadowColor) {
  style_ = style;
  shadowStyle_ = style;
  shadowStyle_.textColor = shadowColor;
  shadowColor_ = shadowColor;
}

AScrollText::Metrics& AScrollText::MetricsOf(const TextStyle& style) {
  auto [it, added] = metrics_.try_emplace(FontKey(style));
  Metrics& m = it->second;
  if (added) {
    m.space = Measure(m, style, " ").width;
    m.wHeight = Measure(m, style, "W").height;
  }
  return m;
}

AScrollText::Size AScrollText::Measure(Metrics& metrics, const TextStyle& style,
                                       const std::string& word) {
  auto found = metrics.words.find(word);
  if (found != metrics.words.end()) return found->second;
  Size size;
  graphics::CurrentTextStyle() = style;
  if (!platform::MeasureText(graphics::FontRequestFor(style), word, size.width, size.height)) {
    size = Size{};
  }
  metrics.words.emplace(word, size);
  return size;
}

int AScrollText::SpaceWidth(const TextStyle& style) { return MetricsOf(style).space; }

int AScrollText::LineHeightOf(const TextStyle& style) { return MetricsOf(style).wHeight; }

const OBitmap* AScrollText::Picture(const std::string& name) const {
  auto found = pictureTable_.find(name);
  return found == pictureTable_.end() ? nullptr : found->second;
}

void AScrollText::DefinePicture(std::string_view rest, bool fromClip) {
  const size_t underscore = rest.find('_');
  if (underscore == std::string_view::npos) return;
  std::string name(rest.substr(0, underscore));
  if (pictureTable_.count(name)) return;
  std::string_view pathText = rest.substr(underscore + 1);
  if (!pathText.empty()) pathText.remove_suffix(1);
  const std::filesystem::path path{std::string(pathText)};

  std::unique_ptr<OBitmap> picture;
  if (IsReadableFile(path)) {
    if (fromClip) {
      graphics::OClip clip;
      if (clip.Load(path)) {
        const OBitmap* first = nullptr;
        if (!clip.frames.empty()) {
          first = clip.frames.front().get();
        } else if (!clip.sequences.empty() && !clip.sequences.front()->frames.empty()) {
          first = clip.sequences.front()->frames.front().get();
        }
        if (first && first->HasPixels()) picture = std::make_unique<OBitmap>(*first);
      }
    } else {
      picture = std::make_unique<OBitmap>();
      if (!graphics::LoadJpegFile(*picture, path) || !picture->HasPixels()) picture.reset();
    }
  }
  if (!picture) {
    store::WarnDataFile(path.generic_string(), "a red square stands in for that picture");
    picture = RedSquare();
  }
  pictureTable_.emplace(std::move(name), picture.get());
  pictures_.push_back(std::move(picture));
}

void AScrollText::ParseText(std::string_view text, int alignment, bool append) {
  if (!append) {
    lines_.clear();
    source_.clear();
  }
  source_ += text;
  parseStyles_.assign(1, style_);
  if (text.empty() || text == " ") return;
  Layout layout(*this, alignment);
  layout.Run(Normalise(text));
}

void AScrollText::ClearText() {
  if (bitmap_) bitmap_->Fill();
  lines_.clear();
  pictureTable_.clear();
  pictures_.clear();
}

int AScrollText::VisibleLineCount(int first) const {
  const int last = LineCount() - 1;
  int i = std::max(first, 0);
  int sum = 0;
  int steps = 0;
  while (i < last && sum + lines_[i]->height < boxHeight_) {
    sum += lines_[i + 1]->height;
    ++i;
    ++steps;
  }
  return steps;
}

int AScrollText::TotalTextHeight() const {
  int total = 0;
  for (const auto& line : lines_) total += line->height + lineSpacing;
  return total;
}

// ---------------------------------------------------------------------------
// Drawing

void AScrollText::RenderText(int start, bool byPixels) {
  if (!bitmap_) return;
  bitmap_->fillColor = style_.backColor;
  bitmap_->SetColorKey(style_.backColor);
  bitmap_->Fill();
  start = std::max(start, 0);

  size_t first = 0;
  int y = 0;
  if (!byPixels || start == 0) {
    first = static_cast<size_t>(start);
  } else {
    int sum = 0;
    for (first = 0; first < lines_.size(); ++first) {
      const int top = sum;
      sum += lines_[first]->height + lineSpacing;
      if (sum >= start) {
        y = top - start;
        break;
      }
    }
  }
  for (size_t i = first; i < lines_.size(); ++i) {
    const AScrollString& line = *lines_[i];
    // A line without words (what a paragraph ending in a word wider than
    // the box leaves) is only passed over.
    if (!line.words.empty()) DrawLine(line, y);
    y += line.height + lineSpacing;
    if (y > boxHeight_) break;
  }
}

void AScrollText::DrawLine(const AScrollString& line, int y) {
  int x = 0;
  switch (line.alignment) {
    case kAlignCenter:
      x = (boxWidth_ - line.width) / 2;
      break;
    case kAlignRight:
    case kAlignRightClip:
      x = std::max(0, boxWidth_ - line.width);
      break;
    default:
      break;
  }
  x += line.indent;
  for (const auto& word : line.words) {
    if (!word->picture && word->text == "\t") {
      x += kTabSpaces * SpaceWidth(word->style);
      continue;
    }
    // Words right of the box would only be rasterised to be thrown away.
    if (x < boxWidth_) DrawWord(*word, line, x, y);
    if (word->width != 0) x += word->width + line.gap;
  }
}

void AScrollText::DrawWord(const AScrollWord& word, const AScrollString& line, int x, int y) {
  if (word.picture) {
    const OBitmap* picture = Picture(word.text);
    if (!picture) return;
    int v = 0;
    if (line.pictureShorter) {
      if (line.vAlignment == kVAlignBottom) v = line.height - picture->Height();
      if (line.vAlignment == kVAlignCenter) v = static_cast<int>((line.height - picture->Height()) * 0.5);
    }
    bitmap_->Blit(picture, x, y + v);
    return;
  }
  const Size size = Measure(MetricsOf(word.style), word.style, word.text);
  const int th = size.height;
  int v = 0;
  if (!line.pictureShorter) {
    if (line.vAlignment == kVAlignBottom) v = line.height - th;
    if (line.vAlignment == kVAlignCenter) v = static_cast<int>((line.height - th) * 0.5);
  }
  if (!word.shadow) {
    graphics::CurrentTextStyle() = word.style;
    bitmap_->DrawText(word.text, x, y + v);
    return;
  }
  graphics::CurrentTextStyle() = word.shadowStyle;
  bitmap_->DrawText(word.text, x + shadowX, y + shadowY + v);
  // The glyphs go over their shadow through a keyed copy, so that their
  // cell background does not wipe the shadow out.
  OBitmap glyphs;
  if (!glyphs.Create(1 + word.width + 2, 1 + th + 2, style_.backColor)) return;
  graphics::CurrentTextStyle() = word.style;
  glyphs.DrawText(word.text, 0, 0);
  glyphs.SetColorKey(word.style.backColor);
  bitmap_->Blit(&glyphs, x, y + v);
}

}  // namespace text
