// The scrolling text box on a panel: the scroll bar's layout, clamping,
// auto-scrolling, paging, dragging the thumb, a track that leaves the thumb
// no room, and the file view's loading with its error texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/panel_fixtures.h"
#include "platform/headless.h"
#include "store/enciphered.h"
#include "store/keys.h"
#include "text/text_box.h"
#include "text_fixtures.h"

namespace text_test {
namespace {

using engine::OEngine;
using graphics::OClip;
using panel_test::LoadClip;
using panel_test::PanelTest;
using panel_test::SolidClip;
using text::AFileView;
using text::ATextBox;

constexpr int kBoxX = 30, kBoxY = 70, kBoxZ = -10, kBoxWidth = 500;

// The scroll bar's clips, as the help dialog would hand them over.
struct Parts {
  // The sizes matter to the sums in the tests: buttons 20 by 20, a thumb 40 high, and a track
  // whose height leaves 260 - 2 * 20 - 40 = 180 pixels for the thumb to travel when the buttons
  // lie on it.
  explicit Parts(int trackHeight = 260, int thumbWidth = 16)
      : up(LoadClip(SolidClip(20, 20, {{0x101010}, {0x202020}, {0x303030}}))),
        down(LoadClip(SolidClip(20, 20, {{0x404040}, {0x505050}, {0x606060}}))),
        thumb(LoadClip(SolidClip(thumbWidth, 40, {{0x707070}, {0x808080}, {0x909090}}))),
        track(LoadClip(SolidClip(20, trackHeight, {{0xA0A0A0}}))),
        frame(LoadClip(SolidClip(520, 320, {{0x001400}}))) {}
  std::unique_ptr<OClip> up, down, thumb, track, frame;
};

std::string ManyLines(int count) {
  // Each entry is a paragraph of two words ending in a break, short enough to stay on one line, so
  // the count sets how far the text can scroll.
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "<br>";
  return text;
}

class TextBoxTest : public PanelTest {
 protected:
  void SetUp() override {
    // The base class must be set up first, because the panel is built on its window.
    PanelTest::SetUp();
    panel = std::make_unique<OEngine>(&window, 100, 50, 600, 500);
  }

  std::unique_ptr<ATextBox> MakeBox(const std::string& text, bool outside = false,
                                    const Parts& parts = Parts()) {
    const graphics::TextStyle style = PlainStyle();
    // The four fives are the margins around the text. The default parts live only until the
    // calling statement ends and the style only until this function returns, so a test may not
    // count on either afterwards.
    return std::make_unique<ATextBox>(panel.get(), kBoxX, kBoxY, kBoxZ, kBoxWidth, parts.up.get(),
                                      parts.down.get(), parts.thumb.get(), parts.track.get(),
                                      parts.frame.get(), text, &style, text::kAlignJustify, false,
                                      0x000000, 5, 5, 5, 5, outside);
  }

  // Puts the mouse at panel coordinates.
  void CursorAt(double x, double y) {
    // The cursor is set in coordinates outside the panel, so the panel's own place is added. With
    // the panel at 100, 50, the point 33, 100 becomes 133, 150.
    headless::SetCursorPos(panel->x + static_cast<int>(x), panel->y + static_cast<int>(y));
  }

