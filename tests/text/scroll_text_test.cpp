// Marked-up text: tokens and tags, line filling and justification, the
// pictures and their definitions, the loops the layout must never enter,
// and drawing by line and by pixel. Sizes come from the real font
// renderer, asked directly, so the expectations hold whatever fonts the
// machine has.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/scroll_text.h"
#include "text_fixtures.h"

namespace text_test {
namespace {

using graphics::Color;
using graphics::TextStyle;
using text::AScrollString;
using text::AScrollText;
using text::AScrollWord;

// The box starts with an empty text, and the tests lay out their own markup afterwards through
// ParseText. The shadow flag is off and the shadow colour is pure red, so a shadow can be told
// from the black text both in the styles and in the drawn pixels. The caller owns the box.
std::unique_ptr<AScrollText> Box(int width, int height = 200, const TextStyle& style = PlainStyle()) {
  return std::make_unique<AScrollText>(&style, 0, 0, width, height, "", text::kAlignJustify, false,
                                       0xFF0000);
}

// Every word of every line, in order, without the empty tokens.
std::vector<std::string> AllWords(const AScrollText& box) {
  std::vector<std::string> out;
  for (const auto& line : WordsByLine(box)) {
    for (const auto& word : line) {
      // Empty tokens come from a leading tag or an empty paragraph. Dropping them lets a caller
      // check that no word was lost, repeated or moved without knowing how the lines were filled.
      if (!word.empty()) out.push_back(word);
    }
  }
  return out;
}

// Returns the first word whose text matches exactly, case included, or null when there is none. A
// picture is found by its picture name, since that is its word's text. The pointer still belongs
// to the box, so it must not be used after a ParseText that replaces the lines.
const AScrollWord* FindWord(const AScrollText& box, const std::string& text) {
  for (const auto& line : box.Lines()) {
    for (const auto& word : line->words) {
      if (word->text == text) return word.get();
    }
  }
  return nullptr;
}

// The test is passed as a plain function pointer, so IsDark fits as it is and a lambda fits only
// when it captures nothing.
int CountPixels(const graphics::OBitmap& bitmap, bool (*match)(Color)) {
  int n = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) n += match(bitmap.PixelAt(x, y)) ? 1 : 0;
  }
  return n;
}

// All three channels must be below 128. Black text passes, and so does a smoothed glyph edge up to
// 0x7F7F7F, while the white background, the red shadow (red 255) and the green test pictures
// (0x00C000, green 192) fail on at least one channel.
bool IsDark(Color c) { return ((c >> 16) & 255) < 128 && ((c >> 8) & 255) < 128 && (c & 255) < 128; }

// ---------------------------------------------------------------------------
// Tokens and tags

struct TokenCase {
  const char* markup;
  // One inner list per laid-out line. An empty string in it stands for an empty token, so {"",
  // "x"} is a line of two words, not one.
  std::vector<std::vector<std::string>> lines;
};

TEST(ScrollTextTokens, TagsBreaksAndTabsBecomeTokensOfTheirOwn) {
  const TokenCase cases[] = {
      {"one<br>two", {{"one"}, {"two"}}},
      {"one<BR>two", {{"one"}, {"two"}}},
      {"one\ntwo", {{"one"}, {"two"}}},
      {"a<b>b</b>c", {{"a", "b", "c"}}},
      {"a<br><br>b", {{"a"}, {""}, {"b"}}},
      {"x <tab> y", {{"x", "\t", "y"}}},
      {"x <TAB> y", {{"x", "\t", "y"}}},
      // A paragraph that opens with a tag opens with an empty token.
      {"<b>x", {{"", "x"}}},
      {"say <blink> now", {{"say", "<blink>", "now"}}},
      {"<ADD_JPEG_p_x.jpg> z", {{"", "<ADD_JPEG_p_x.jpg>", "z"}}},
      {"<PIC_UP_x>", {{"", "<PIC_UP_x>"}}},
      {"<pic_up_nothing>", {{"", text::kNoSuchPicture}}},
      {"a  b   c", {{"a", "b", "c"}}},
  };
  for (const TokenCase& c : cases) {
    auto box = Box(400);
    // The texts are short against a width of 400, so a new line in the result comes from the
    // markup and not from wrapping.
    box->ParseText(c.markup, text::kAlignJustify, false);
    EXPECT_EQ(WordsByLine(*box), c.lines) << c.markup;
  }
}

TEST(ScrollTextTokens, StyleTagsSetAndClearFlagsOfBothStyles) {
  auto box = Box(600);
  box->ParseText("<b>B</b> <i>I</i> <u>U</u> <b><i>BI<normal>N", 1, false);
  // The flags are bits that add up: bold 1, italic 2, underline 4. "BI" stands behind both <b> and
  // <i>, so it has 1 + 2 = 3, and <normal> clears both at once for "N".
  const std::pair<const char*, int> expected[] = {{"B", 1}, {"I", 2}, {"U", 4}, {"BI", 3}, {"N", 0}};
  for (const auto& [word, flags] : expected) {
    const AScrollWord* w = FindWord(*box, word);
    ASSERT_NE(w, nullptr) << word;
    EXPECT_EQ(w->style.flags, flags) << word;
    EXPECT_EQ(w->shadowStyle.flags, flags) << word;
  }
  EXPECT_EQ(box->PrimaryStyle().flags, 0) << "the primary style comes back after the call";
}

