// Holds the pointer to the program's main window (not owned).
#include "engine/host.h"

namespace engine {

namespace {
OWindow* mainWindow = nullptr;
}

OWindow* MainWindow() { return mainWindow; }

void SetMainWindow(OWindow* window) { mainWindow = window; }

}  // namespace engine
