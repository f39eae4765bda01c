// The test card as a program of its own: one window showing every bitmap
// operation, click marks and the F11 full-screen switch.
#include "app/test_card.h"

int main() {
  static ATestCard window;
  window.SetTickPeriod(30);
  if (!window.Create("Vernalia test card", "OMainWindow", 800, 600, 1)) return 1;
  window.Show();
  return window.Run();
}