TEST(ScrollTextTokens, ShadowAndInverse) {
  auto box = Box(600);
  // <inverse> flips the inverse state and also switches the shadow off. So "b" loses the shadow
  // that "a" had, "c" gets it back from a new <sh> while still inverse, and "d" loses both. The
  // closing </sh> then finds nothing left to switch off for "e".
  box->ParseText("<sh>a <inverse>b <sh>c <inverse>d </sh>e", 1, false);
  struct Expect {
    const char* word;
    bool shadow;
    bool inverse;
  };
  for (const Expect& e : {Expect{"a", true, false}, Expect{"b", false, true}, Expect{"c", true, true},
                          Expect{"d", false, false}, Expect{"e", false, false}}) {
    const AScrollWord* w = FindWord(*box, e.word);
    ASSERT_NE(w, nullptr) << e.word;
    EXPECT_EQ(w->shadow, e.shadow) << e.word;
    EXPECT_EQ(w->inverse, e.inverse) << e.word;
    // Inverse swaps black on white for white on black in the word's own style only. The shadow
    // style keeps its red text colour in either state, which the last check of the loop holds.
    EXPECT_EQ(w->style.textColor, e.inverse ? 0xFFFFFF : 0x000000) << e.word;
    EXPECT_EQ(w->style.backColor, e.inverse ? 0x000000 : 0xFFFFFF) << e.word;
    EXPECT_EQ(w->shadowStyle.textColor, 0xFF0000) << e.word;
  }
  box->ParseText("<sh>x", 1, false);
  EXPECT_TRUE(box->Shadow()) << "the shadow flag keeps what the tags made of it";
  EXPECT_EQ(box->PrimaryStyle().textColor, 0x000000);
}

TEST(ScrollTextTokens, FontSizeTags) {
  // A size of 0, a size that is no number and an empty size all leave the current size alone. That
  // is why <font_size_0> gives 12 at the start of a text but 14 after <font_size_14>. </font_size>
  // goes back to the size the text began with, and 99999 is cut to 200.
  const std::pair<const char*, int> cases[] = {
      {"<font_size_0>x", 12},  {"<font_size_14>x", 14},   {"<FONT_SIZE_14>x", 14},
      {"<font_size_abc>x", 12}, {"<font_size_>x", 12},    {"<font_size_14></font_size>x", 12},
      {"<font_size_14><font_size_0>x", 14}, {"<font_size_99999>x", 200},
  };
  for (const auto& [markup, size] : cases) {
    auto box = Box(400);
    box->ParseText(markup, 1, false);
    const AScrollWord* w = FindWord(*box, "x");
    ASSERT_NE(w, nullptr) << markup;
    EXPECT_EQ(w->style.pointSize, size) << markup;
    EXPECT_EQ(w->shadowStyle.pointSize, size) << markup;
    // Measuring with the word's own style shows that the new size also reached the layout: a word
    // measured before the tag took effect would keep the narrower or wider size of the old font.
    EXPECT_EQ(w->width, MeasuredWidth(w->style, "x")) << markup;
  }
}

TEST(ScrollTextTokens, AlignmentTagsSetTheCodeOfTheLinesTheyClose) {
  auto box = Box(400);
  // A line takes the code in force when it is closed. The first <br> closes "a" before <left> is
  // read, so "a" keeps the right alignment given as the argument, code 4. Each later tag stands
  // after a <br> and so rules the line that the next <br>, or the end of the text, closes.
  box->ParseText("a<br><left>b<br><center>c<br><left_clip>d<br><right>e<br><right_clip>f<br><justify>g",
                 text::kAlignRight, false);
  std::vector<int> codes;
  for (const auto& line : box->Lines()) codes.push_back(line->alignment);
  EXPECT_EQ(codes, (std::vector<int>{4, 0, 2, 3, 4, 5, 1}));
}

TEST(ScrollTextTokens, EmptyTokenIsAZeroWidthWordAsTallAsALine) {
  auto box = Box(400);
  box->ParseText("<b>x", 1, false);
  // The text opens with a tag, so word 0 is the empty token and "x" is word 1.
  const AScrollWord& empty = *box->Lines()[0]->words[0];
  EXPECT_EQ(empty.text, "");
  EXPECT_EQ(empty.width, 0);
  // The height comes from a "W" and not from the token's own text, so a line that holds nothing
  // but an empty token still takes up a full row.
  EXPECT_EQ(empty.height, MeasuredHeight(PlainStyle(), "W"));
}

TEST(ScrollTextTokens, TabIsFiveSpacesWide) {
  auto box = Box(400);
  box->ParseText("x <tab> y", 1, false);
  EXPECT_EQ(box->Lines()[0]->words[1]->width, 5 * MeasuredWidth(PlainStyle(), " "));
}

