// Program entry: find the data, open the one window "Vernalia" with its
// 30 ms tick, and run until the player (or the desktop session) ends it.
#include "app/data_folder.h"
#include "app/main_window.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace {

constexpr int kShowNormal = 1;
// Nothing could be shown: whatever started the game must not take this
// for a normal end.
constexpr int kNoWindowExitCode = 1;

}  // namespace

int main() {
  // The data files are named relative to the working directory.
  app::EnterDataFolder();
  // Before the window exists, so the platform leaves these signals to us.
  platform::CatchStopSignals();
  if (!platform::DisplayAvailable()) {
    platform::ShowMessageBox("Error", "Can't create window");
    return kNoWindowExitCode;
  }
  static OMainWindow window;
  window.SetTickPeriod(30);
  if (!window.Create("Vernalia", "OMainWindow", 800, 600, kShowNormal)) return kNoWindowExitCode;
  window.Show();
  return window.Run();
}
