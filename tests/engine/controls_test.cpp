// The clip controls inside a panel: hit tests, button press and drag,
// check boxes of two and six states, the text edit's typing, scrolling,
// limits, paste and caret, and focus cycling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/controls.h"
#include "engine/engine.h"
#include "engine/host.h"
#include "panel_fixtures.h"
#include "platform/charset.h"
#include "platform/keys.h"

namespace {

using engine::OClipButton;
using engine::OClipCheckBox;
using engine::OClipControl;
using engine::OClipEdit;
using engine::OEngine;
using panel_test::ControlFrom;
using panel_test::PanelTest;
using panel_test::SolidClip;

// Each test puts controls made from solid-colour clips into a panel and calls the panel's mouse,
// key and character handlers directly, with no event loop between. Results are read from the
// control's public state, from the clicks a ClickPanel collected, or from headless pixels. Time
// moves only when a test calls Tick, so blink and flash lengths are counted in ticks of 30 ms. The
// tests that read screen pixels show their panel first. The Buttons and Edits fixtures hold one
// panel each and keep plain pointers to controls the panel owns.
constexpr graphics::Color kKey = 0xFF00FF;

// Counts clicks.
class ClickPanel : public OEngine {
 public:
  ClickPanel(OWindow* owner, int x, int y, int w, int h) : OEngine(owner, x, y, w, h) {}
  // Keeps the pointer of the clicked control, so a test can check both how often and by which
  // control a click was reported.
  void OnCommand(OClipControl* control) override { clicks.push_back(control); }
  std::vector<OClipControl*> clicks;
};

// A panel at (100, 100) with a 40 x 20 button at (50, 50) of it, so that
// the button covers window pixels 150 to 190 across and 150 to 170 down.
class Buttons : public PanelTest {
 protected:
  // The base SetUp has to run first, as the panel is built on its window. AddControl takes the
  // control over and hands back a plain pointer, which is good only as long as the panel keeps the
  // control.
  void SetUp() override {
    PanelTest::SetUp();
    panel = std::make_unique<ClickPanel>(&window, 100, 100, 300, 200);
    panel->drawingMode = engine::kDrawDirty;
    button = static_cast<OClipButton*>(
        panel->AddControl(ControlFrom<OClipButton>(SolidClip(40, 20, {{1}, {2}, {3}}), 50, 50)));
    ASSERT_NE(button, nullptr);
    panel->Show(&current);
  }