TEST(ScrollTextTokens, AppendingAndReplacing) {
  auto box = Box(400);
  box->ParseText("a", 1, false);
  // Appending starts a new paragraph, so "b" gets a line of its own, although the source text is
  // joined without any break and reads "ab".
  box->ParseText("b", 1, true);
  EXPECT_EQ(WordsByLine(*box), (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
  EXPECT_EQ(box->SourceText(), "ab");
  // A text of one space adds no line, yet it is still added to the source text.
  box->ParseText(" ", 1, true);
  EXPECT_EQ(box->LineCount(), 2);
  EXPECT_EQ(box->SourceText(), "ab ");
  box->ParseText("c", 1, false);
  EXPECT_EQ(WordsByLine(*box), (std::vector<std::vector<std::string>>{{"c"}}));
  EXPECT_EQ(box->SourceText(), "c");
  // Replacing with an empty text leaves no lines at all, not one empty line.
  box->ParseText("", 1, false);
  EXPECT_EQ(box->LineCount(), 0);
}

// ---------------------------------------------------------------------------
// Line filling

const char kProse[] =
    "The garden empties as you turn the blocks, and every group that vanishes lets the "
    "orbs below float up into the gaps and slide towards the middle where new groups may "
    "form and score again in a cascade of colour.";

// Lines that start at the left are spread to the box's edge; centred and
// right-aligned ones already start inside by their spare room, so spreading
// them too would push their last words out of the box.
TEST(ScrollTextLines, WrappedLinesFromTheLeftAreJustifiedAndTheOthersFit) {
  struct Case {
    int code;
    bool spread;
  };
  const Case cases[] = {
      {text::kAlignLeft, true},
      {text::kAlignJustify, true},
      {text::kAlignCenter, false},
      {text::kAlignRight, false},
  };
  const int boxWidth = 180;
  const TextStyle style = PlainStyle();
  // The width of one space is the unit for the checks below: it is added once per word to a line's
  // width, and it is the gap between words on a line that is not spread.
  const int s = MeasuredWidth(style, " ");
  for (const Case& c : cases) {
    auto box = Box(boxWidth);
    box->ParseText(kProse, c.code, false);
    ASSERT_GT(box->LineCount(), 3) << c.code;
    for (int i = 0; i < box->LineCount(); ++i) {
      const AScrollString& line = *box->Lines()[i];
      const int k = static_cast<int>(line.words.size());
      int sum = 0;
      for (const auto& word : line.words) sum += word->width;
      // Every word counts with one space after it, the last one included. Three words of 20 pixels
      // with a space of 4 make a width of 60 + 3 * 4 = 72.
      EXPECT_EQ(line.width, sum + k * s) << c.code << " line " << i;
      // The last line of a paragraph is not spread, whatever its alignment. The text here is a
      // single paragraph, so that is the last line of the box.
      if (i + 1 == box->LineCount() || !c.spread) {
        EXPECT_EQ(line.gap, s) << c.code << " line " << i;
        continue;
      }
      // A spread line needs at least two words, because the spare room is divided among the k - 1
      // gaps between them.
      ASSERT_GE(k, 2) << c.code << " line " << i;
      // This is where the last word ends, with no gap behind it. The spare room is divided in
      // whole pixels, so up to k - 2 pixels can be left over. With a box of 180, a space of 4 and
      // five words, the end must lie from 173 to 176.
      const int end = sum + (k - 1) * line.gap;
      EXPECT_LE(end, boxWidth - s) << c.code << " line " << i;
      EXPECT_GT(end, boxWidth - s - (k - 1)) << c.code << " line " << i;
    }
    // Drawn, every line's ink ends inside the box: the last column of the
    // bitmap stays empty.
    box->RenderText(0, false);
    const graphics::OBitmap& bitmap = *box->TextBitmap();
    for (int y = 0; y < bitmap.Height(); ++y) {
      EXPECT_FALSE(IsDark(bitmap.PixelAt(bitmap.Width() - 1, y))) << c.code << " row " << y;
    }
  }
}

TEST(ScrollTextLines, ClippedCodesKeepAParagraphOnOneLine) {
  for (const char* tag : {"<left_clip>", "<right_clip>"}) {
    auto box = Box(100);
    // The tag rules the whole paragraph, so the long text stays on one line and runs past the
    // box's width of 100. Only the <br> ends it, which gives the second line for "next".
    box->ParseText(std::string(tag) + kProse + "<br>next", 1, false);
    ASSERT_EQ(box->LineCount(), 2) << tag;
    EXPECT_GT(box->Lines()[0]->width, 100) << tag;
  }
}

TEST(ScrollTextLines, WordWiderThanTheBoxStandsAlone) {
  const TextStyle style = PlainStyle();
  const int s = MeasuredWidth(style, " ");
  const std::string wide = "WWWWWWWWWWWWWWWWWWWW";
  const int boxWidth = 80;
  // The test means nothing unless the word really is wider than the box, and that depends on the
  // font the machine has.
  ASSERT_GT(MeasuredWidth(style, wide), boxWidth);
  auto box = Box(boxWidth);
  box->ParseText("ab cd " + wide + " ef", 1, false);
  ASSERT_EQ(WordsByLine(*box), (std::vector<std::vector<std::string>>{{"ab", "cd"}, {wide}, {"ef"}}));
  const AScrollString& first = *box->Lines()[0];
  // The wide word stays counted in the line it leaves: three words, two gaps.
  EXPECT_EQ(first.gap, (boxWidth - first.width) / 2 + s);
  // A word standing alone has its bare width as the line width, without the space that filled
  // lines count after each word. Nothing is spread on its line, so the gap stays one space.
  EXPECT_EQ(box->Lines()[1]->width, MeasuredWidth(style, wide));
  EXPECT_EQ(box->Lines()[1]->gap, s);

  // Ending a paragraph, it leaves a line without words behind it.
  box->ParseText("ab " + wide + "<br>after", 1, false);
  ASSERT_EQ(WordsByLine(*box),
            (std::vector<std::vector<std::string>>{{"ab"}, {wide}, {}, {"after"}}));
  // The line without words keeps the height of a "W", so the text after it moves down by a full
  // row.
  EXPECT_EQ(box->Lines()[2]->height, MeasuredHeight(style, "W"));
}

TEST(ScrollTextLines, PutBackWordKeepsTheLineHeightItRaised) {
  const TextStyle small = PlainStyle(), big = PlainStyle(20);
  // "bb" fits on a line of its own but not after "aaa".
  const int boxWidth = MeasuredWidth(small, "aaa") + MeasuredWidth(small, " ") +
                       MeasuredWidth(big, "bb") - 1;
  auto box = Box(boxWidth);
  box->ParseText("aaa <font_size_20>bb", 1, false);
  ASSERT_EQ(WordsByLine(*box), (std::vector<std::vector<std::string>>{{"aaa"}, {"bb"}}));
  // "bb" is measured on the first line and raises its height before it turns out to be one pixel
  // too wide. Moving it to the next line does not take that height back, so "aaa" stands on a line
  // as tall as the big font.
  EXPECT_EQ(box->Lines()[0]->height, MeasuredHeight(big, "bb"));
}

// ---------------------------------------------------------------------------
// Pictures

class ScrollTextPictures : public InScratchDir {};

TEST_F(ScrollTextPictures, DefinitionsLoadOnceAndFallBackToARedSquare) {
  WriteJpeg("pics/a_b.jpg", 40, 30, 0x3060C0);
  // This clip lists two colours in one group and the next one lists two groups of one colour. The
  // expected centre is the first colour listed in both, so a definition takes a clip's first image
  // as the picture.
  WriteClip("one.clp", 24, 16, {{0x00FF00, 0x123456}});
  WriteClip("seq.clp", 12, 8, {{0x0000FF}, {0xFF00FF}});
  // The first two bytes are the marker that every JPEG begins with, so looking at the start alone
  // would take the file for a picture. The space after \xD8 also ends the escape, which would
  // otherwise swallow any hex digits that follow.
  WriteBytes("damaged.jpg", "\xFF\xD8 this is no picture");
  WriteBytes("damaged.clp", "not a clip file at all");
  // A folder is a name that exists but cannot be read as a file, which is a different failure from
  // a missing name.
  fs::create_directories("folder");

  struct Case {
    // The first underscore after the kind ends the picture's name, and all that follows is the
    // path. So logo_pics/a_b.jpg defines "logo" from pics/a_b.jpg, and the second underscore stays
    // in the path.
    const char* markup;
    const char* name;
    int width;
    int height;
    Color center;  // -1: a photograph, only roughly its colour
  };
  const Case cases[] = {
      {"<add_jpeg_logo_pics/a_b.jpg>", "logo", 40, 30, -1},
      {"<add_clip_c_one.clp>", "c", 24, 16, 0x00FF00},
      {"<ADD_CLIP_u_one.clp>", "u", 24, 16, 0x00FF00},
      {"<add_clip_s_seq.clp>", "s", 12, 8, 0x0000FF},
      {"<add_jpeg_m_missing.jpg>", "m", 10, 10, 0xFF0000},
      {"<add_jpeg_d_damaged.jpg>", "d", 10, 10, 0xFF0000},
      {"<add_clip_x_damaged.clp>", "x", 10, 10, 0xFF0000},
      {"<add_clip_f_folder>", "f", 10, 10, 0xFF0000},
      {"<add_jpeg_z_>", "z", 10, 10, 0xFF0000},
  };
  for (const Case& c : cases) {
    auto box = Box(300);
    box->ParseText(c.markup, 1, false);
    // A definition that cannot be loaded still has to register a picture under its name, so this
    // is not null in the failing cases either: they give a red square of 10 by 10.
    const graphics::OBitmap* picture = box->Picture(c.name);
    ASSERT_NE(picture, nullptr) << c.markup;
    EXPECT_EQ(picture->Width(), c.width) << c.markup;
    EXPECT_EQ(picture->Height(), c.height) << c.markup;
    const Color center = picture->PixelAt(c.width / 2, c.height / 2);
    if (c.center >= 0) {
      EXPECT_EQ(center, c.center) << c.markup;
    } else {
      // JPEG loses some colour, so each channel may differ by 12: red from 36 to 60 around 0x30,
      // blue from 180 to 204 around 0xC0.
      EXPECT_NEAR((center >> 16) & 255, 0x30, 12) << c.markup;
      EXPECT_NEAR(center & 255, 0xC0, 12) << c.markup;
    }
  }
}

TEST_F(ScrollTextPictures, FirstDefinitionWinsAndNamesKeepTheirCase) {
  WriteJpeg("pics/a_b.jpg", 40, 30, 0x3060C0);
  WriteJpeg("other.jpg", 20, 20, 0x3060C0);
  auto box = Box(300);
  box->ParseText("<add_jpeg_logo_pics/a_b.jpg><add_jpeg_logo_other.jpg><add_jpeg_nameless>", 1, false);
  // Of the three tags only the first one counts. The second repeats a name already taken, and the
  // third has no underscore after the name and therefore no path, so it defines nothing, not even
  // a red square.
  EXPECT_EQ(box->PictureCount(), 1);
  ASSERT_NE(box->Picture("logo"), nullptr);
  EXPECT_EQ(box->Picture("logo")->Width(), 40);

  // Pictures outlive a new text, not ClearText.
  box->ParseText("<pic_up_logo> <pic_up_Logo>", 1, false);
  EXPECT_EQ(AllWords(*box), (std::vector<std::string>{"logo", text::kNoSuchPicture}));
  EXPECT_TRUE(FindWord(*box, "logo")->picture);
  EXPECT_FALSE(FindWord(*box, text::kNoSuchPicture)->picture);
  box->ClearText();
  EXPECT_EQ(box->PictureCount(), 0);
  EXPECT_EQ(box->LineCount(), 0);
}

// The column range [x0, x1) and the rows where dark text pixels appear.
std::pair<int, int> DarkRows(const graphics::OBitmap& bitmap, int x0, int x1) {
  // Both stay -1 when the columns hold no dark pixel. The first hit fixes the top, while the
  // bottom moves on with each later hit and so ends on the last dark row.
  int top = -1, bottom = -1;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = x0; x < x1; ++x) {
      if (IsDark(bitmap.PixelAt(x, y))) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
  }
  return {top, bottom};
}

TEST_F(ScrollTextPictures, PictureDownWithATallerAndAShorterPicture) {
  const TextStyle style = PlainStyle();
  const int th = MeasuredHeight(style, "abc");
  const int wAbc = MeasuredWidth(style, "abc");
  const int s = MeasuredWidth(style, " ");
  // The text must be taller than the short picture and lower than the tall one, or the two halves
  // of the test would not show two different cases.
  ASSERT_LT(6, th);
  ASSERT_LT(th, 40);
  WriteClip("tall.clp", 20, 40, {{0x00C000}});
  WriteClip("short.clp", 20, 6, {{0x00C000}});
  // The picture's line is the last of its paragraph and so is not spread, which puts the picture
  // exactly one space after "abc".
  const int pictureX = wAbc + s;

  {
    auto box = Box(300, 100);
    box->ParseText("<add_clip_tall_tall.clp><br>abc <pic_down_tall>", 1, false);
    ASSERT_EQ(box->LineCount(), 2);
    const AScrollString& line = *box->Lines()[1];
    EXPECT_EQ(line.height, 40);
    EXPECT_EQ(line.vAlignment, text::kVAlignBottom);
    EXPECT_FALSE(line.pictureShorter);
    box->RenderText(1, false);
    const graphics::OBitmap& bitmap = *box->TextBitmap();
    // The text sits on the line's bottom, the picture fills the line.
    const auto [top, bottom] = DarkRows(bitmap, 0, wAbc);
    // With text 15 pixels high, its first dark row may not come before 40 - 15 - 1 = 24. The extra
    // pixel leaves room for rounding.
    EXPECT_GE(top, 40 - th - 1);
    EXPECT_LT(bottom, 40);
    EXPECT_EQ(bitmap.PixelAt(pictureX + 5, 0), 0x00C000);
    EXPECT_EQ(bitmap.PixelAt(pictureX + 5, 39), 0x00C000);
  }
  {
    auto box = Box(300, 100);
    box->ParseText("<add_clip_short_short.clp><br>abc <pic_down_short>", 1, false);
    const AScrollString& line = *box->Lines()[1];
    EXPECT_EQ(line.height, th);
    EXPECT_TRUE(line.pictureShorter);
    box->RenderText(1, false);
    const graphics::OBitmap& bitmap = *box->TextBitmap();
    // The short picture rests on the bottom of the line. In a line of 15 pixels it covers rows 9
    // to 14, and row 8 must still be background.
    EXPECT_EQ(bitmap.PixelAt(pictureX + 5, th - 6), 0x00C000);
    EXPECT_EQ(bitmap.PixelAt(pictureX + 5, th - 1), 0x00C000);
    EXPECT_EQ(bitmap.PixelAt(pictureX + 5, th - 7), 0xFFFFFF);
    EXPECT_LT(DarkRows(bitmap, 0, wAbc).first, 4) << "with a shorter picture the text stays on top";
  }
}

TEST_F(ScrollTextPictures, PictureFirstOnALineFloatsAndIndentsTheParagraph) {
  const TextStyle style = PlainStyle();
  const int s = MeasuredWidth(style, " ");
  const int wHeight = MeasuredHeight(style, "W");
  const int w6 = MeasuredWidth(style, "WWWWWW");
  WriteClip("p.clp", 30, 30, {{0x00C000}});
  // The picture does not fit after the first word, so it begins line 2.
  const int boxWidth = w6 + s + 20;
  auto box = Box(boxWidth);
  std::string markup = "<add_clip_p_p.clp><br>WWWWWW <pic_up_p>";
  // Twelve words follow the picture, enough to fill several lines beside it. Together with the one
  // in the next paragraph they make the 13 counted at the end.
  for (int i = 0; i < 12; ++i) markup += " ab";
  markup += "<br>ab";
  box->ParseText(markup, 1, false);
  const auto& lines = box->Lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(WordsByLine(*box)[1], std::vector<std::string>{"WWWWWW"});
  const AScrollString& floating = *lines[2];
  ASSERT_FALSE(floating.words.empty());
  EXPECT_TRUE(floating.words[0]->picture);
  EXPECT_EQ(floating.words[0]->height, 30) << "the word keeps the picture's own height";
  EXPECT_EQ(floating.indent, 0);
  EXPECT_EQ(floating.height, wHeight) << "a floating picture does not make its line taller";
  EXPECT_EQ(floating.vAlignment, text::kVAlignTop);
  // The indent is the picture's width plus a margin of 5, so 30 + 5 = 35. The loop leaves out the
  // last line, which belongs to the next paragraph.
  for (size_t i = 3; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i]->indent, 35) << i;
  EXPECT_EQ(lines.back()->indent, 0) << "the next paragraph starts at the left again";
  const std::vector<std::string> words = AllWords(*box);
  EXPECT_EQ(std::count(words.begin(), words.end(), "ab"), 13);
}

