// Scrolling the help inside the whole game, on the headless backend with the
// real data tree (skipped without one), read from the window's picture as
// the player sees it: every way of moving the text (page keys, arrow keys,
// the wheel, the scroll bar's buttons clicked or held across ticks, the
// thumb dragged, the track clicked) must bring other lines of the help on
// screen, and what the screen shows must be the text at the new position,
// at once and not only after some later full repaint. VERNALIA_TEST_SHOTS
// names a folder for screenshots of what the test saw.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "engine/controls.h"
#include "game/battlefield.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screens/help.h"
#include "text/scroll_text.h"
#include "text/text_box.h"
#include "whole_game.h"

namespace {

namespace fs = std::filesystem;

using platform::kKeySpace;
using platform::kKeyEnter;
using platform::kKeyPageUp;
using platform::kKeyPageDown;
using platform::kKeyUp;
using platform::kKeyDown;

// The pixels of a rectangle of the window's picture.
using Pixels = std::vector<uint32_t>;

// Public, so that the table of means below can act through it.
class HelpScroll : public whole_game::Test<> {
 public:
  HelpScroll()
      : Test({.homePrefix = "help_", .needs = {"Vernalia.hhh", "clp/bck.clp"}, .removeHome = true}) {}

  void SetUp() override {
    Test::SetUp();
    if (!Started()) return;
    window_->OnKeyDown(kKeySpace, 0);  // past the intro
    Ticks(5);
  }

  void MoveTo(int x, int y) {
    headless::SetCursorPos(x, y);
    window_->OnMouseMove(x, y);
  }
  void Press(int x, int y) {
    MoveTo(x, y);
    window_->OnLButtonDown(x, y);
  }
  void Release(int x, int y) {
    MoveTo(x, y);
    window_->OnLButtonUp(x, y);
  }
  // The middle of a clip of the current panel, in window coordinates.
  void Centre(const graphics::OClip* clip, int& x, int& y) const {
    const engine::OEngine* panel = window_->currentPanel;
    x = panel->x + static_cast<int>(clip->x) + clip->width / 2;
    y = panel->y + static_cast<int>(clip->y) + clip->height / 2;
  }
  // VERNALIA_TEST_SHOTS names a folder for screenshots of what was seen.
  void Shot(std::string name) {
    const char* folder = std::getenv("VERNALIA_TEST_SHOTS");
    if (!folder) return;
    for (char& c : name) {
      if (c == ' ') c = '-';
    }
    headless::SavePng((fs::path(folder) / ("help-" + name + ".png")).string());
  }
  void Key(int key) {
    window_->OnKeyDown(key, 0);
    window_->OnKeyUp(key, 0);
  }
  void Wheel(int notches) {
    platform::Event wheel;
    wheel.type = platform::EventType::MouseWheel;
    const text::AScrollText* t = View().Text();
    Centre(t, wheel.x, wheel.y);
    wheel.wheel = notches;
    window_->Dispatch(wheel);
  }

  // Opens the help with its button, as a player does.
  screens::AHelpDialog& OpenHelp() {
    engine::OClipButton* button = window_->gameScreen->Button(game::kHelpButton);
    EXPECT_NE(button, nullptr);
    int x = 0, y = 0;
    Centre(button, x, y);
    Press(x, y);
    Release(x, y);
    auto* help = dynamic_cast<screens::AHelpDialog*>(window_->currentPanel);
    EXPECT_NE(help, nullptr) << "the help button opens the help";
    Ticks(1);
    return *help;
  }
  text::AFileView& View() {
    auto* help = dynamic_cast<screens::AHelpDialog*>(window_->currentPanel);
    return *help->View();
  }

  // The text area as the window shows it.
  Pixels TextOnScreen() {
    const text::AScrollText* t = View().Text();
    const engine::OEngine* panel = window_->currentPanel;
    const int left = panel->x + static_cast<int>(t->x);
    const int top = panel->y + static_cast<int>(t->y);
    Pixels out;
    for (int y = top; y < top + t->height; ++y) {
      for (int x = left; x < left + t->width; ++x) out.push_back(headless::PixelAt(x, y));
    }
    return out;
  }

  // What the text holds: its picture, pixel by pixel.
  struct Drawn {
    int width = 0;
    int height = 0;
    graphics::Color key = -1;
    std::vector<graphics::Color> pixels;
  };
  Drawn TextNow() {
    const graphics::OBitmap& bitmap = *View().Text()->TextBitmap();
    Drawn d{bitmap.Width(), bitmap.Height(), bitmap.colorKey, {}};
    for (int y = 0; y < d.height; ++y) {
      for (int x = 0; x < d.width; ++x) d.pixels.push_back(bitmap.PixelAt(x, y));
    }
    return d;
  }

  // How many pixels the text drew (all but its keyed background) the
  // window does not show as drawn: 0 when the screen shows that text.
  int StalePixels(const Drawn& drawn) {
    const text::AScrollText* t = View().Text();
    const engine::OEngine* panel = window_->currentPanel;
    const int left = panel->x + static_cast<int>(t->x);
    const int top = panel->y + static_cast<int>(t->y);
    int stale = 0;
    for (int y = 0; y < drawn.height; ++y) {
      for (int x = 0; x < drawn.width; ++x) {
        const graphics::Color c = drawn.pixels[static_cast<size_t>(y) * drawn.width + x];
        if (c == drawn.key) continue;
        if (headless::PixelAt(left + x, top + y) != static_cast<uint32_t>(c)) ++stale;
      }
    }
    return stale;
  }
  int StaleTextPixels() { return StalePixels(TextNow()); }

