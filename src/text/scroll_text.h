// Rich text: the little markup language every multi-line text of the game
// is written in, its layout into lines of measured words (with styles,
// pictures, word wrap and justification) and the drawing of those lines
// into a bitmap. AScrollText is a clip whose one frame is that bitmap, so a
// panel shows the text like any other sprite.
//
// Markup in short: "<br>" ends a paragraph, "<tab>" is a wide blank; "<b>",
// "<i>", "<u>" and their closing tags, "<normal>", "<sh>"/"</sh>" (shadow),
// "<font_size_N>"/"</font_size>", "<inverse>", the alignment tags "<left>",
// "<justify>", "<center>", "<left_clip>", "<right>", "<right_clip>";
// "<add_jpeg_NAME_PATH>" and "<add_clip_NAME_PATH>" define pictures, and
// "<pic_up_NAME>", "<pic_down_NAME>", "<pic_center_NAME>" place them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/clip.h"

namespace text {

// Alignment codes: the caller's starting choice, changed by the tags.
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignJustify = 1;
inline constexpr int kAlignCenter = 2;
inline constexpr int kAlignLeftClip = 3;   // not wrapped
inline constexpr int kAlignRight = 4;
inline constexpr int kAlignRightClip = 5;  // not wrapped

// Vertical alignment of a line's text against its pictures, or of its
// pictures against the text.
inline constexpr int kVAlignTop = 0;
inline constexpr int kVAlignBottom = 1;
inline constexpr int kVAlignCenter = 2;

// Shown in place of a picture reference whose name was never defined.
inline constexpr char kNoSuchPicture[] = "NO_SUCH_PICTURE";

// One laid-out word: text in a style, or a picture.
struct AScrollWord {
  bool picture = false;        // a picture; `text` is its name
  std::string text;            // the characters, no spaces
  graphics::TextStyle style;   // primary style when it was laid out
  graphics::TextStyle shadowStyle;
  int width = 0;               // measured (a picture: its width)
  bool shadow = false;         // drawn with a shadow
  // Kept for the layout preview: the measured height (a picture's height)
  // and whether "<inverse>" was in force.
  int height = 0;
  bool inverse = false;
};

// One laid-out line.
struct AScrollString {
  AScrollString() = default;
  AScrollString(const AScrollString&) = delete;
  AScrollString& operator=(const AScrollString&) = delete;
  virtual ~AScrollString() = default;

  std::vector<std::unique_ptr<AScrollWord>> words;
  int width = 0;    // running width: every word plus one space after it
  int height = 0;
  int alignment = kAlignJustify;  // code in force when the line closed
  int vAlignment = kVAlignCenter;
  bool pictureShorter = false;    // a picture lower than its line came up in the paragraph
  int indent = 0;   // added to the line's start x
  int gap = 0;      // added after every word of non-zero width
};

class AScrollText : public graphics::OClip {
 public:
  // Arial 16 bold, 0x004129 on white.
  static graphics::TextStyle DefaultStyle();

  // A text clip at (x, y) of the box size, never animating. `style` null
  // takes DefaultStyle. A non-empty text is laid out with `alignment` and
  // drawn from line 0.
  AScrollText(const graphics::TextStyle* style, int x, int y, int width, int height,
              std::string_view text, int alignment, bool shadow, graphics::Color shadowColor);
  AScrollText(const AScrollText&) = delete;
  AScrollText& operator=(const AScrollText&) = delete;
  ~AScrollText() override;

  // Replaces the primary style; the shadow style becomes it with the
  // shadow colour as text colour.
  void SetTextStyle(const graphics::TextStyle& style, graphics::Color shadowColor);

  // Lays the text out into lines. Without `append` the old lines and the
  // source text go first (pictures stay); with it the new lines follow.
  void ParseText(std::string_view text, int alignment, bool append);
  // Redraws the bitmap from line `start` at the top, or with `byPixels`
  // from `start` pixels into the text.
  void RenderText(int start, bool byPixels);
  // Empties the bitmap and destroys every picture and line.
  void ClearText();
  // How many lines after `first` fit the box.
  int VisibleLineCount(int first) const;
  // Every line's height plus the line spacing, added up.
  int TotalTextHeight() const;

  const std::vector<std::unique_ptr<AScrollString>>& Lines() const { return lines_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const graphics::TextStyle& PrimaryStyle() const { return style_; }
  const graphics::TextStyle& ShadowStyle() const { return shadowStyle_; }
  graphics::Color ShadowColor() const { return shadowColor_; }
  bool Shadow() const { return shadow_; }
  void SetShadow(bool shadow) { shadow_ = shadow; }
  const std::string& SourceText() const { return source_; }
  graphics::OBitmap* TextBitmap() { return bitmap_; }
  const graphics::OBitmap* TextBitmap() const { return bitmap_; }
  // The picture defined under `name`, or null.
  const graphics::OBitmap* Picture(const std::string& name) const;
  int PictureCount() const { return static_cast<int>(pictures_.size()); }
  int BoxWidth() const { return boxWidth_; }
  int BoxHeight() const { return boxHeight_; }

  // What the layout measured with: the width of a space and the height of
  // "W" in a style (what a line is at least as tall as).
  int SpaceWidth(const graphics::TextStyle& style);
  int LineHeightOf(const graphics::TextStyle& style);
  // The primary styles that were current at some moment of the last
  // ParseText, each once, in the order they came up.
  const std::vector<graphics::TextStyle>& StylesOfLastParse() const { return parseStyles_; }

  int shadowX = 1;      // where the shadow lies, relative to the glyphs
  int shadowY = 1;
  int lineSpacing = 2;  // pixels between lines

 private:
  struct Size {
    int width = 0;
    int height = 0;
  };
  // What one font has measured, so that the layout asks the font renderer
  // once per distinct word and style.
  struct Metrics {
    int space = 0;
    int wHeight = 0;
    std::unordered_map<std::string, Size> words;
  };
  class Layout;

  Metrics& MetricsOf(const graphics::TextStyle& style);
  Size Measure(Metrics& metrics, const graphics::TextStyle& style, const std::string& word);
  void DefinePicture(std::string_view rest, bool fromClip);
  void DrawLine(const AScrollString& line, int y);
  void DrawWord(const AScrollWord& word, const AScrollString& line, int x, int y);

  graphics::OBitmap* bitmap_ = nullptr;  // the clip's frame
  graphics::TextStyle style_;
  graphics::TextStyle shadowStyle_;
  graphics::Color shadowColor_ = 0;
  bool shadow_ = false;
  std::string source_;
  std::vector<std::unique_ptr<graphics::OBitmap>> pictures_;
  std::map<std::string, graphics::OBitmap*> pictureTable_;
  std::vector<std::unique_ptr<AScrollString>> lines_;
  int boxWidth_ = 0;
  int boxHeight_ = 0;
  std::map<std::string, Metrics> metrics_;  // by font
  std::vector<graphics::TextStyle> parseStyles_;
};

}  // namespace text