// A picture first on its line floats only while the lines beside it keep
// some room: one whose width + 5 reaches the box stands on a line of its
// own, as tall as itself, and the paragraph goes on below it at the full
// width, every word inside the box and drawn below the picture.
TEST_F(ScrollTextPictures, PictureTooWideToFloatStandsOnItsOwnLine) {
  const TextStyle style = PlainStyle();
  const int wHeight = MeasuredHeight(style, "W");
  constexpr int kBoxWidth = 100;
  constexpr int kPictureHeight = 40;
  ASSERT_LT(wHeight, kPictureHeight);
  struct Case {
    int pictureWidth;
    bool floats;
    const char* what;
  };
  // The limit lies between 94 and 95 in a box of 100: 94 + 5 = 99 still leaves a pixel beside the
  // picture, 95 + 5 = 100 leaves none.
  const Case cases[] = {
      {60, true, "a narrower picture keeps floating"},
      {94, true, "width + 5 just short of the box"},
      {95, false, "width + 5 equal to the box"},
      {97, false, "width + 5 beyond the box"},
      {100, false, "as wide as the box"},
      {150, false, "wider than the box"},
  };
  // The first word leaves no room for any of the pictures after it, so
  // each picture begins the paragraph's second line.
  const int firstWidth = MeasuredWidth(style, "WWWWWW") + MeasuredWidth(style, " ");
  ASSERT_LT(firstWidth, kBoxWidth);
  // If even the narrowest picture, 60 wide, does not fit after the first word, none of the wider
  // ones does.
  ASSERT_GT(firstWidth + 60, kBoxWidth);
  for (const Case& c : cases) {
    WriteClip("p.clp", c.pictureWidth, kPictureHeight, {{0x00C000}});
    auto box = Box(kBoxWidth, 200);
    box->ClearText();
    box->ParseText("<add_clip_p_p.clp>WWWWWW <pic_up_p> ab cd ef gh<br>next", 1, false);
    EXPECT_EQ(AllWords(*box), (std::vector<std::string>{"WWWWWW", "p", "ab", "cd", "ef", "gh", "next"}))
        << c.what;
    const auto& lines = box->Lines();
    // Finds the line that the picture begins, passing over lines without words so that words[0] is
    // never read from an empty list.
    size_t at = 0;
    while (at < lines.size() && (lines[at]->words.empty() || !lines[at]->words[0]->picture)) ++at;
    ASSERT_LT(at + 1, lines.size()) << c.what << ": the picture begins a line, text follows";
    const AScrollString& pictureLine = *lines[at];
    if (c.floats) {
      EXPECT_EQ(pictureLine.height, wHeight) << c.what << ": a float does not make its line taller";
      EXPECT_EQ(lines[at + 1]->indent, c.pictureWidth + 5) << c.what;
      continue;
    }
    EXPECT_EQ(pictureLine.words.size(), 1u) << c.what << ": the picture is alone on its line";
    EXPECT_EQ(pictureLine.height, kPictureHeight) << c.what;
    // A line's top is the sum of the heights above it plus 2 pixels of spacing for each. One line
    // of 15 pixels above the picture puts its top at row 17.
    int pictureTop = 0;
    for (size_t i = 0; i < at; ++i) pictureTop += lines[i]->height + 2;
    for (size_t i = at + 1; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i]->indent, 0) << c.what << ", line " << i;
      EXPECT_LE(lines[i]->width, kBoxWidth) << c.what << ", line " << i;
    }
    box->RenderText(0, false);
    const graphics::OBitmap& bitmap = *box->TextBitmap();
    EXPECT_EQ(bitmap.PixelAt(5, pictureTop), 0x00C000) << c.what;
    // Green in both the first and the last row of the line shows that the picture is drawn in full
    // and not cut to the height of the text.
    EXPECT_EQ(bitmap.PixelAt(5, pictureTop + kPictureHeight - 1), 0x00C000) << c.what;
    const int below = pictureTop + kPictureHeight;
    EXPECT_LT(DarkRows(bitmap, 0, kBoxWidth).first, pictureTop) << c.what << ": the first word stands above the picture";
    // Dark pixels are counted only from the first row below the picture, so the word above it
    // cannot satisfy the check.
    int textBelow = 0;
    for (int y = below; y < bitmap.Height(); ++y) {
      for (int x = 0; x < kBoxWidth; ++x) textBelow += IsDark(bitmap.PixelAt(x, y)) ? 1 : 0;
    }
    EXPECT_GT(textBelow, 0) << c.what << ": the text goes on below the picture, inside the box";
  }
}