  // The tests hold their boxes in local variables, which are destroyed before this member, so a
  // box can still take its clips off the panel.
  std::unique_ptr<OEngine> panel;
};

TEST_F(TextBoxTest, LaysOutTheScrollBarInsideAndOutside) {
  struct Case {
    bool outside;
    int trackY, downY, height;
  };
  // Inside, the buttons cover the ends of the track: the lower one stands at 70 + 260 - 20 = 310
  // and the height stays 260. Outside, the track begins below the upper button at 90, the lower
  // button follows at 90 + 260 = 350, and the height is 260 + 2 * 20 = 300.
  for (const Case& c : {Case{false, 70, 310, 260}, Case{true, 90, 350, 300}}) {
    auto box = MakeBox("text", c.outside);
    const int trackX = kBoxX + kBoxWidth - 20 - 1;
    EXPECT_EQ(box->Track()->x, trackX);
    EXPECT_EQ(box->Track()->y, c.trackY);
    EXPECT_EQ(box->Track()->z, kBoxZ + 1);
    EXPECT_EQ(box->UpButton()->x, trackX);
    EXPECT_EQ(box->UpButton()->y, kBoxY);
    EXPECT_EQ(box->UpButton()->z, kBoxZ - 1);
    EXPECT_EQ(box->DownButton()->y, c.downY);
    EXPECT_EQ(box->DownButton()->z, kBoxZ - 1);
    EXPECT_EQ(box->Thumb()->x, trackX + 2) << "centred on the track";
    // The thumb starts right below the upper button, at 90 in both layouts.
    EXPECT_EQ(box->Thumb()->y, kBoxY + 20);
    EXPECT_EQ(box->Height(), c.height);
    EXPECT_EQ(box->Frame()->x, kBoxX);
    EXPECT_EQ(box->Frame()->z, kBoxZ);
    EXPECT_EQ(box->Text()->x, kBoxX + 5);
    EXPECT_EQ(box->Text()->y, kBoxY + 5);
    // The text gets what the scroll bar and the side margins leave: 500 - 20 - 10 = 470.
    EXPECT_EQ(box->Text()->width, kBoxWidth - 20 - 10);
    EXPECT_EQ(box->Text()->height, c.height - 10);
    EXPECT_EQ(box->Text()->z, kBoxZ - 1);
    EXPECT_EQ(box->autoScrollStep, 5);

    // The six are the five parts and the text. Only the two buttons and the thumb are controls, so
    // the track gets no presses of its own.
    EXPECT_EQ(panel->clips.size(), 6u);
    EXPECT_EQ(panel->controls, (std::vector<engine::OClipControl*>{box->UpButton(), box->DownButton(),
                                                                   box->Thumb()}));
    box.reset();
    EXPECT_TRUE(panel->clips.empty()) << "the box takes its parts off the panel";
    EXPECT_TRUE(panel->controls.empty());
  }
}

TEST_F(TextBoxTest, ScrollingIsClampedAtBothEnds) {
  auto box = MakeBox(ManyLines(40));
  box->SetPixelMode(true);
  // The last position shows the end of the text at the bottom of the box. In pixel mode positions
  // count pixels, so it is the total height less the visible height.
  const int last = box->Text()->TotalTextHeight() - box->Text()->height;
  ASSERT_GT(last, 0);
  box->ScrollTo(-5);
  EXPECT_EQ(box->Position(), 0);
  EXPECT_EQ(box->Thumb()->y, box->ThumbTop());
  box->ScrollTo(1000000);
  EXPECT_EQ(box->Position(), last);
  EXPECT_EQ(box->Thumb()->y, box->ThumbTop() + box->ThumbTravel());
  EXPECT_EQ(box->Thumb()->z, kBoxZ - 2);

  box->SetPixelMode(false);
  box->ScrollTo(1000);
  // In line mode the same rule counts lines: all of them less those visible from the top.
  EXPECT_EQ(box->Position(), box->Text()->LineCount() - box->Text()->VisibleLineCount(0));
}

TEST_F(TextBoxTest, ATextNoTallerThanTheBoxNeverMoves) {
  auto box = MakeBox("short text");
  box->SetPixelMode(true);
  // Page down acts on the key press itself, the arrow only on the next Update, so both ways of
  // moving are tried. The total height less the box height is negative here, and the position must
  // stay at 0.
  for (int key : {text::kKeyPageDown, text::kKeyDown}) {
    box->OnKeyDown(key);
    box->Update();
    box->OnKeyUp();
    EXPECT_EQ(box->Position(), 0);
    EXPECT_EQ(box->Thumb()->y, box->ThumbTop());
  }
  box->ScrollTo(50);
  EXPECT_EQ(box->Position(), 0);
}

TEST_F(TextBoxTest, ArrowsAndButtonsAutoScrollEveryUpdate) {
  struct Case {
    bool pixels;
    bool useButton;
  };
  for (const Case& c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
    auto box = MakeBox(ManyLines(60));
    box->SetPixelMode(c.pixels);
    if (c.useButton) {
      box->OnPress(box->DownButton());
    } else {
      box->OnKeyDown(text::kKeyDown);
    }
    // A held key or button moves the text by autoScrollStep on each Update, so three updates at
    // the default step of 5 give 15, pixels or lines according to the mode.
    for (int i = 0; i < 3; ++i) box->Update();
    EXPECT_EQ(box->Position(), 15) << c.pixels;
    if (c.useButton) {
      box->OnRelease();
    } else {
      box->OnKeyUp();
    }
    box->Update();
    EXPECT_EQ(box->Position(), 15) << "stopped";

    box->OnKeyDown(text::kKeyUp);
    box->Update();
    EXPECT_EQ(box->Position(), 10);
    // The up key was not released, so a new key simply replaces the direction of the old one.
    box->OnKeyDown(text::kKeyDown);
    const int last = c.pixels ? box->Text()->TotalTextHeight() - box->Text()->height
                              : box->Text()->LineCount() - box->Text()->VisibleLineCount(0);
    // The bound of 1000 keeps the test from hanging if the end is never reached. The extra Update
    // after the loop shows that the position does not run past it.
    for (int i = 0; i < 1000 && box->Position() < last; ++i) box->Update();
    box->Update();
    EXPECT_EQ(box->Position(), last) << "runs until the end and stays there";
    box->OnKeyUp();
  }
}

TEST_F(TextBoxTest, PagingByPixelsAndByLines) {
  auto box = MakeBox(ManyLines(60));
  box->OnKeyDown(text::kKeyPageDown);
  const int visible = box->Text()->VisibleLineCount(0);
  // No mode has been set yet, so this also shows that a box starts in line mode.
  EXPECT_EQ(box->Position(), visible);
  box->OnKeyDown(text::kKeyPageDown);
  // The size of a page is taken from the line now on top, so the second page may hold a different
  // number of lines from the first.
  EXPECT_EQ(box->Position(), visible + box->Text()->VisibleLineCount(visible));
  box->OnKeyDown(text::kKeyPageUp);
  box->OnKeyDown(text::kKeyPageUp);
  EXPECT_EQ(box->Position(), 0);

  box->SetPixelMode(true);
  box->OnKeyDown(text::kKeyPageDown);
  EXPECT_EQ(box->Position(), box->Text()->height);
  box->OnKeyDown(text::kKeyPageUp);
  EXPECT_EQ(box->Position(), 0);
}

TEST_F(TextBoxTest, APressOnTheTrackBesideTheThumbPages) {
  auto box = MakeBox(ManyLines(60));
  box->SetPixelMode(true);
  OClip* track = box->Track();
  const OClip* thumb = box->Thumb();
  // The cursor is placed 20 pixels below the thumb. OnPress is told only which clip was pressed,
  // and the cursor decides between page up and page down.
  CursorAt(thumb->x + 3, thumb->y + thumb->height + 20);
  box->OnPress(track);
  EXPECT_EQ(box->Position(), box->Text()->height) << "below the thumb: a page down";
  // The pointer follows the live thumb, but the cursor stays where it was set. After one page the
  // thumb has moved down and still ends above it, so the same press pages down again.
  box->OnPress(track);
  EXPECT_EQ(box->Position(), 2 * box->Text()->height);
  // Two pages have moved the thumb away from its top position, so the first pixels of the track
  // now lie above it.
  CursorAt(thumb->x + 3, box->ThumbTop() + 1);
  box->OnPress(track);
  EXPECT_EQ(box->Position(), box->Text()->height) << "above it: a page up";
  CursorAt(thumb->x + thumb->width + 25, thumb->y + thumb->height + 20);
  box->OnPress(track);
  EXPECT_EQ(box->Position(), box->Text()->height) << "too far right of the thumb";
}

// The track takes no input of its own, so a panel hands over a press on it
// as a press on no control: it pages just the same.
TEST_F(TextBoxTest, APressOnNoControlOverTheTrackPages) {
  auto box = MakeBox(ManyLines(60));
  box->SetPixelMode(true);
  const OClip* thumb = box->Thumb();
  CursorAt(thumb->x + 3, thumb->y + thumb->height + 20);
  box->OnPress(nullptr);
  EXPECT_EQ(box->Position(), box->Text()->height);
  // With no control given, the place of the cursor must decide, and here it is over the text at
  // the far left of the box.
  CursorAt(kBoxX + 10, kBoxY + 10);
  box->OnPress(nullptr);
  EXPECT_EQ(box->Position(), box->Text()->height) << "a press on the text does nothing";
}

TEST_F(TextBoxTest, TheWheelScrollsThreeStepsANotchWithinTheText) {
  for (bool pixels : {true, false}) {
    auto box = MakeBox(ManyLines(60));
    box->SetPixelMode(pixels);
    // A step other than the default 5 shows that the wheel uses autoScrollStep and not a number of
    // its own.
    box->autoScrollStep = 4;
    box->OnWheel(-2);
    EXPECT_EQ(box->Position(), 2 * text::kWheelSteps * 4) << "towards the player: down";
    box->OnWheel(1);
    EXPECT_EQ(box->Position(), text::kWheelSteps * 4) << "away: up";
    box->OnWheel(5);
    EXPECT_EQ(box->Position(), 0);
    // The first turn far too long finds the end, and the next notch must not move beyond it.
    box->OnWheel(-100000);
    const int end = box->Position();
    EXPECT_GT(end, 0);
    box->OnWheel(-1);
    EXPECT_EQ(box->Position(), end);
  }
}

TEST_F(TextBoxTest, DraggingTheThumbToTheBottomShowsTheLastPage) {
  for (bool pixels : {true, false}) {
    auto box = MakeBox(ManyLines(60));
    box->SetPixelMode(pixels);
    const OClip* thumb = box->Thumb();
    // The press only starts the drag. The thumb moves in Update, which reads the cursor each time
    // until OnRelease.
    box->OnPress(box->Thumb());
    EXPECT_TRUE(box->Dragging());
    // Too far left of the thumb: it stays.
    CursorAt(thumb->x - kBoxWidth / 2 - 5, 1000);
    box->Update();
    EXPECT_EQ(box->Position(), 0);
    EXPECT_EQ(thumb->y, box->ThumbTop());

    // A cursor far below the track holds the thumb at the end of its travel, and the position
    // follows from where the thumb stands.
    CursorAt(thumb->x + 3, 1000);
    box->Update();
    EXPECT_EQ(thumb->y, box->ThumbTop() + box->ThumbTravel());
    box->OnRelease();
    EXPECT_FALSE(box->Dragging());
    const int last = pixels ? box->Text()->TotalTextHeight() - box->Text()->height
                            : box->Text()->LineCount() - box->Text()->VisibleLineCount(0);
    // Turning the thumb's place into a whole line may round down, so line mode may end one line
    // short. In pixel mode the end must be exact.
    EXPECT_GE(box->Position(), last - (pixels ? 0 : 1)) << pixels;
    if (pixels) {
      EXPECT_EQ(box->Position(), last);
    }

    // Halfway down, half the text.
    box->OnPress(box->Thumb());
    CursorAt(thumb->x + 3, box->ThumbTop() + box->ThumbTravel() / 2);
    box->Update();
    box->OnRelease();
    // The tolerance allows for rounding and for where the thumb is held. With 200 as the last
    // position, the result must lie within 21 of 100.
    EXPECT_NEAR(box->Position(), last / 2, last / 10 + 1) << pixels;
  }
}

TEST_F(TextBoxTest, ATrackWithoutThumbTravelKeepsTheThumbAtTheTop) {
  // The two buttons take 40 of the 60 pixels and leave 20 for a thumb 40 high, so there is no
  // travel to turn into a position.
  Parts parts(60);
  auto box = MakeBox(ManyLines(60), false, parts);
  box->SetPixelMode(true);
  ASSERT_LE(box->ThumbTravel(), 0);
  box->OnPress(box->Thumb());
  CursorAt(box->Thumb()->x + 3, 1000);
  box->Update();
  box->OnRelease();
  // Dragging must neither move the text nor divide by the missing travel. Keys and buttons still
  // scroll, as the checks below show, while the thumb stays at the top.
  EXPECT_EQ(box->Position(), 0);
  EXPECT_EQ(box->Thumb()->y, box->ThumbTop());
  box->OnKeyDown(text::kKeyPageDown);
  EXPECT_EQ(box->Position(), box->Text()->height);
  EXPECT_EQ(box->Thumb()->y, box->ThumbTop());
  box->OnPress(box->DownButton());
  box->Update();
  EXPECT_EQ(box->Position(), box->Text()->height + 5);
}

TEST_F(TextBoxTest, SetTextStartsAgainAtTheTop) {
  auto box = MakeBox(ManyLines(60));
  box->ScrollTo(10);
  graphics::TextStyle style = PlainStyle(14);
  // Text, alignment, style and shadow are all replaced in one call. The tag stands inside the
  // paragraph and not at its start, so it leaves no empty token before "words".
  box->SetText("fresh <b>words", text::kAlignLeft, style, true, 0x00FF00);
  EXPECT_EQ(box->Position(), 0);
  EXPECT_EQ(WordsByLine(*box->Text()), (std::vector<std::vector<std::string>>{{"fresh", "words"}}));
  EXPECT_EQ(box->Text()->Lines()[0]->words[0]->style.pointSize, 14);
  EXPECT_TRUE(box->Text()->Lines()[0]->words[0]->shadow);
  EXPECT_EQ(box->Text()->ShadowStyle().textColor, 0x00FF00);
}

// ---------------------------------------------------------------------------
// File view

class FileViewTest : public TextBoxTest {
 protected:
  void SetUp() override {
    TextBoxTest::SetUp();
    previous_ = fs::current_path();
    // The tests give bare file names, so the scratch folder has to be the current one. TearDown
    // restores the old folder before the base class ends, in the reverse order of the set-up.
    fs::current_path(ScratchDir());
  }
  void TearDown() override {
    fs::current_path(previous_);
    TextBoxTest::TearDown();
  }

