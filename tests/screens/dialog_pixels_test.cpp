// The dialogs inside the whole game on the headless backend, judged by what
// the player would see: the window's picture after the dialog opens (its
// bars, boxes, digits, titles and marks, compared pixel by pixel with the
// pictures of the data tree), and what the options dialog's OK hands back:
// the game screen's settings, the settings file written and the picture of
// the game screen it returns to. Skipped without a data tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "engine/controls.h"
#include "game/battlefield.h"
#include "graphics/bitmap.h"
#include "graphics/clip.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "resources/resources.h"
#include "screens/options.h"
#include "screens/scores.h"
#include "sound/music.h"
#include "sound/sound.h"
#include "store/config.h"
#include "store/settings.h"
#include "text/widgets.h"
#include "whole_game.h"

namespace {

using graphics::OBitmap;
using graphics::OClip;

using platform::kKeySpace;
using platform::kKeyEnter;
using platform::kKeyF7;

// How much of a picture must be on screen for it to count as shown, and
// how little for it to count as not shown (antialiased fringes and the odd
// pixel under a neighbour's shadow set the margin).
constexpr double kShown = 0.97;
constexpr double kNotShown = 0.9;

class DialogPixels : public whole_game::Test<> {
 protected:
  DialogPixels() : Test({.homePrefix = "pixels_", .needs = {"clp/plate.clp"}}) {}

  void SetUp() override {
    Test::SetUp();
    if (!Started()) return;
    window_->OnKeyDown(kKeySpace, 0);  // past the intro
    Ticks(60);
    ASSERT_EQ(window_->currentPanel, window_->gameScreen.get());
  }