TEST_F(ScrollTextPictures, NoPictureOrWordMakesTheLayoutLoop) {
  const int boxWidth = 100;
  struct Case {
    int pictureWidth;
    const char* what;
  };
  // A word or picture that never fits must not be moved to a new line again and again. The last
  // case leaves 100 - 65 = 35 pixels beside the float, too few for nine capital W's.
  const Case cases[] = {
      {95, "floating picture whose indent reaches the box"},
      {97, "floating picture that never fits beside its own margin"},
      {100, "picture as wide as the box"},
      {150, "picture wider than the box"},
      {60, "word that cannot fit beside a float"},
  };
  for (const Case& c : cases) {
    WriteClip("p.clp", c.pictureWidth, 20, {{0x00C000}});
    auto box = Box(boxWidth);
    box->ClearText();
    box->ParseText("<add_clip_p_p.clp><br>x <pic_up_p> after WWWWWWWWW more words", 1, false);
    // Getting here at all shows that the layout ended. The word list then shows that it ended
    // without dropping or repeating a word to get out.
    EXPECT_EQ(AllWords(*box),
              (std::vector<std::string>{"x", "p", "after", "WWWWWWWWW", "more", "words"}))
        << c.what;
    box->RenderText(0, false);
    // The drawing calls have no result to compare: they only have to return, once from a line and
    // once from a pixel offset inside one.
    box->RenderText(7, true);
  }
}

