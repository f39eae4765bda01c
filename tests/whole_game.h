// The whole game on the headless backend, as the tests that play it set it
// up: the real main window on a 1280 x 1024 screen in the foreground, run
// in the build's data tree with its settings in a temporary home of its own.
// The free functions serve a program that drives the game without
// GoogleTest (vernalia-game-copy); `whole_game::Test` is the fixture, a
// template so that a parameterised suite can derive from it too.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "board/rules.h"
#include "board/xgrid_ex.h"
#include "data_tree.h"
#include "engine/controls.h"
#include "game/battlefield.h"
#include "game/keyboard.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace whole_game {

// The period of one tick, the game's own.
constexpr uint32_t kTick = 30;

// A fresh headless backend on a screen large enough for the window.
inline void StartScreen() {
  headless::Reset();
  headless::SetScreenSize(1280, 1024);
  headless::SetForeground(true);
}

// The main window as the game creates it, shown unless asked not to; null
// when it cannot be created.
inline std::unique_ptr<OMainWindow> OpenWindow(bool show = true) {
  auto window = std::make_unique<OMainWindow>();
  window->SetTickPeriod(kTick);
  if (!window->Create("Vernalia", "OMainWindow", 800, 600, 1)) return nullptr;
  if (show) window->Show();
  return window;
}

// Closes the window as the game's own exit does (which saves the settings)
// and gives the main loop's status; 0 when there was no window to close.
inline int CloseWindow(std::unique_ptr<OMainWindow>& window) {
  int code = 0;
  if (window && window->windowExists) {
    window->closeConfirmed = true;
    window->Close();
    code = window->Run();
  }
  window.reset();
  return code;
}

inline void Ticks(OMainWindow& window, int count, bool present = false) {
  for (int i = 0; i < count; ++i) {
    headless::AdvanceTime(kTick);
    window.OnTick(kTick);
    if (present) platform::Present();
  }
}

// What a fixture does differently from the others.
struct Options {
  std::string homePrefix;  // the temporary home is homePrefix + HomeName()
  // Files of the data tree the tests cannot do without (beside vernalia.cfg).
  std::vector<std::string> needs{"clp/bck.clp"};
  bool clearStopSignal = false;  // for tests that send the window a stop
  bool removeHome = false;       // the home goes when the test ends
  bool present = false;          // every tick also presents the picture
  bool open = true;              // SetUp opens (and shows) the window
};

template <class Base = testing::Test>
class Test : public Base {
 protected:
  explicit Test(Options options) : options_(std::move(options)) {}

  // Skips the test without a data tree; with one, the window is open after
  // it unless the options say otherwise. A derived SetUp goes on only when
  // Started().
  void SetUp() override {
    const std::filesystem::path data = test_data::DataTree();
    std::error_code error;
    bool complete = std::filesystem::is_regular_file(data / "vernalia.cfg", error);
    for (const std::string& file : options_.needs) {
      complete = complete && std::filesystem::is_regular_file(data / file, error);
    }
    if (!complete) GTEST_SKIP() << "no data tree in " << data;
    data_ = data;
    const char* base = std::getenv("VERNALIA_TEST_TMP");
    home_ = std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
            (options_.homePrefix + HomeName());
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(data);
    if (options_.clearStopSignal) platform::ClearStopSignal();
    StartScreen();
    if (options_.open) Open();
    started_ = !this->HasFatalFailure();
  }

  void TearDown() override {
    Close();
    if (!oldCwd_.empty()) std::filesystem::current_path(oldCwd_);
    if (options_.removeHome && !home_.empty()) {
      std::error_code error;
      std::filesystem::remove_all(home_, error);
    }
  }

  // The last part of the temporary home's name: the test's own.
  virtual std::string HomeName() const {
    return testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  bool Started() const { return started_; }

  void Open() {
    window_ = OpenWindow();
    ASSERT_NE(window_, nullptr);
  }

  // Closes the window as the player would, which saves the settings.
  void Close() { CloseWindow(window_); }

  void Ticks(int count) { whole_game::Ticks(*window_, count, options_.present); }

  // A click in the middle of the control's rectangle.
  void Click(const engine::OClipControl* control) {
    ASSERT_NE(control, nullptr);
    const engine::OEngine* panel = window_->currentPanel;
    const int x = panel->x + static_cast<int>(control->x) + control->width / 2;
    const int y = panel->y + static_cast<int>(control->y) + control->height / 2;
    window_->OnMouseMove(x, y);
    window_->OnLButtonDown(x, y);
    window_->OnLButtonUp(x, y);
  }

  // Plays `move` on the game's board with the mouse, as the player would:
  // the left button turns clockwise, the right one counter-clockwise.
  void PlayTurn(const board::Move& move) {
    const board::CXGenericGridEx* board = Screen().Board();
    ASSERT_NE(board, nullptr);
    const board::Geometry g = board->GetGeometry();
    int x = 0;
    int y = 0;
    game::BlockPoint(g, game::BlockCursor{move.topLeft % g.width, move.topLeft / g.width}, x, y);
    window_->OnMouseMove(x, y);
    if (move.clockwise) {
      window_->OnLButtonDown(x, y);
      window_->OnLButtonUp(x, y);
    } else {
      window_->OnRButtonDown(x, y);
      window_->OnRButtonUp(x, y);
    }
  }

  // A key pressed and let go, as the window's message handling gets it.
  void PressKey(int key) {
    platform::Event down;
    down.type = platform::EventType::KeyDown;
    down.key = key;
    window_->Dispatch(down);
    platform::Event up = down;
    up.type = platform::EventType::KeyUp;
    window_->Dispatch(up);
  }

  game::BattleField& Screen() { return *window_->gameScreen; }

  std::filesystem::path data_;
  std::filesystem::path home_;
  std::filesystem::path oldCwd_;
  std::unique_ptr<OMainWindow> window_;

 private:
  Options options_;
  bool started_ = false;
};

}  // namespace whole_game