  std::unique_ptr<ClickPanel> panel;
  OClipButton* button = nullptr;
  OEngine* current = nullptr;
};

struct HitCase {
  int x, y;
  bool inside;
};

class ButtonHit : public Buttons, public ::testing::WithParamInterface<HitCase> {};

// All four edges count as inside, the right and bottom ones too: the button starts at 150 and is
// 40 wide, so x = 190 still hits and 191 misses. The pixel-exact test further down has a stricter
// right edge.
TEST_P(ButtonHit, EdgesBelongToTheButton) {
  const HitCase c = GetParam();
  EXPECT_EQ(panel->OnLButtonDown(c.x, c.y) == button, c.inside);
  EXPECT_EQ(button->armed, c.inside);
}

INSTANTIATE_TEST_SUITE_P(Points, ButtonHit,
                         ::testing::Values(HitCase{150, 150, true}, HitCase{190, 170, true},
                                           HitCase{190, 160, true}, HitCase{170, 170, true},
                                           HitCase{191, 160, false}, HitCase{149, 160, false},
                                           HitCase{170, 171, false}, HitCase{170, 149, false}),
                         [](const testing::TestParamInfo<HitCase>& info) {
                           // Test names may hold only letters, digits and underscores, which works
                           // here because no coordinate is negative.
                           return "x" + std::to_string(info.param.x) + "_y" + std::to_string(info.param.y);
                         });

TEST_F(Buttons, PressAndReleaseInsideClicksOnceAndShowsHover) {
  EXPECT_EQ(panel->OnMouseMove(160, 160), button);
  EXPECT_EQ(button->currentSequence, OClipButton::kHover);
  EXPECT_EQ(panel->OnLButtonDown(160, 160), button);
  EXPECT_EQ(button->currentSequence, OClipButton::kPressed);
  // The release is one pixel away from the press: what matters is that both fall on the button,
  // not that they fall on the same point. The click is reported by the release, and the look
  // returns to hover because the pointer is still over the button.
  EXPECT_EQ(panel->OnLButtonUp(161, 161), button);
  EXPECT_EQ(panel->clicks, (std::vector<OClipControl*>{button}));
  EXPECT_EQ(button->currentSequence, OClipButton::kHover);
  EXPECT_FALSE(panel->buttonHeld);
}

TEST_F(Buttons, DraggingOutAndReleasingOutsideDoesNotClick) {
  panel->OnLButtonDown(160, 160);
  EXPECT_EQ(panel->OnMouseMove(250, 160), nullptr);
  EXPECT_EQ(button->currentSequence, OClipButton::kNormal);
  EXPECT_EQ(panel->OnLButtonUp(250, 160), nullptr);
  EXPECT_TRUE(panel->clicks.empty());
  // The release outside disarms the button. That is why the later release over it returns the
  // button, which is under the pointer, yet reports no click.
  EXPECT_FALSE(button->armed);
  // Nor does a later release over it without a new press.
  EXPECT_EQ(panel->OnLButtonUp(160, 160), button);
  EXPECT_TRUE(panel->clicks.empty());
}

// Leaving the button while it is held changes only its look; it stays armed, so coming back shows
// it pressed again and the release counts as a click.
TEST_F(Buttons, DraggingBackInBeforeReleasingClicks) {
  panel->OnLButtonDown(160, 160);
  panel->OnMouseMove(250, 160);
  panel->OnMouseMove(165, 160);
  EXPECT_EQ(button->currentSequence, OClipButton::kPressed) << "pressed again while held";
  panel->OnLButtonUp(165, 160);
  EXPECT_EQ(panel->clicks.size(), 1u);
}

TEST_F(Buttons, AClickLeavesNothingArmedForAPressElsewhere) {
  panel->OnLButtonDown(160, 160);
  panel->OnLButtonUp(160, 160);
  ASSERT_EQ(panel->clicks.size(), 1u);
  // A press beside the button and a release over it is no click.
  panel->OnLButtonDown(300, 250);
  // Were the button still armed from the first click, this release would report a second one,
  // since it lands on the button and only the press missed it.
  panel->OnLButtonUp(160, 160);
  EXPECT_EQ(panel->clicks.size(), 1u);
}

// A click handler may take the clicked control away: the panel stops its
// walk right after the handler and never touches the control again.
class ClosingPanel : public OEngine {
 public:
  using OEngine::OEngine;
  void OnCommand(OClipControl* control) override { RemoveControl(control, true); }
};

TEST_F(PanelTest, ClickHandlerMayRemoveTheClickedControl) {
  ClosingPanel panel(&window, 0, 0, 200, 100);
  // The buttons cover x from 10 to 50 and from 60 to 100, so the click at (20, 20) reaches only
  // the first and the move to (70, 20) only the second.
  for (double x : {10.0, 60.0}) {
    panel.AddControl(ControlFrom<OClipButton>(SolidClip(40, 20, {{1}, {2}, {3}}), x, 10));
  }
  panel.OnLButtonDown(20, 20);
  // The handler has removed the control by the time this returns, so the pointer is only compared
  // with null and never followed.
  EXPECT_NE(panel.OnLButtonUp(20, 20), nullptr);
  ASSERT_EQ(panel.controls.size(), 1u);
  // A control is listed in both controls and clips; removing it must shorten both, or the panel
  // would be left with an entry for a control that is gone.
  EXPECT_EQ(panel.clips.size(), 1u);
  EXPECT_NE(panel.OnMouseMove(70, 20), nullptr) << "the other button still answers";
}

TEST_F(Buttons, HiddenButtonTakesNoInput) {
  button->visible = false;
  EXPECT_EQ(panel->OnMouseMove(160, 160), nullptr);
  EXPECT_EQ(panel->OnLButtonDown(160, 160), nullptr);
  EXPECT_EQ(panel->OnLButtonUp(160, 160), nullptr);
  EXPECT_TRUE(panel->clicks.empty());
}

TEST_F(Buttons, PressedStateIsDrawnByTheDirtyRepaint) {
  // This tick puts the normal colour, 1, on the screen, so the 2 read after the press can only
  // come from the second tick's repaint.
  panel->Tick(30);
  EXPECT_EQ(headless::PixelAt(160, 160), 1u);
  panel->OnLButtonDown(160, 160);
  panel->Tick(30);
  EXPECT_EQ(headless::PixelAt(160, 160), 2u);
}

TEST_F(PanelTest, PixelExactButtonIgnoresItsTransparentPixels) {
  ClickPanel panel(&window, 0, 0, 200, 100);
  graphics::ClipDescription description;
  for (graphics::Color face : {0x101010, 0x202020, 0x303030}) {
    // The left half is the key colour: a round-ish button on a square image.
    description.images.push_back(panel_test::Picture(20, 10, [face](int x, int) { return x < 10 ? kKey : face; }));
    // The image was pushed just before, so size() - 1 is its own index. The three rounds give
    // sequences 0, 1 and 2 one image each, all with kKey as the key colour.
    description.sequences.push_back({{0, 0, static_cast<int32_t>(description.images.size() - 1), kKey, 0, 0, 0}});
  }
  auto owned = ControlFrom<OClipButton>(description, 10, 10);
  owned->pixelExact = true;
  OClipControl* button = panel.AddControl(std::move(owned));

  // The image lies at (10, 10), so window x = 12 is image column 2, in the key-coloured left half,
  // while x = 25 below is column 15, on the face.
  EXPECT_EQ(panel.OnLButtonDown(12, 12), nullptr) << "key pixel";
  panel.OnLButtonUp(12, 12);
  EXPECT_TRUE(panel.clicks.empty());
  EXPECT_EQ(panel.OnLButtonDown(25, 12), button);
  panel.OnLButtonUp(25, 12);
  EXPECT_EQ(panel.clicks.size(), 1u);
  // The image is 20 wide, so x = 30 is column 20, one past the last. A plain button would still
  // take this point as its edge; a pixel-exact one needs a real pixel there.
  EXPECT_EQ(panel.OnMouseMove(30, 12), nullptr) << "the edge is outside the image itself";
}

// Focus borrows the hover look, so a button reached by keyboard is marked without the pointer
// being near it. Losing the focus must clear both the flag and the look.
TEST_F(PanelTest, ButtonFocusHighlights) {
  OEngine panel(&window, 0, 0, 200, 100);
  auto* button = static_cast<OClipButton*>(
      panel.AddControl(ControlFrom<OClipButton>(SolidClip(10, 10, {{1}, {2}, {3}}), 0, 0)));
  button->SetFocus(true);
  EXPECT_TRUE(button->highlighted);
  EXPECT_EQ(button->currentSequence, OClipButton::kHover);
  button->SetFocus(false);
  EXPECT_FALSE(button->highlighted);
  EXPECT_EQ(button->currentSequence, OClipButton::kNormal);
}

// ---------------------------------------------------------------------------
// Check boxes

struct BoxStep {
  const char* event;  // "move", "drag" (move while held), "down", "up", "out" (move outside)
  int sequence;       // what the box shows afterwards
  bool checked;
};

struct BoxCase {
  const char* name;
  // How many sequences the clip gets, which decides whether the box behaves as a two-state or a
  // six-state one.
  int sequences;
  std::vector<BoxStep> steps;
};

class CheckBoxStates : public PanelTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(CheckBoxStates, FollowTheMouse) {
  const BoxCase& c = GetParam();
  ClickPanel panel(&window, 0, 0, 200, 100);
  std::vector<std::vector<graphics::Color>> colors;
  for (int k = 0; k < c.sequences; ++k) colors.push_back({k + 1});
  auto* box = static_cast<OClipCheckBox*>(
      panel.AddControl(ControlFrom<OClipCheckBox>(SolidClip(20, 20, colors), 10, 10)));
  ASSERT_NE(box, nullptr);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const BoxStep& s = c.steps[i];
    const std::string e = s.event;
    if (e == "move") panel.OnMouseMove(15, 15);
    if (e == "drag") {
      // Set by hand so that the move counts as a drag whatever step came before it.
      panel.buttonHeld = true;
      panel.OnMouseMove(16, 16);
    }
    if (e == "down") panel.OnLButtonDown(15, 15);
    if (e == "up") panel.OnLButtonUp(15, 15);
    if (e == "out") panel.OnMouseMove(100, 90);
    EXPECT_EQ(box->currentSequence, s.sequence) << "step " << i << " " << e;
    EXPECT_EQ(box->Checked(), s.checked) << "step " << i << " " << e;
  }
  EXPECT_TRUE(panel.clicks.empty()) << "a check box never clicks";
}