// ---------------------------------------------------------------------------
// Drawing

std::vector<Color> Pixels(const graphics::OBitmap& bitmap) {
  // Copies the pixels row by row. The copy is needed because the next RenderText draws the box's
  // bitmap anew, and the tests compare one drawing with an earlier one.
  std::vector<Color> out;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) out.push_back(bitmap.PixelAt(x, y));
  }
  return out;
}

TEST(ScrollTextRender, ByPixelsAndByLine) {
  auto box = Box(120, 60);
  box->ParseText("one<br>two<br>three<br>four<br>five", 1, false);
  box->RenderText(0, false);
  const std::vector<Color> line0 = Pixels(*box->TextBitmap());
  EXPECT_GT(CountPixels(*box->TextBitmap(), IsDark), 0);
  box->RenderText(0, true);
  EXPECT_EQ(Pixels(*box->TextBitmap()), line0) << "by pixels from 0 is from line 0";

  box->RenderText(1, false);
  const std::vector<Color> line1 = Pixels(*box->TextBitmap());
  box->RenderText(box->Lines()[0]->height + box->lineSpacing, true);
  EXPECT_EQ(Pixels(*box->TextBitmap()), line1);

  // Five lines have the indices 0 to 4, so 5 is the first index past the end.
  box->RenderText(5, false);
  EXPECT_EQ(CountPixels(*box->TextBitmap(), IsDark), 0) << "beyond the last line nothing is drawn";
  box->RenderText(box->TotalTextHeight() + 1, true);
  EXPECT_EQ(CountPixels(*box->TextBitmap(), IsDark), 0);
  EXPECT_EQ(box->TextBitmap()->colorKey, 0xFFFFFF);
}

