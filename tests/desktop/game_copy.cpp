// One copy of the whole game on the headless backend, for the tests that
// need real processes: two copies saving one settings file, and a data
// folder with files taken away. The real main window runs in DATA_DIR with
// the settings under XDG_DATA_HOME, as the game would.
//
//   vernalia-game-copy DATA_DIR NAME [SYNC_DIR]
//
// Ends the intro and lets the music list load. With a NAME other than "-"
// it ends a game at once with F7 and enters NAME in the top ten. With
// SYNC_DIR it then creates SYNC_DIR/NAME.ready and waits (at most a
// minute) until SYNC_DIR/NAME.go exists. Then it closes the window as the
// game's own exit does, which saves the settings, and exits with the main
// loop's status; 3 when it could not get that far.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/main_window.h"
#include "game/battlefield.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screens/scores.h"
#include "whole_game.h"

namespace {

namespace fs = std::filesystem;

using whole_game::Ticks;

using platform::kKeySpace;
using platform::kKeyEnter;
using platform::kKeyEnd;
using platform::kKeyBackspace;
constexpr int kNotThere = 3;

int Refuse(const std::string& why) {
  std::fprintf(stderr, "vernalia-game-copy: %s\n", why.c_str());
  return kNotThere;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) return Refuse("usage: vernalia-game-copy DATA_DIR NAME [SYNC_DIR]");
  const std::string name = argv[2];
  const fs::path sync = argc == 4 ? fs::path(argv[3]) : fs::path();
  std::error_code error;
  fs::current_path(argv[1], error);
  if (error) return Refuse(std::string("no data folder ") + argv[1]);

  whole_game::StartScreen();
  std::unique_ptr<OMainWindow> window = whole_game::OpenWindow();
  if (!window) return Refuse("no window");
  window->OnKeyDown(kKeySpace, 0);  // the intro ends and the music list loads
  Ticks(*window, 10);
  if (window->currentPanel != window->gameScreen.get()) return Refuse("the game screen did not come");

  if (name != "-") {
    window->OnKeyDown(game::kKeyF7, 0);
    auto* gameOver = dynamic_cast<screens::AGameOverWnd*>(window->currentPanel);
    if (!gameOver) return Refuse("no name entry after F7");
    window->OnKeyDown(kKeyEnd, 0);
    for (int i = 0; i < 40; ++i) window->OnChar(kKeyBackspace, 0);
    for (char ch : name) window->OnChar(static_cast<unsigned char>(ch), 0);
    window->OnKeyDown(kKeyEnter, 0);  // the top ten
    window->OnKeyDown(kKeyEnter, 0);  // back to the game
    Ticks(*window, 2);
  }

  if (!sync.empty()) {
    std::ofstream(sync / (name + ".ready")).put('\n');
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(sync / (name + ".go"), error)) {
      if (std::chrono::steady_clock::now() > deadline) return Refuse("never told to go");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  return whole_game::CloseWindow(window);
}
