// Program entry: one window, "Vernalia", driven by a 30 ms tick.
#include "app/test_card.h"

namespace {

// The one window of the process, alive from start to exit.
ATestCard& MainWindow() {
  static ATestCard window;
  return window;
}

constexpr int kShowNormal = 1;

}  // namespace

int main() {
  OWindow& window = MainWindow();
  window.SetTickPeriod(30);
  if (!window.Create("Vernalia", "OMainWindow", 800, 600, kShowNormal)) return 0;
  window.Show();
  return window.Run();
}