// The leftmost column with a dark pixel, or -1.
int FirstDarkColumn(const graphics::OBitmap& bitmap) {
  // The outer loop runs over the columns, so the first dark pixel met is the leftmost one, in
  // whatever row it stands.
  for (int x = 0; x < bitmap.Width(); ++x) {
    for (int y = 0; y < bitmap.Height(); ++y) {
      if (IsDark(bitmap.PixelAt(x, y))) return x;
    }
  }
  return -1;
}

TEST(ScrollTextRender, LinesStartWhereTheirAlignmentSays) {
  const TextStyle style = PlainStyle();
  const int boxWidth = 200;
  const int s = MeasuredWidth(style, " ");
  // A leading tag leaves an empty token: no width, but a space after it.
  const int plain = MeasuredWidth(style, "HH") + s, tagged = plain + s;
  // The empty token's space counts in the width that decides where a line starts, but "HH" is
  // expected at that start itself. If a tagged line is 30 wide in a box of 200, it starts at (200
  // - 30) / 2 = 85 when centred and at 170 on the right.
  const std::pair<const char*, int> cases[] = {
      {"HH", 0},
      {"<left_clip>HH", 0},
      {"<center>HH", (boxWidth - tagged) / 2},
      {"<right>HH", boxWidth - tagged},
      {"<right_clip>HH", boxWidth - tagged},
  };
  ASSERT_GT(plain, 0);
  for (const auto& [markup, startX] : cases) {
    auto box = Box(boxWidth, 30);
    box->ParseText(markup, text::kAlignLeft, false);
    box->RenderText(0, false);
    // "H" starts on its stem, within a pixel or two of the start.
    const int first = FirstDarkColumn(*box->TextBitmap());
    EXPECT_GE(first, startX) << markup;
    EXPECT_LE(first, startX + 2) << markup;
  }
}