  // What the table of means acts through.
  using Test::Ticks;
  using Test::window_;
};

struct Means {
  const char* name;
  bool fromTheEnd;  // starts scrolled to the end, and scrolls back up
  std::function<void(HelpScroll&)> act;
};

TEST_F(HelpScroll, EveryMeansBringsOtherLinesOnScreen) {
  const Means means[] = {
      {"page down key", false, [](HelpScroll& t) { t.Key(kKeyPageDown); }},
      {"page up key", true, [](HelpScroll& t) { t.Key(kKeyPageUp); }},
      {"down arrow key held",
       false,
       [](HelpScroll& t) {
         t.window_->OnKeyDown(kKeyDown, 0);
         t.Ticks(4);
         t.window_->OnKeyUp(kKeyDown, 0);
       }},
      {"up arrow key held",
       true,
       [](HelpScroll& t) {
         t.window_->OnKeyDown(kKeyUp, 0);
         t.Ticks(4);
         t.window_->OnKeyUp(kKeyUp, 0);
       }},
      {"wheel turned towards the player", false, [](HelpScroll& t) { t.Wheel(-2); }},
      {"wheel turned away", true, [](HelpScroll& t) { t.Wheel(2); }},
      {"down button clicked",
       false,
       [](HelpScroll& t) {
         int x = 0, y = 0;
         t.Centre(t.View().DownButton(), x, y);
         t.Press(x, y);
         t.Ticks(1);
         t.Release(x, y);
       }},
      {"up button clicked",
       true,
       [](HelpScroll& t) {
         int x = 0, y = 0;
         t.Centre(t.View().UpButton(), x, y);
         t.Press(x, y);
         t.Ticks(1);
         t.Release(x, y);
       }},
      {"thumb dragged down",
       false,
       [](HelpScroll& t) {
         int x = 0, y = 0;
         t.Centre(t.View().Thumb(), x, y);
         t.Press(x, y);
         t.MoveTo(x, y + 60);
         t.Ticks(2);  // still held: the text follows the thumb already
       }},
      {"track clicked below the thumb",
       false,
       [](HelpScroll& t) {
         const text::AFileView& v = t.View();
         int x = 0, y = 0;
         t.Centre(v.Thumb(), x, y);
         y = t.window_->currentPanel->y + static_cast<int>(v.DownButton()->y) - 5;
         t.Press(x, y);
         t.Release(x, y);
       }},
  };
  for (const Means& m : means) {
    SCOPED_TRACE(m.name);
    screens::AHelpDialog& help = OpenHelp();
    text::AFileView& view = *help.View();
    ASSERT_GT(view.Text()->TotalTextHeight(), 3 * view.Text()->height) << "the help is several pages long";
    if (m.fromTheEnd) {
      view.ScrollTo(1 << 30);
      Ticks(1);
    }
    const int before = view.Position();
    const Pixels shown = TextOnScreen();
    EXPECT_EQ(StaleTextPixels(), 0) << "before scrolling";

    m.act(*this);
    Ticks(1);
    if (m.fromTheEnd) {
      EXPECT_LT(view.Position(), before) << "the text did not scroll up";
    } else {
      EXPECT_GT(view.Position(), before) << "the text did not scroll down";
    }
    EXPECT_NE(TextOnScreen(), shown) << "the screen still shows the same lines";
    EXPECT_EQ(StaleTextPixels(), 0) << "the screen does not show the text at its new position";
    Shot(m.name);

    // Let go of whatever is held, and close with Enter.
    int x = 0, y = 0;
    Centre(view.Thumb(), x, y);
    Release(x, y);
    Ticks(1);
    window_->OnKeyDown(kKeyEnter, 0);
    ASSERT_EQ(window_->currentPanel, static_cast<engine::OEngine*>(window_->gameScreen.get()));
  }
}

// A scroll button held down moves the text a step every tick, and each step
// reaches the screen with the next tick's repaint, while the button is
// still held.
TEST_F(HelpScroll, AHeldScrollButtonMovesTheTextEveryTick) {
  screens::AHelpDialog& help = OpenHelp();
  text::AFileView& view = *help.View();
  int x = 0, y = 0;
  Centre(view.DownButton(), x, y);
  Press(x, y);
  Ticks(1);
  Pixels previous = TextOnScreen();
  for (int tick = 1; tick <= 6; ++tick) {
    const int before = view.Position();
    const Drawn drawn = TextNow();
    Ticks(1);
    EXPECT_EQ(view.Position(), before + view.autoScrollStep) << "tick " << tick;
    EXPECT_EQ(StalePixels(drawn), 0) << "tick " << tick << ": the last step is not on screen";
    const Pixels shown = TextOnScreen();
    EXPECT_NE(shown, previous) << "tick " << tick;
    previous = shown;
  }
  Release(x, y);
  const int stopped = view.Position();
  Ticks(3);
  EXPECT_EQ(view.Position(), stopped) << "releasing the button stops the text";
  EXPECT_EQ(StaleTextPixels(), 0);
}

}  // namespace
