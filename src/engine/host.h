// The one place where the panels find the program's main window. Panels
// are handed their owner when they are built; whatever needs the window
// without such a hand-over (and a panel built without an owner) asks here.
// The program entry sets it once the main window exists; tests set it to
// their own window.
#pragma once

class OWindow;

namespace engine {

// The main window, or null before the program entry (or a test) set it.
OWindow* MainWindow();
void SetMainWindow(OWindow* window);

}  // namespace engine