TEST(ScrollTextRender, TextAfterALineWithoutWordsIsDrawn) {
  auto box = Box(80, 200);
  box->ParseText("ab WWWWWWWWWWWWWWWWWWWW<br>after", 1, false);
  ASSERT_EQ(box->LineCount(), 4);
  ASSERT_TRUE(box->Lines()[2]->words.empty());
  box->RenderText(0, false);
  int top = 0;
  for (int i = 0; i < 3; ++i) top += box->Lines()[i]->height + box->lineSpacing;
  const auto [first, last] = DarkRows(*box->TextBitmap(), 0, 80);
  EXPECT_GE(last, top) << "the last line was drawn";
}

TEST(ScrollTextRender, ShadowIsDrawnOnlyForShadowedWords) {
  // The bounds are loose so that smoothed shadow edges still count as red, while black, white and
  // the greys between them never do.
  auto isRed = [](Color c) { return ((c >> 16) & 255) > 200 && ((c >> 8) & 255) < 80 && (c & 255) < 80; };
  auto box = Box(200, 40, PlainStyle(16));
  box->ParseText("Shadow", 1, false);
  box->RenderText(0, false);
  // The plus sign turns the lambda into the plain function pointer that CountPixels takes.
  EXPECT_EQ(CountPixels(*box->TextBitmap(), +isRed), 0);
  box->ParseText("<sh>Shadow", 1, false);
  box->RenderText(0, false);
  EXPECT_GT(CountPixels(*box->TextBitmap(), +isRed), 10);
  EXPECT_GT(CountPixels(*box->TextBitmap(), IsDark), 10) << "the glyphs cover their shadow";
}

// ---------------------------------------------------------------------------
// Counting lines

TEST(ScrollTextLines, VisibleLineCountAndTotalHeight) {
  const int h = MeasuredHeight(PlainStyle(), "W");
  struct Case {
    int boxHeight;
    int first;
    int visible;
  };
  const Case cases[] = {{3 * h + 1, 0, 3}, {3 * h + 1, 3, 1}, {3 * h + 1, 4, 0},
                        {h, 0, 0},         {h + 1, 0, 1},     {1000, 0, 4}};
  for (const Case& c : cases) {
    auto box = Box(100, c.boxHeight);
    box->ParseText("a<br>b<br>c<br>d<br>e", 1, false);
    ASSERT_EQ(box->LineCount(), 5);
    EXPECT_EQ(box->VisibleLineCount(c.first), c.visible) << c.boxHeight << " from " << c.first;
    // Unlike the visible count, the total includes the spacing of 2 after each line, the last one
    // too.
    EXPECT_EQ(box->TotalTextHeight(), 5 * (h + 2));
  }
}

TEST(ScrollTextConstruction, DefaultStyleAndTheBitmap) {
  // Without a style the box falls back to its own default, which the checks below spell out.
  // RenderText is not called here, so the pixels found at the end were drawn by the constructor.
  AScrollText box(nullptr, 7, 9, 50, 30, "hello", text::kAlignLeft, false, 0);
  EXPECT_EQ(box.PrimaryStyle().pointSize, 16);
  EXPECT_EQ(box.PrimaryStyle().flags, graphics::kTextBold);
  // This green has the channels 0, 65 and 41, all below 128, so IsDark recognises text in it.
  EXPECT_EQ(box.PrimaryStyle().textColor, 0x004129);
  EXPECT_EQ(box.PrimaryStyle().backColor, 0xFFFFFF);
  EXPECT_STREQ(box.PrimaryStyle().faceName, "Arial");
  EXPECT_EQ(box.ShadowStyle().textColor, 0);
  EXPECT_EQ(box.x, 7);
  EXPECT_EQ(box.y, 9);
  EXPECT_EQ(box.width, 50);
  EXPECT_EQ(box.height, 30);
  EXPECT_TRUE(box.stopped);
  ASSERT_EQ(box.frames.size(), 1u);
  EXPECT_EQ(box.TextBitmap()->colorKey, 0xFFFFFF);
  EXPECT_EQ(box.LineCount(), 1);
  EXPECT_GT(CountPixels(*box.TextBitmap(), IsDark), 0) << "laid out and drawn at once";
}

}  // namespace
}  // namespace text_test
