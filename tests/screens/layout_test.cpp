// Every dialog and the farewell screen opened with the real art of the
// build: each control lies inside its dialog's frame and no two controls'
// hit boxes touch (a hit box includes both edges, so touching ones would
// both take a click on the shared line). With VERNALIA_SCREENSHOTS naming a
// folder, each opened dialog is also saved there as a PNG to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screen_fixtures.h"
#include "screens/confirm.h"
#include "screens/farewell.h"
#include "screens/help.h"
#include "screens/options.h"
#include "screens/scores.h"
#include "text/text_box.h"
#include "text/widgets.h"

namespace {

using screen_test::ScreenTest;
using namespace screens;

struct Box {
  int left, top, right, bottom;  // both edges included
};

Box HitBox(const engine::OClipControl& control) {
  const int left = static_cast<int>(control.x);
  const int top = static_cast<int>(control.y);
  return {left, top, left + control.width, top + control.height};
}

// The box round what the player sees of a control: the pixels of its
// current picture that are not its key.
Box VisibleBox(const engine::OClipControl& control) {
  Box box{1 << 20, 1 << 20, -1, -1};
  const graphics::OBitmap* image = control.currentImages.empty() ? nullptr : control.currentImages.front();
  if (!image) return box;
  for (int y = 0; y < image->Height(); ++y) {
    for (int x = 0; x < image->Width(); ++x) {
      if (image->PixelAt(x, y) == image->colorKey) continue;
      const int px = static_cast<int>(control.x) + image->xOffset + x;
      const int py = static_cast<int>(control.y) + image->yOffset + y;
      box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px), std::max(box.bottom, py)};
    }
  }
  return box;
}

bool Touch(const Box& a, const Box& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

class LayoutTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    data = screen_test::RealDataDir();
    if (data.empty()) GTEST_SKIP() << "no data tree in this build";
    host.buttons.clear();
    host.backgrounds.clear();
    host.frames.clear();
    ASSERT_TRUE(host.LoadClips(data));
  }

  using Group = std::vector<const engine::OClipControl*>;

  // Checks the controls of the current panel. Controls of one `group` (the
  // boxes of a level bar, which lie edge to edge and of which a click on
  // the shared edge picks the later; the parts of a scroll bar) are only
  // checked to lie inside.
  void Check(const std::string& name, const std::vector<Group>& groups = {}) {
    auto sameGroup = [&](const engine::OClipControl* a, const engine::OClipControl* b) {
      for (const Group& group : groups) {
        if (std::count(group.begin(), group.end(), a) && std::count(group.begin(), group.end(), b)) {
          return true;
        }
      }
      return false;
    };
    SCOPED_TRACE(name);
    engine::OEngine* panel = host.current;
    const int frameWidth = panel->width - (name == "farewell" ? 0 : 5);
    const int frameHeight = panel->height - (name == "farewell" ? 0 : 5);
    std::vector<const engine::OClipControl*> shown;
    for (const engine::OClipControl* control : panel->controls) {
      if (control->visible) shown.push_back(control);
    }
    EXPECT_FALSE(shown.empty());
    for (size_t i = 0; i < shown.size(); ++i) {
      const Box a = HitBox(*shown[i]);
      EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= frameWidth && a.bottom <= frameHeight)
          << "control " << i << " at " << a.left << "," << a.top << " to " << a.right << ","
          << a.bottom << " leaves the " << frameWidth << "x" << frameHeight << " frame";
      for (size_t j = i + 1; j < shown.size(); ++j) {
        if (sameGroup(shown[i], shown[j])) continue;
        const Box b = HitBox(*shown[j]);
        EXPECT_FALSE(Touch(a, b)) << "controls " << i << " (" << a.left << "," << a.top << " to "
                                  << a.right << "," << a.bottom << ") and " << j << " ("
                                  << b.left << "," << b.top << " to " << b.right << ","
                                  << b.bottom << ") touch";
      }
    }
    if (const char* dir = std::getenv("VERNALIA_SCREENSHOTS")) {
      headless::SavePng(std::string(dir) + "/" + name + ".png");
    }
  }

  screen_test::fs::path data;
};

