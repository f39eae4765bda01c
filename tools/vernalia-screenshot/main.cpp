// vernalia-screenshot: pictures of the real game for the software centres.
// Runs the whole game on the headless backend with a data tree, plays a
// few scoring turns with the mouse, and saves the game screen (a block
// highlighted as the pointer highlights it) and the options dialog as PNG
// files.
//   vernalia-screenshot DATA_DIR OUT_DIR [--turns N] [--seed S]
// Exit status 0 on success, 1 when the game could not run or a picture
// could not be written, 2 on wrong usage.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/main_window.h"
#include "board/rules.h"
#include "board/xgrid_ex.h"
#include "game/battlefield.h"
#include "game/keyboard.h"
#include "graphics/random.h"
#include "platform/headless.h"
#include "platform/keys.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kTick = 30;
constexpr int kIdleLimit = 4000;  // ticks; a turn and its cascade take far fewer

int Usage(const char* why) {
  std::fprintf(stderr,
               "vernalia-screenshot: %s\n"
               "usage: vernalia-screenshot DATA_DIR OUT_DIR [--turns N] [--seed S]\n",
               why);
  return 2;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "vernalia-screenshot: %s\n", why.c_str());
  return 1;
}

class Session {
 public:
  explicit Session(OMainWindow& window) : window_(window) {}

  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      headless::AdvanceTime(kTick);
      window_.OnTick(kTick);
    }
  }

  bool TickUntilIdle() {
    for (int i = 0; i < kIdleLimit; ++i) {
      Ticks(1);
      const board::CXGenericGridEx* b = Screen().Board();
      if (b && !Screen().DemoRunning() && b->State() == board::BoardState::Idle) return true;
    }
    return false;
  }

  // A turn that makes a group, with the mouse; false when none is left.
  bool ScoringTurn() {
    board::CXGenericGridEx* b = Screen().Board();
    const board::Geometry g = b->GetGeometry();
    const std::optional<board::Move> move = board::FindScoringMove(b->CellColors(), g.width, g.height, b->groupSize);
    if (!move) return false;
    int x = 0, y = 0;
    game::BlockPoint(g, {move->topLeft % g.width, move->topLeft / g.width}, x, y);
    window_.OnMouseMove(x, y);
    if (move->clockwise) {
      window_.OnLButtonDown(x, y);
      window_.OnLButtonUp(x, y);
    } else {
      window_.OnRButtonDown(x, y);
      window_.OnRButtonUp(x, y);
    }
    return TickUntilIdle();
  }

  // The pointer over a whole block near the middle of the board.
  void HoverCentre() {
    board::CXGenericGridEx* b = Screen().Board();
    const board::Geometry g = b->GetGeometry();
    const game::BlockCursor centre = game::CentreBlock(g, b->CellColors());
    if (!centre.Set()) return;
    int x = 0, y = 0;
    game::BlockPoint(g, centre, x, y);
    headless::SetCursorPos(x, y);
    window_.OnMouseMove(x, y);
  }

  game::BattleField& Screen() { return *window_.gameScreen; }

 private:
  OMainWindow& window_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage("DATA_DIR and OUT_DIR are needed");
  const fs::path data = fs::absolute(argv[1]);
  const fs::path out = fs::absolute(argv[2]);
  int turns = 4;
  uint32_t seed = 7;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--turns" || arg == "--seed") && i + 1 < argc) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || value < 0 || value > 1000000) return Usage("a number is wanted");
      if (arg == "--turns") {
        turns = static_cast<int>(value);
      } else {
        seed = static_cast<uint32_t>(value);
      }
    } else {
      return Usage(("unknown argument '" + arg + "'").c_str());
    }
  }
  std::error_code error;
  if (!fs::is_regular_file(data / "vernalia.cfg", error)) return Fail("no data tree in " + data.string());
  fs::create_directories(out, error);
  if (!fs::is_directory(out, error)) return Fail("cannot make " + out.string());

  // A settings folder of its own, so the player's options never show.
  const fs::path home = fs::temp_directory_path() / ("vernalia-screenshot-" + std::to_string(::getpid()));
  fs::create_directories(home, error);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  fs::current_path(data, error);
  if (error) return Fail("cannot enter " + data.string());

  headless::Reset();
  headless::SetScreenSize(1920, 1080);
  headless::SetForeground(true);
  int status = 0;
  {
    OMainWindow window;
    window.SetTickPeriod(kTick);
    if (!window.Create("Vernalia", "OMainWindow", 800, 600, 1)) return Fail("the game did not start");
    window.Show();
    // The deal of the first game follows this seed rather than the clock.
    graphics::GameRandom().Seed(seed);
    Session session(window);
    window.OnKeyDown(platform::kKeySpace, 0);  // past the intro
    if (!session.TickUntilIdle()) status = Fail("the board never came to rest");
    for (int i = 0; status == 0 && i < turns && session.ScoringTurn(); ++i) {
    }
    if (status == 0) {
      session.HoverCentre();
      session.Ticks(12);  // the highlight's glow under way, the score rolled up
      if (!headless::SavePng((out / "game.png").string())) status = Fail("cannot write game.png");
    }
    if (status == 0) {
      window.ShowOptionsDialog();
      session.Ticks(10);
      if (!headless::SavePng((out / "options.png").string())) status = Fail("cannot write options.png");
    }
    window.closeConfirmed = true;
    window.Close();
    window.Run();
  }
  fs::remove_all(home, error);
  if (status == 0) std::printf("%s\n%s\n", (out / "game.png").c_str(), (out / "options.png").c_str());
  return status;
}