  // A click in the middle of what shows of the control.
  void Click(const engine::OClipControl* control) {
    ASSERT_NE(control, nullptr);
    const engine::OEngine* panel = window_->currentPanel;
    const OBitmap* image = control->currentImages.empty() ? nullptr : control->currentImages.front();
    int cx = control->width / 2, cy = control->height / 2;
    if (image && control->pixelExact) {
      // The middle of the visible pixels: pictures may keep margins.
      int left = image->Width(), right = -1, top = image->Height(), bottom = -1;
      for (int y = 0; y < image->Height(); ++y) {
        for (int x = 0; x < image->Width(); ++x) {
          if (image->PixelAt(x, y) == image->colorKey) continue;
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
      cx = (left + right) / 2, cy = (top + bottom) / 2;
    }
    const int x = panel->x + static_cast<int>(control->x) + cx;
    const int y = panel->y + static_cast<int>(control->y) + cy;
    headless::SetCursorPos(x, y);
    window_->OnMouseMove(x, y);
    window_->OnLButtonDown(x, y);
    window_->OnLButtonUp(x, y);
  }
};

// The share of the opaque pixels of `picture` that the window shows
// unchanged with the picture's top left at (x, y); with `rim`, only those
// within that many pixels of the picture's edge (what shows of a plate
// round other pictures).
double OnScreen(const OBitmap* picture, int x, int y, int rim = 0) {
  if (!picture) return 0;
  OBitmap& image = const_cast<OBitmap&>(*picture);  // PlaneRow has no const form; only read
  const bool hasPlane = image.Plane() != nullptr;
  int opaque = 0, same = 0;
  for (int row = 0; row < image.Height(); ++row) {
    const uint8_t* plane = hasPlane ? image.PlaneRow(row) : nullptr;
    for (int col = 0; col < image.Width(); ++col) {
      if (hasPlane ? (!plane || plane[col] != 0) : image.PixelAt(col, row) == image.colorKey) continue;
      if (rim > 0 && col >= rim && row >= rim && col < image.Width() - rim && row < image.Height() - rim) continue;
      ++opaque;
      same += headless::PixelAt(x + col, y + row) == static_cast<uint32_t>(image.PixelAt(col, row));
    }
  }
  return opaque ? static_cast<double>(same) / opaque : 0;
}

const OBitmap* FrameOf(const OClip& clip, int sequence, int frame) {
  if (clip.sequences.empty()) {
    return frame < static_cast<int>(clip.frames.size()) ? clip.frames[frame].get() : nullptr;
  }
  if (sequence >= static_cast<int>(clip.sequences.size())) return nullptr;
  const auto& frames = clip.sequences[sequence]->frames;
  if (frames.empty()) return nullptr;
  return frame < 0 ? frames.back().get() : frames[std::min<size_t>(frame, frames.size() - 1)].get();
}

// One picture the player should (or should not) see at a place.
struct Seen {
  std::string what;
  const OBitmap* picture;
  int x, y;
  bool shown;
  int rim = 0;
};

// The pictures a check box, radio box or bar segment shows: off and on.
std::vector<Seen> BoxState(const std::string& what, const engine::OEngine& panel,
                           const engine::OClipControl* box, bool on) {
  if (!box) return {{what + " exists", nullptr, 0, 0, true}};
  const int x = panel.x + static_cast<int>(box->x), y = panel.y + static_cast<int>(box->y);
  return {{what + (on ? " on" : " off"), FrameOf(*box, on ? 1 : 0, 0), x, y, true},
          {what + (on ? " not off" : " not on"), FrameOf(*box, on ? 0 : 1, 0), x, y, false}};
}

void Append(std::vector<Seen>& to, const std::vector<Seen>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Each case brings the game into a state, opens a dialog and names what
// its pictures must show.
TEST_F(DialogPixels, ADialogOpensShowingItsValues) {
  OClip digits, titles, mark, plate, names;
  ASSERT_TRUE(digits.Load("clp/num.clp"));
  ASSERT_TRUE(titles.Load("clp/bg1.clp"));
  ASSERT_TRUE(mark.Load("clp/mark.clp"));
  ASSERT_TRUE(plate.Load("clp/plate.clp"));
  ASSERT_TRUE(names.Load("clp/bg4.clp"));

  // The six digits of `score` where the game-over dialog lays them, on
  // their plate, under the title of `titleFrame`.
  auto gameOverShows = [&](int score, int left, int top, int titleFrame) {
    std::vector<Seen> seen;
    const engine::OEngine& panel = *window_->currentPanel;
    const std::string text = std::to_string(1000000 + score).substr(1);
    for (int i = 0; i < 6; ++i) {
      seen.push_back({"digit " + std::to_string(i), FrameOf(digits, text[i] - '0', -1),
                      panel.x + left + i * (digits.width + 10), panel.y + top, true});
    }
    const int span = 6 * digits.width + 50;
    seen.push_back({"plate round the digits", FrameOf(plate, 0, 0),
                    panel.x + left + (span - plate.width) / 2, panel.y + top + (digits.height - plate.height) / 2, true, 4});
    const int titleX = panel.x + (panel.width - titles.width) / 2;
    seen.push_back({"title", FrameOf(titles, 0, titleFrame), titleX, panel.y + 90, true});
    seen.push_back({"not the other title", FrameOf(titles, 0, 1 - titleFrame), titleX, panel.y + 90, false});
    return seen;
  };

  struct Case {
    std::string name;
    std::function<void()> open;
    std::function<std::vector<Seen>()> expected;
  };
  const std::vector<Case> cases = {
      {"options show the settings",
       [&] {
         Screen().sound = false;
         Screen().autosave = true;
         Screen().visualEffect = false;
         Screen().gameSpeed = 1;
         Screen().difficulty = 2;
         resources::SoundPlayer().SetVolume(20000);
         resources::MusicPlayer().SetVolume(65535);
         window_->ShowOptionsDialog();
       },
       [&] {
         auto* options = dynamic_cast<screens::AOptionsWnd*>(window_->optionsDialog.get());
         std::vector<Seen> seen;
         if (!options) return seen;
         Append(seen, BoxState("sound box", *options, options->SoundBox(), false));
         Append(seen, BoxState("autosave box", *options, options->AutosaveBox(), true));
         Append(seen, BoxState("music box", *options, options->MusicBox(), resources::MusicEnabled()));
         const struct {
           const char* name;
           text::AProgressBar* bar;
           int level;
         } bars[] = {{"speed", options->SpeedBar(), 1},
                     {"effect volume", options->EffectVolumeBar(), screens::VolumeLevel(20000)},
                     {"music volume", options->MusicVolumeBar(), screens::VolumeLevel(65535)}};
         for (const auto& b : bars) {
           // A bar at level n lights its segments 0 to n.
           for (size_t i = 0; i < b.bar->Boxes().size(); ++i) {
             Append(seen, BoxState(std::string(b.name) + " segment " + std::to_string(i), *options,
                                   b.bar->Boxes()[i], static_cast<int>(i) <= b.level));
           }
         }
         for (int i = 0; i < 3; ++i) {
           Append(seen, BoxState("difficulty " + std::to_string(i), *options,
                                 options->DifficultyGroup()->Boxes()[i], i == 2));
         }
         Append(seen, BoxState("calm balls", *options, options->EffectGroup()->Boxes()[0], true));
         Append(seen, BoxState("lively balls", *options, options->EffectGroup()->Boxes()[1], false));
         return seen;
       }},
      {"game over without a place",
       [&] {
         Screen().difficulty = 0;
         for (int i = 0; i < 11; ++i) Screen().scoreTable.AddRow("1-1-2020\tBetter\t0\t900000");
         window_->OnKeyDown(kKeyF7, 0);  // ends the game with 888888
       },
       [&] { return gameOverShows(888888, 85, 150, 0); }},
      {"game over into the top ten",
       [&] {
         Screen().difficulty = 0;
         window_->OnKeyDown(kKeyF7, 0);
       },
       [&] { return gameOverShows(888888, 160, 140, 1); }},
      {"the top ten marks the new entry",
       [&] {
         Screen().difficulty = 1;
         for (int i = 0; i < 3; ++i) Screen().scoreTable.AddRow("1-1-2020\tBetter\t1\t900000");
         Screen().scoreTable.AddRow("1-1-2020\tSame score, earlier\t1\t888888");
         window_->OnKeyDown(kKeyF7, 0);
         window_->OnKeyDown(kKeyEnter, 0);  // the offered name
       },
       [&] {
         const engine::OEngine& panel = *window_->currentPanel;
         std::vector<Seen> seen;
         for (int row = 0; row < 10; ++row) {
           seen.push_back({"mark on row " + std::to_string(row), FrameOf(mark, 0, 0), panel.x + 14,
                           panel.y + 65 + 30 * row - 3, row == 3});
         }
         const int namesX = panel.x + (panel.width - names.width) / 2;
         for (int level = 0; level < 3; ++level) {
           seen.push_back({"difficulty " + std::to_string(level), FrameOf(names, 0, level), namesX,
                           panel.y + 42, level == 1});
         }
         return seen;
       }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(window_->currentPanel, window_->gameScreen.get());
    c.open();
    Ticks(12);  // digits roll in, pictures settle
    ASSERT_NE(window_->currentPanel, window_->gameScreen.get()) << "no dialog opened";
    const std::vector<Seen> seen = c.expected();
    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
      ASSERT_NE(s.picture, nullptr) << s.what;
      const double share = OnScreen(s.picture, s.x, s.y, s.rim);
      if (s.shown) {
        EXPECT_GE(share, kShown) << s.what << ": only " << share << " of it on screen";
      } else {
        EXPECT_LT(share, kNotShown) << s.what << " is on screen";
      }
    }
    if (const char* dir = std::getenv("VERNALIA_SCREENSHOTS")) {
      std::string file = c.name;
      for (char& ch : file) ch = ch == ' ' ? '-' : ch;
      headless::SavePng(std::string(dir) + "/" + file + ".png");
    }
    // Back to the game screen for the next case.
    for (int i = 0; i < 4 && window_->currentPanel != window_->gameScreen.get(); ++i) {
      window_->OnKeyDown(kKeyEnter, 0);
      Ticks(2);
      if (window_->currentPanel == window_->restartDialog.get()) window_->OnKeyDown(kKeyEnter, 0);
    }
    Screen().scoreTable.ClearRows();
    Ticks(4);
  }
}

// Every option changed by clicks, then OK: the game screen takes each of
// them, the settings file holds them, and the screen the player returns to
// shows the new difficulty and its buttons at rest.
TEST_F(DialogPixels, OptionsOkHandsEveryOptionToTheGameAndTheSettings) {
  const bool sound = Screen().sound, autosave = Screen().autosave, lively = Screen().visualEffect;
  ASSERT_EQ(Screen().difficulty, 0);
  Click(Screen().Button(game::kOptionsButton));
  auto* options = dynamic_cast<screens::AOptionsWnd*>(window_->currentPanel);
  ASSERT_NE(options, nullptr);

  Click(options->SoundBox());
  Click(options->AutosaveBox());
  Click(options->EffectGroup()->Boxes()[lively ? 0 : 1]);
  Click(options->SpeedBar()->Boxes()[4]);
  Click(options->EffectVolumeBar()->Boxes()[1]);
  Click(options->MusicVolumeBar()->Boxes()[3]);
  Click(options->DifficultyGroup()->Boxes()[2]);
  Click(options->OkControl());
  // A new difficulty asks first; yes closes the options with OK.
  ASSERT_EQ(window_->currentPanel, window_->restartDialog.get());
  window_->OnKeyDown(kKeyEnter, 0);
  ASSERT_EQ(window_->currentPanel, window_->gameScreen.get());
  Ticks(4);

  struct Expected {
    bool sound, autosave, lively;
    int speed, difficulty, effectVolume, musicVolume;
  } const want{!sound, !autosave, !lively, 4, 2, screens::LevelVolume(1), screens::LevelVolume(3)};
  EXPECT_EQ(Screen().sound, want.sound);
  EXPECT_EQ(Screen().autosave, want.autosave);
  EXPECT_EQ(Screen().visualEffect, want.lively);
  EXPECT_EQ(Screen().gameSpeed, want.speed);
  EXPECT_EQ(Screen().difficulty, want.difficulty);
  EXPECT_EQ(resources::SoundPlayer().GetVolume(), want.effectVolume);
  EXPECT_EQ(resources::MusicPlayer().GetVolume(), want.musicVolume);

  store::OConfig written;
  ASSERT_TRUE(store::ReadSettingsFile(Screen().settingsPath, written)) << Screen().settingsPath;
  store::GameOptions read;
  read.soundVolume = -1;
  read.musicVolume = -1;
  ASSERT_TRUE(store::ReadOptions(written, read));
  EXPECT_EQ(read.sound, want.sound);
  EXPECT_EQ(read.autosave, want.autosave);
  EXPECT_EQ(read.effectType, want.lively);
  EXPECT_EQ(read.gameSpeed, want.speed);
  EXPECT_EQ(read.level, want.difficulty);
  EXPECT_EQ(read.soundVolume, want.effectVolume);
  EXPECT_EQ(read.musicVolume, want.musicVolume);

  // The game screen shows the new difficulty, and the Options button the
  // player clicked shows its normal picture again, all of it.
  OClip names;
  ASSERT_TRUE(names.Load("clp/bg4.clp"));
  EXPECT_GE(OnScreen(FrameOf(names, 0, 2), 650, 468), kShown) << "the difficulty shown is not master's";
  const engine::OClipButton* button = Screen().Button(game::kOptionsButton);
  ASSERT_NE(button, nullptr);
  if (const char* dir = std::getenv("VERNALIA_SCREENSHOTS")) {
    headless::SavePng(std::string(dir) + "/options-closed-with-ok.png");
  }
  EXPECT_GE(OnScreen(FrameOf(*button, 0, 0), static_cast<int>(button->x), static_cast<int>(button->y)), kShown)
      << "the Options button still shows the pointer's picture";
}

}  // namespace