TEST_F(LayoutTest, EveryDialogKeepsItsControlsInsideAndApart) {
  screen_test::InDir in(data);
  host.score = 4321;
  host.scores.AddRow("15-12-2026\tRow with a long player name\t0\t98765");

  auto help = Build<AHelpDialog>(0);
  auto options = Build<AOptionsWnd>(1);
  auto topTen = Build<ATop10Wnd>(2);
  auto clear = Build<AClearTop10Wnd>(4);
  auto exit = Build<AExitWnd>(5);
  auto gameOver = Build<AGameOverWnd>(6);
  auto restart = Build<ARestartWnd>(7);
  AReklamaWnd farewell(&window, host, 0, 0, 800, 600);
  ASSERT_TRUE(farewell.Init());
  farewell.drawingMode = engine::kDrawDirty;

  struct Case {
    std::string name;
    engine::OEngine* panel;
    std::function<void()> before;
    std::vector<Group> groups;
  };
  const text::AFileView* view = help->View();
  auto boxes = [](const text::AProgressBar* bar) {
    return Group(bar->Boxes().begin(), bar->Boxes().end());
  };
  const std::vector<Case> cases = {
      {"help", help.get(), nullptr, {{view->UpButton(), view->DownButton(), view->Thumb()}}},
      {"options", options.get(), nullptr,
       {boxes(options->SpeedBar()), boxes(options->EffectVolumeBar()),
        boxes(options->MusicVolumeBar())}},
      {"top-ten", topTen.get(), nullptr, {}},
      {"clear-top-ten", clear.get(), nullptr, {}},
      {"exit", exit.get(), nullptr, {}},
      {"restart", restart.get(), nullptr, {}},
      {"game-over-name", gameOver.get(), [&] { host.score = 4321; }, {}},
      {"game-over", gameOver.get(), [&] { host.score = 0; }, {}},
      {"farewell", &farewell, nullptr, {}},
  };
  for (const Case& c : cases) {
    if (c.before) c.before();
    if (c.name == "farewell") {
      c.panel->Show(&host.current);
    } else {
      ShowOver(c.panel);
    }
    ASSERT_EQ(host.current, c.panel);
    Check(c.name, c.groups);
    c.panel->Close(0);
  }
}

// OK and Cancel as the player sees them: inside the frame, clear of its
// edges, on one line and apart, in every dialog that has both. (The
// pictures may carry see-through margins; the buttons are hit pixel by
// pixel, so only the visible parts count.)
TEST_F(LayoutTest, OkAndCancelStandLevelInsideTheirFrames) {
  screen_test::InDir in(data);
  auto options = Build<AOptionsWnd>(1);
  auto clear = Build<AClearTop10Wnd>(4);
  auto exit = Build<AExitWnd>(5);
  auto restart = Build<ARestartWnd>(7);
  const std::vector<std::pair<std::string, engine::AFramedWnd*>> dialogs = {
      {"options", options.get()}, {"clear-top-ten", clear.get()}, {"exit", exit.get()}, {"restart", restart.get()}};
  constexpr int kEdge = 6;
  for (const auto& [name, dialog] : dialogs) {
    SCOPED_TRACE(name);
    ShowOver(dialog);
    const int frameWidth = dialog->width - engine::AFramedWnd::kShadow;
    const int frameHeight = dialog->height - engine::AFramedWnd::kShadow;
    ASSERT_NE(dialog->OkControl(), nullptr);
    ASSERT_NE(dialog->CancelControl(), nullptr);
    EXPECT_TRUE(dialog->CancelControl()->pixelExact) << "the picture's margin would take clicks";
    const Box ok = VisibleBox(*dialog->OkControl());
    const Box cancel = VisibleBox(*dialog->CancelControl());
    for (const Box& b : {ok, cancel}) {
      EXPECT_GE(b.left, kEdge);
      EXPECT_GE(b.top, kEdge);
      EXPECT_LE(b.right, frameWidth - 1 - kEdge);
      EXPECT_LE(b.bottom, frameHeight - 1 - kEdge);
    }
    EXPECT_EQ(cancel.top, ok.top) << "Cancel is not level with OK";
    EXPECT_EQ(cancel.bottom, ok.bottom);
    EXPECT_FALSE(Touch({ok.left - kEdge, ok.top, ok.right + kEdge, ok.bottom}, cancel)) << "OK and Cancel meet";
    dialog->Close(0);
  }
}

// The options' check boxes of one kind stand in one column; the heading of
// the ball-animation radios stands right beside what they take clicks on
// (its first painted pixel within a few steps of their hit boxes).
TEST_F(LayoutTest, OptionsBoxesShareAColumnAndTheRadiosTheirHeading) {
  screen_test::InDir in(data);
  auto options = Build<AOptionsWnd>(1);
  ShowOver(options.get());
  ASSERT_NE(options->SoundBox(), nullptr);
  ASSERT_NE(options->AutosaveBox(), nullptr);
  EXPECT_EQ(options->AutosaveBox()->x, options->SoundBox()->x) << "Autosave is indented";
  EXPECT_EQ(options->MusicBox()->x, options->SoundBox()->x);

  const auto& radios = options->EffectGroup()->Boxes();
  ASSERT_EQ(radios.size(), 2u);
  Box band{1 << 20, 1 << 20, -1, -1};
  for (const engine::OClipControl* radio : radios) {
    const Box b = HitBox(*radio);
    band = {std::min(band.left, b.left), std::min(band.top, b.top), std::max(band.right, b.right),
            std::max(band.bottom, b.bottom)};
  }
  const graphics::OBitmap* frame = options->FrameClip()->currentImages.front();
  ASSERT_NE(frame, nullptr);
  int firstInk = frame->Width();
  for (int y = band.top; y <= band.bottom; ++y) {
    for (int x = band.right + 1; x < frame->Width() && x < firstInk; ++x) {
      const graphics::Color c = frame->PixelAt(x, y);
      // The words and the brace are gold; the panel is dark green.
      if (((c >> 16) & 0xFF) > 0x90 && ((c >> 8) & 0xFF) > 0x70) firstInk = x;
    }
  }
  EXPECT_LE(firstInk - band.right, 24) << "the heading stands " << firstInk - band.right
                                       << " pixels right of the radios' hit boxes";
}

}  // namespace