  std::unique_ptr<AFileView> View(const std::string& file, const std::string& key) {
    Parts parts;
    graphics::TextStyle style = PlainStyle(14);
    style.textColor = 0x00FF00;
    style.backColor = 0x001400;
    // A view can be built without a frame clip, which is the null here. The left alignment passed
    // in is not the one the text ends up with: the checks on enciphered files expect justified
    // lines.
    return std::make_unique<AFileView>(panel.get(), kBoxX, kBoxY, kBoxZ, kBoxWidth, parts.up.get(),
                                       parts.down.get(), parts.thumb.get(), parts.track.get(),
                                       nullptr, &style, text::kAlignLeft, true, 0x000000, 5, 5,
                                       5, 5, false, file, key);
  }

 private:
  fs::path previous_;
};

using Lines = std::vector<std::vector<std::string>>;

TEST_F(FileViewTest, EncipheredFiles) {
  // In a file a line end is only white space, so "second" stays on the line of "first". Only the
  // <br> opens a new line, whereas ParseText called directly breaks at a line end too.
  ASSERT_TRUE(store::WriteEncipheredFile("help.hhh", "first line\nsecond<br>third", store::kHelpKey));
  WriteBytes("damaged.hhh", "these bytes were never enciphered");
  struct Case {
    const char* file;
    const char* key;
    Lines lines;
  };
  const Case cases[] = {
      {"help.hhh", store::kHelpKey, {{"first", "line", "second"}, {"third"}}},
      {"help.hhh", "WrongKey", {{"Invalid", "file"}}},
      {"missing.hhh", store::kHelpKey, {{"Invalid", "file"}}},
      {"damaged.hhh", store::kHelpKey, {{"Invalid", "file"}}},
  };
  for (const Case& c : cases) {
    auto view = View(c.file, c.key);
    EXPECT_EQ(WordsByLine(*view->Text()), c.lines) << c.file << " " << c.key;
    EXPECT_TRUE(view->PixelMode());
    EXPECT_EQ(view->Position(), 0);
    const auto& word = *view->Text()->Lines()[0]->words[0];
    EXPECT_EQ(word.style.pointSize, 14) << "the style given is kept";
    EXPECT_EQ(word.style.textColor, 0x00FF00);
    EXPECT_TRUE(word.shadow);
    EXPECT_EQ(view->Text()->Lines()[0]->alignment, text::kAlignJustify);
  }
}

TEST_F(FileViewTest, PlainFiles) {
  // The file holds a backslash and an n as two characters. With spaces around them they are a
  // break, but joined to "five" at the end they stay part of the word. The real tab and line end
  // count as spaces.
  WriteBytes("plain.txt", "one two \\n three\t<br>\nfour  five\\n");
  fs::create_directories("folder");
  struct Case {
    const char* file;
    Lines lines;
  };
  const Case cases[] = {
      // A break leaves the next paragraph opening with a space: an empty token.
      {"plain.txt", {{"one", "two"}, {"", "three"}, {"", "four", "five\\n"}}},
      {"", {{"Invalid", "file", "name"}}},
      {"missing.txt", {{"Invalid", "file", "name"}}},
      {"folder", {{"Invalid", "file", "name"}}},
  };
  for (const Case& c : cases) {
    auto view = View(c.file, "");
    EXPECT_EQ(WordsByLine(*view->Text()), c.lines) << c.file;
    EXPECT_TRUE(view->PixelMode());
  }
}

}  // namespace
}  // namespace text_test