// With two sequences the box shows its checked state directly, and only the release changes it.
// With six, the shown number is a base plus 1 when checked: 0 at rest, 2 while pressed and until
// the next move, 4 under the pointer. So a release that checks the box shows 2 + 1 = 3, and the
// next move shows 4 + 1 = 5.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CheckBoxStates,
    ::testing::Values(
        BoxCase{"two_states",
                2,
                {{"move", 0, false}, {"down", 0, false}, {"up", 1, true}, {"move", 1, true},
                 {"down", 1, true}, {"up", 0, false}, {"out", 0, false}}},
        BoxCase{"six_states",
                6,
                {{"move", 4, false},
                 {"down", 2, false},
                 {"drag", 2, false},
                 {"up", 3, true},
                 {"move", 5, true},
                 {"down", 3, true},
                 {"up", 2, false},
                 {"out", 0, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a button, a box does not need the press to have begun on it. The space key toggles it as
// well, and SetChecked must also switch the sequence shown, not just the state.
TEST_F(PanelTest, CheckBoxToggles) {
  OEngine panel(&window, 0, 0, 200, 100);
  auto* box = static_cast<OClipCheckBox*>(
      panel.AddControl(ControlFrom<OClipCheckBox>(SolidClip(20, 20, {{1}, {2}}), 10, 10)));
  // Released inside, wherever the press began.
  panel.OnLButtonDown(150, 90);
  panel.OnLButtonUp(12, 12);
  EXPECT_TRUE(box->Checked());
  box->OnKeyDown(platform::kKeySpace, 0);
  EXPECT_FALSE(box->Checked());
  box->SetChecked(true);
  EXPECT_EQ(box->currentSequence, OClipCheckBox::kChecked);
}

// Runs without the fixture: the panel has no window and the box no clip, and AddControl must still
// accept it.
TEST(CheckBox, IsAcceptedBeforeItHasImages) {
  OEngine panel(nullptr, 0, 0, 10, 10);
  EXPECT_NE(panel.AddControl(std::make_unique<OClipCheckBox>()), nullptr);
}

// ---------------------------------------------------------------------------
// Text edit

// An edit 100 pixels wide at (10, 10) of a panel at (0, 0), in a fixed-pitch
// face, so that the width of typed text depends only on its length.
class Edits : public PanelTest {
 protected:
  // CurrentTextStyle hands out a reference to shared state, so the old style is copied before it
  // is changed. The blink is restarted because its phase is shared too, and the caret tests count
  // ticks from a known start.
  void SetUp() override {
    PanelTest::SetUp();
    OClipEdit::RestartCaretBlink();
    graphics::TextStyle& style = graphics::CurrentTextStyle();
    saved = style;
    std::strcpy(style.faceName, "Courier New");
    style.pointSize = 10;
    style.textColor = 0x00FF00;
    style.backColor = 0x002800;
    panel = std::make_unique<OEngine>(&window, 0, 0, 400, 200);
    panel->drawingMode = engine::kDrawDirty;
    edit = AddEdit(10, 10);
    while (Width(std::string(fitting + 1, 'M')) <= 100) ++fitting;
    // The loop above leaves the largest count of M whose drawn width is at most 100, the width of
    // the edit. If a glyph were 8 pixels wide that would be 12, as 96 fits and 104 does not. The
    // bounds make an unsuitable face fail here, before any test relies on the count.
    ASSERT_GT(fitting, 3);
    ASSERT_LT(fitting, 30);
  }
  // Puts the shared style back, or the face and colours set above would carry over into tests that
  // run later in the same process.
  void TearDown() override {
    graphics::CurrentTextStyle() = saved;
    PanelTest::TearDown();
  }

  OClipEdit* AddEdit(double x, double y) {
    return static_cast<OClipEdit*>(
        panel->AddControl(ControlFrom<OClipEdit>(SolidClip(100, 30, {{0x002800}, {0x003800}}), x, y)));
  }

  // Goes through the panel rather than straight to an edit, so the text lands wherever the focus
  // is.
  void Type(const std::string& s) {
    for (char c : s) panel->OnChar(c, 0);
  }

  // Drawn width of `s` in the edits' style.
  static int Width(const std::string& s) {
    graphics::OBitmap ruler(1, 1);
    int w = 0;
    int h = 0;
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. If measuring
    // fails, the test is marked as failed.
    EXPECT_TRUE(ruler.MeasureText(s, w, h));
    return w;
  }

  graphics::TextStyle saved;
  std::unique_ptr<OEngine> panel;
  OClipEdit* edit = nullptr;
  int fitting = 0;  // characters that fit in the text area
};

TEST_F(Edits, LoadingAFilePutsTheTextOnAndTakesTheAreaFromTheClip) {
  const char* base = std::getenv("VERNALIA_TEST_TMP");
  const std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "edit_load";
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(graphics::WriteClipFile(dir / "edit.clp", SolidClip(120, 36, {{1}, {2}, {3}}), &error))
      << error;
  OClipEdit loaded;
  ASSERT_TRUE(loaded.Load(dir / "edit.clp"));
  EXPECT_EQ(loaded.areaWidth, 120);
  EXPECT_EQ(loaded.areaHeight, 36);
  // Without focus the edit draws two images, the second being its text; focus adds the caret as a
  // third. Loading again rebuilds this list, so it has to put the caret back when the edit is
  // focused.
  ASSERT_EQ(loaded.currentImages.size(), 2u);
  EXPECT_EQ(loaded.currentImages[1], &loaded.TextImage());
  loaded.SetFocus(true);
  ASSERT_TRUE(loaded.Load(dir / "edit.clp"));
  EXPECT_EQ(loaded.currentImages.size(), 3u) << "a focused edit keeps its caret";
}

TEST_F(Edits, TypingGoesToTheFocusedEditOnly) {
  OClipEdit* other = AddEdit(10, 60);
  panel->OnLButtonDown(20, 20);
  EXPECT_TRUE(edit->focused);
  EXPECT_FALSE(other->focused);
  Type("Hello");
  EXPECT_EQ(edit->Text(), "Hello");
  EXPECT_EQ(edit->Cursor(), 5);
  EXPECT_EQ(other->Text(), "");
}

TEST_F(Edits, TypingPastTheRightEdgeScrollsOneCharacterAtATime) {
  edit->SetFocus(true);
  const int typed = fitting + 7;
  for (int i = 0; i < typed; ++i) {
    panel->OnChar('M', 0);
    // Nothing scrolls until the text is wider than the area. If 12 characters fit, the first 12
    // leave this at 0 and the 13th makes it 1.
    EXPECT_EQ(edit->FirstVisible(), std::max(0, i + 1 - fitting)) << "after " << i + 1;
  }
  panel->OnKeyDown(engine::kKeyHome, 0);
  EXPECT_EQ(edit->FirstVisible(), 0);
  EXPECT_EQ(edit->Cursor(), 0);
  panel->OnKeyDown(engine::kKeyEnd, 0);
  EXPECT_EQ(edit->Cursor(), typed);
  // End scrolls one character less than typing did: with fitting + 7 characters typed, typing left
  // the first visible one at 7 and End leaves it at 6. Home comes first so that End has to scroll
  // from the start.
  EXPECT_EQ(edit->FirstVisible(), typed - fitting - 1) << "the tail plus one character";
}

TEST_F(Edits, CursorKeysAndDeletion) {
  edit->SetFocus(true);
  Type("abcd");
  panel->OnKeyDown(engine::kKeyLeft, 0);
  panel->OnKeyDown(engine::kKeyLeft, 0);
  EXPECT_EQ(edit->Cursor(), 2);
  // The cursor stands at 2, between b and c: Delete takes the c after it, and the Backspace that
  // follows takes the b before it, which moves the cursor to 1.
  panel->OnKeyDown(engine::kKeyDelete, 0);
  EXPECT_EQ(edit->Text(), "abd");
  panel->OnChar(engine::kKeyBackspace, 0);
  EXPECT_EQ(edit->Text(), "ad");
  EXPECT_EQ(edit->Cursor(), 1);
  panel->OnKeyDown(engine::kKeyRight, 0);
  panel->OnKeyDown(engine::kKeyRight, 0);
  EXPECT_EQ(edit->Cursor(), 2) << "stops at the end";
  panel->OnKeyDown(engine::kKeyDelete, 0);
  EXPECT_EQ(edit->Text(), "ad") << "Delete at the end does nothing";
  panel->OnKeyDown(engine::kKeyHome, 0);
  panel->OnChar(engine::kKeyBackspace, 0);
  EXPECT_EQ(edit->Text(), "ad") << "Backspace at the start does nothing";
  panel->OnKeyDown(engine::kKeyLeft, 0);
  EXPECT_EQ(edit->Cursor(), 0);
  // Enter and Tab also arrive as characters, and must not end up in the text.
  panel->OnChar(engine::kKeyEnter, 0);
  panel->OnChar(engine::kKeyTab, 0);
  EXPECT_EQ(edit->Text(), "ad");
}

// What the edit makes of each byte of game text (Windows-1252) handed to
// it: typed, refused where the player sees it, or passed over as a key.
struct CharCase {
  const char* name;
  int ch;  // as the window hands it over: a signed byte
  bool taken;
  // False together with taken false means the character is passed over in silence, as a key and
  // not as text.
  bool flashes;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const CharCase& c, std::ostream* os) { *os << c.name; }

class EditChars : public Edits, public ::testing::WithParamInterface<CharCase> {};

TEST_P(EditChars, DrawableCharactersAreTypedOthersVisiblyRefused) {
  std::vector<int> effects;
  // The player holds a reference to the local vector, so it has to be taken out again below before
  // the test ends.
  engine::SetEffectPlayer([&effects](int effect) { effects.push_back(effect); });
  OEngine* current = nullptr;
  panel->Show(&current);
  edit->SetFocus(true);
  panel->Tick(30);
  const CharCase& c = GetParam();
  panel->OnChar(c.ch, 0);
  EXPECT_EQ(edit->Text(), c.taken ? std::string(1, static_cast<char>(c.ch)) : "");
  // Accepts is asked with the unsigned byte, while OnChar gets the signed one: -128 becomes 0x80
  // here.
  EXPECT_EQ(edit->Accepts(c.ch & 0xFF), c.taken);
  EXPECT_EQ(edit->Flashing(), c.flashes);
  EXPECT_EQ(edit->Refusals(), c.flashes ? 1 : 0);
  EXPECT_EQ(effects, c.flashes ? std::vector<int>{0} : std::vector<int>{}) << "the click";
  engine::SetEffectPlayer(nullptr);
  // The player sees it: past the glyphs, the text area turns the text's
  // colour while it flashes, and back once the flash is over.
  panel->Tick(30);
  // This point is inside the edit, which covers 10 to 110 across and 10 to 40 down, but right of
  // the single glyph, so it shows the background and not the letter.
  EXPECT_EQ(headless::PixelAt(100, 30), c.flashes ? 0x00FF00u : 0x002800u);
  // The division rounds down, but the tick already made above adds one more, so the total always
  // passes the flash time: for 100 ms it would be 3 + 1 ticks, or 120 ms.
  for (int t = 0; t < OClipEdit::kRefusedFlashMs / 30; ++t) panel->Tick(30);
  EXPECT_FALSE(edit->Flashing());
  EXPECT_EQ(headless::PixelAt(100, 30), 0x002800u);
}

// Three outcomes are covered: bytes that Windows-1252 assigns to a drawable character are typed,
// the unassigned 0x81 and 0x9D and the delete character are refused with a flash, and codes below
// 32 are ignored.
INSTANTIATE_TEST_SUITE_P(
    Bytes, EditChars,
    ::testing::Values(CharCase{"space", 32, true, false}, CharCase{"z", 'z', true, false},
                      CharCase{"at_sign", '@', true, false}, CharCase{"braces", '{', true, false},
                      CharCase{"euro", -128, true, false},        // 0x80
                      CharCase{"oe", -100, true, false},          // 0x9C
                      CharCase{"y_diaeresis_cap", -97, true, false},  // 0x9F
                      CharCase{"e_grave_cap", -56, true, false},  // 0xC8
                      CharCase{"sharp_s", -33, true, false},      // 0xDF
                      CharCase{"n_tilde", -15, true, false},      // 0xF1
                      CharCase{"y_diaeresis", -1, true, false},   // 0xFF
                      CharCase{"unassigned_81", -127, false, true},
                      CharCase{"unassigned_9d", -99, false, true},
                      CharCase{"delete", 127, false, true},
                      CharCase{"not_game_text", platform::kCharRefused, false, true},
                      CharCase{"unit_separator", 31, false, false},
                      CharCase{"escape", 27, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An accented letter is drawn with its accent, not as its base letter or a
// missing-glyph box.
TEST_F(Edits, AccentedLettersAreDrawnWithTheirAccents) {
  // Returns every pixel of the text image, so comparing two results compares whole pictures. The
  // text is set rather than typed because OnChar refuses 0x81, which serves below as the sample of
  // a glyph the face lacks.
  auto drawn = [this](const std::string& text) {
    edit->SetText(text);
    std::vector<graphics::Color> pixels;
    const graphics::OBitmap& image = edit->TextImage();
    for (int y = 0; y < image.Height(); ++y) {
      for (int x = 0; x < image.Width(); ++x) pixels.push_back(image.PixelAt(x, y));
    }
    return pixels;
  };
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"e", "\xE9"}, {"U", "\xDC"}, {"n", "\xF1"}, {"c", "\xE7"}, {"a", "\xE3"}, {"E", "\x80"}};
  for (const auto& [plain, accented] : pairs) {
    SCOPED_TRACE(accented);
    EXPECT_NE(drawn(plain), drawn(accented));
    EXPECT_NE(drawn(accented), drawn("\x81")) << "a real glyph, not the face's missing one";
  }
}

TEST_F(Edits, StopsAtTheMaximumLength) {
  edit->SetFocus(true);
  Type(std::string(300, 'x'));
  EXPECT_EQ(edit->Text().size(), 255u);
  // 300 typed less the 255 kept.
  EXPECT_EQ(edit->Refusals(), 45) << "each character past the limit is refused visibly";
  edit->SetMaxLength(50);
  edit->SetText("");
  Type(std::string(60, 'y'));
  EXPECT_EQ(edit->Text().size(), 50u);
}

struct PasteCase {
  const char* name;
  int key;
  int modifiers;
  bool pastes;
};

class Paste : public Edits, public ::testing::WithParamInterface<PasteCase> {};

// The clipboard holds 150 letters running A to Z over and over, so a paste that began at the wrong
// place would show. The cut at 99 belongs to pasting: the edit itself would hold 255. The key
// handler returns 0 whether or not it pasted.
TEST_P(Paste, TakesTheFirst99Characters) {
  std::string clip;
  for (int i = 0; i < 150; ++i) clip += static_cast<char>('A' + i % 26);
  headless::SetClipboardText(clip);
  edit->SetFocus(true);
  EXPECT_EQ(panel->OnKeyDown(GetParam().key, GetParam().modifiers), 0);
  EXPECT_EQ(edit->Text(), GetParam().pastes ? clip.substr(0, 99) : "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Paste,
    ::testing::Values(PasteCase{"ctrl_v", engine::kKeyV, platform::kModCtrl, true},
                      PasteCase{"shift_insert", engine::kKeyInsert, platform::kModShift, true},
                      PasteCase{"shift_numpad0", engine::kKeyNumPad0, platform::kModShift, true},
                      PasteCase{"plain_v", engine::kKeyV, 0, false},
                      PasteCase{"ctrl_insert", engine::kKeyInsert, platform::kModCtrl, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Edits, ClickingPutsTheCursorAtTheStart) {
  panel->OnLButtonDown(20, 20);
  Type("abc");
  panel->OnLButtonUp(20, 20);
  panel->OnLButtonDown(80, 20);
  // The cursor stood at 3 after typing. A press puts it at 0 wherever in the edit it lands, not at
  // the character under the pointer.
  EXPECT_EQ(edit->Cursor(), 0);
  EXPECT_EQ(edit->Text(), "abc");
  // A press outside takes the focus and the caret away.
  panel->OnLButtonDown(300, 150);
  EXPECT_FALSE(edit->focused);
  EXPECT_EQ(edit->currentImages.size(), 2u);
}

TEST_F(Edits, CaretFollowsTheCursor) {
  edit->leftMargin = 5;
  edit->topMargin = 4;
  edit->SetFocus(true);
  ASSERT_EQ(edit->currentImages.size(), 3u);
  EXPECT_EQ(edit->currentImages[2], &edit->CaretImage());
  // The caret's x is the left margin plus the drawn width of the text before the cursor, which is
  // nothing yet. Its y is 3 below the top margin of 4.
  EXPECT_EQ(edit->CaretImage().xOffset, 5);
  EXPECT_EQ(edit->CaretImage().yOffset, 7);
  EXPECT_EQ(edit->CaretImage().Width(), 2);
  EXPECT_EQ(edit->CaretImage().Height(), 10);
  Type("abc");
  EXPECT_EQ(edit->CaretImage().xOffset, 5 + Width("abc"));
  panel->OnKeyDown(engine::kKeyLeft, 0);
  EXPECT_EQ(edit->CaretImage().xOffset, 5 + Width("ab"));
}

TEST_F(Edits, TwoEditsBlinkInStep) {
  OClipEdit* other = AddEdit(10, 60);
  edit->SetFocus(true);
  // Calling SetFocus on the edits directly leaves both focused at once, which a press through the
  // panel would not allow.
  other->SetFocus(true);
  std::vector<bool> shown;
  for (int tick = 0; tick < 30; ++tick) {
    panel->Tick(30);
    const auto a = edit->CaretImage().PixelAt(0, 0);
    const auto b = other->CaretImage().PixelAt(0, 0);
    EXPECT_EQ(a, b) << "tick " << tick;
    shown.push_back(a == 0x00FF00);
  }
  // The 30 ticks make 900 ms, enough for both phases. Without these two checks, carets that never
  // changed would pass as being in step.
  EXPECT_NE(std::count(shown.begin(), shown.end(), true), 0);
  EXPECT_NE(std::count(shown.begin(), shown.end(), false), 0);
}

TEST_F(Edits, CaretShowsAndHidesEvery300Ms) {
  edit->SetFocus(true);
  std::vector<int> flips;
  graphics::Color last = edit->CaretImage().PixelAt(0, 0);
  EXPECT_EQ(last, 0x00FF00);
  for (int tick = 1; tick <= 40; ++tick) {
    panel->Tick(30);
    const graphics::Color now = edit->CaretImage().PixelAt(0, 0);
    if (now != last) flips.push_back(tick);
    last = now;
  }
  // The accumulator must pass 300: 11 ticks of 30 ms.
  EXPECT_EQ(flips, (std::vector<int>{11, 22, 33}));
}

// Focus follows the order in which controls were added: the fixture's edit, the button, then the
// last edit. A button shows that it has the focus through highlighted.
TEST_F(Edits, TabMovesTheFocusOnAndWraps) {
  auto* button = static_cast<OClipButton*>(
      panel->AddControl(ControlFrom<OClipButton>(SolidClip(10, 10, {{1}, {2}, {3}}), 200, 10)));
  OClipEdit* last = AddEdit(10, 60);
  last->SetFocus(true);
  panel->OnKeyDown(engine::kKeyTab, 0);
  EXPECT_FALSE(last->focused);
  EXPECT_TRUE(edit->focused) << "from the last control to the first";
  panel->OnKeyDown(engine::kKeyTab, 0);
  EXPECT_FALSE(edit->focused);
  EXPECT_TRUE(button->highlighted);
}

// The cursor was at 6 when the text shrank to two characters, so it must be pulled back to 2, or
// the Backspace would work past the end. SetCursor clamps in the same way.
TEST_F(Edits, SetTextKeepsTheCursorInside) {
  edit->SetFocus(true);
  Type("abcdef");
  edit->SetText("ab");
  EXPECT_EQ(edit->Cursor(), 2);
  panel->OnChar(engine::kKeyBackspace, 0);
  EXPECT_EQ(edit->Text(), "a");
  edit->SetCursor(99);
  EXPECT_EQ(edit->Cursor(), 1);
}

// The margin of 50 is wider than the area of 20, so not even one character fits. Scrolling until
// the cursor is visible could then never succeed; it has to stop with the first visible character
// no further than the cursor.
TEST_F(Edits, NarrowTextAreaDoesNotHang) {
  edit->leftMargin = 50;
  edit->areaWidth = 20;
  edit->SetFocus(true);
  Type("abc");
  panel->OnKeyDown(engine::kKeyEnd, 0);
  panel->OnChar(engine::kKeyBackspace, 0);
  EXPECT_EQ(edit->Text(), "ab");
  EXPECT_LE(edit->FirstVisible(), edit->Cursor());
}

TEST_F(Edits, TextIsDrawnOverTheClipImage) {
  OEngine* current = nullptr;
  panel->Show(&current);
  edit->SetFocus(true);
  Type("MMMM");
  panel->Tick(30);
  // Somewhere inside the first glyph cells the text colour shows; the
  // well around them keeps the clip's own colour.
  bool textShown = false;
  for (int y = 10; y < 25 && !textShown; ++y) {
    for (int x = 10; x < 10 + Width("MMMM"); ++x) textShown |= headless::PixelAt(x, y) == 0x00FF00u;
  }
  EXPECT_TRUE(textShown);
  // Inside the edit but below and to the right of the four glyphs, so the text image must let the
  // clip show through here.
  EXPECT_EQ(headless::PixelAt(100, 35), 0x002800u);
}

}  // namespace
