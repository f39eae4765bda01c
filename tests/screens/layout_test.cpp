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

}  // namespace
