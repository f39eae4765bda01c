// Holds the pointer to the program's main window (not owned) and the
// effect player.
#include "engine/host.h"

#include <utility>

namespace engine {

namespace {
OWindow* mainWindow = nullptr;
EffectPlayer effectPlayer;
}

OWindow* MainWindow() { return mainWindow; }

void SetMainWindow(OWindow* window) { mainWindow = window; }

void SetEffectPlayer(EffectPlayer player) { effectPlayer = std::move(player); }

void PlayEffect(int effect) {
  if (effectPlayer) effectPlayer(effect);
}

}  // namespace engine
